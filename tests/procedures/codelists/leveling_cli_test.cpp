// The leveling run as a script runs it: kovra-cli against kovra-emu over a
// pseudo-terminal, the batch prepared in the program folder's leveling file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QVariantList>

#include "integration/cli/cli_run.h"
#include "support/scripted_ui.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra::test {
namespace {

namespace n = f_nivelacija;

// Lines of batch 1, written to the program folder's leveling file.
void prepareBatch(Home& h, const QList<int>& numbers, double price) {
    // The batch goes in through a separately opened Tables instance that is closed at the end, so
    // the CLI process started later finds the lines in the program folder and not in this process.
    ScriptedUi ui;
    Tables db{h.settings};
    ASSERT_TRUE(db.OtvoriBazuPodataka(h.folder.path(), ui));
    for (int number : numbers) {
        db.f_nivelacija.append();
        // Every line goes to batch 1, which is the number runLeveling answers with; group 2, tax
        // rate 1 and the price are the same on each line.
        db.f_nivelacija.setFloat(n::F_RBR, 1);
        db.f_nivelacija.setFloat(n::F_SIFRA_ROBE, number);
        db.f_nivelacija.setString(n::F_NAZIV_ROBE, QStringLiteral("Artikl %1").arg(number));
        db.f_nivelacija.setString(n::F_BAR_CODE, QStringLiteral("0"));
        db.f_nivelacija.setFloat(n::F_SIFRA_GRUPA, 2);
        db.f_nivelacija.setFloat(n::F_SIFRA_POR_STOPE, 1);
        db.f_nivelacija.setFloat(n::F_CIJENA_ROBE, price);
        db.f_nivelacija.post();
    }
    db.closeAll();
}

// A snapshot of the folder after a run, which folderState reads through a freshly opened Tables
// instance.
struct Folder {
    QStringList lines;              // leveling lines, "batch/number"
    QList<int> confirmed;           // article numbers with F_NW = 0
    QList<int> unconfirmed;         // with F_NW = 1
};

Folder folderState(Home& h) {
    ScriptedUi ui;
    Tables db{h.settings};
    Folder f;
    if (!db.OtvoriBazuPodataka(h.folder.path(), ui)) return f;
    // Lines of every batch are listed, not only batch 1; batch 1 article 5 gives "1/5".
    for (const Row* r : db.f_nivelacija.allRows())
        f.lines << QStringLiteral("%1/%2").arg(r->at(size_t(db.f_nivelacija.fieldIndex(n::F_RBR))).num)
                       .arg(r->at(size_t(db.f_nivelacija.fieldIndex(n::F_SIFRA_ROBE))).num);
    // Articles are split on F_NW: nonzero goes to unconfirmed and zero to confirmed, both in the
    // article table's view order.
    for (db.f_roba.first(); !db.f_roba.eof(); db.f_roba.next())
        (db.f_roba.asInteger(f_roba::F_NW) ? f.unconfirmed : f.confirmed) << db.f_roba.asInteger(f_roba::F_SIFRA_ROBE);
    return f;
}

// The leveling's lines of today's activity log, without their time stamps.
QStringList levelingLog(const Home& h) {
    QStringList out;
    for (const QString& name : QDir(h.folder.path()).entryList({QStringLiteral("FISKAL_*.log")})) {
        QFile f(h.folder.file(name));
        // A log that cannot be opened is skipped rather than failing the test.
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Lines are read as Latin-1 and split on '\n'; a trailing '\r' is removed later by
        // trimmed().
        for (const QString& l : QString::fromLatin1(f.readAll()).split(u'\n')) {
            // indexOf returns -1 for the marker that is absent, so std::max yields the position of
            // whichever marker is present; keeping the text from that point on drops the time
            // stamp in front of it.
            const qsizetype at = std::max(l.indexOf(QStringLiteral("Start  nivel")), l.indexOf(QStringLiteral("Kraj  nivel")));
            if (at >= 0) out << l.mid(at).trimmed();
        }
    }
    return out;
}

QStringList runLeveling(Home& h) {
    // Logs in as SERVIS1 and answers the two prompts in advance: "1" for the batch number and
    // "yes" for the warning. It then runs the leveling menu item.
    const CliRun r = h.run({QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                            QStringLiteral("1"), QStringLiteral("--answer"), QStringLiteral("yes"), QStringLiteral("run"),
                            QStringLiteral("Nivelacija/Izvrsi Nivelaciju")});
    // The result is flattened with the exit code first, so out.value(0) is the code; the output
    // lines follow and the error text comes last, which lets a failing assertion print everything
    // with join.
    return QStringList{QString::number(r.exitCode)} + r.lines + QStringList{r.errors};
}

TEST(LevelingCli, ABatchOfFiftyLinesReachesTheDeviceAndEmptiesTheBatch) {
    Home h;
    QList<int> numbers;
    // Fifty lines for articles 1 to 50, each at 2.5.
    for (int i = 1; i <= 50; ++i) numbers << i;
    prepareBatch(h, numbers, 2.5);
    h.startDevice("vnt");
    const QStringList out = runLeveling(h);
    ASSERT_EQ(out.value(0), QStringLiteral("0")) << out.join(u'\n').toStdString();
    const Folder f = folderState(h);
    // A finished run leaves no line in any batch and confirms every written article, 1 to 50 in
    // order.
    EXPECT_EQ(f.lines, QStringList());
    EXPECT_EQ(f.confirmed, numbers);
    EXPECT_EQ(f.unconfirmed, QList<int>());
    // The end marker is logged only when the run gets through the whole batch.
    EXPECT_EQ(levelingLog(h), (QStringList{QStringLiteral("Start  nivelacije - upisa nove robe"),
                                           QStringLiteral("Kraj  nivelacije - upisa nove robe")}));
}

// The device answers the write as done but keeps its old article: the line
// stays first in the batch, the article waits unconfirmed, the run ends.
TEST(LevelingCli, ALostWriteKeepsItsLineAndMarksTheArticle) {
    Home h;
    prepareBatch(h, {5, 6}, 1.35);
    const QString state = h.folder.file(QStringLiteral("device.json"));
    QFile f(state);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The device starts out holding article 5 at 120 cents, so the 1.35 written for it differs
    // from what the device keeps.
    f.write(R"({"articles": [{"number": 5, "name": "Mlijeko", "barcode": "0", "group": 2, "tax": "E",
                "priceCents": 120, "soldMilli": 0, "valueCents": 0, "stockMilli": 0, "programmed": "01-03-24"}]})");
    f.close();
    // lose=107 makes the device answer the article write (107) as done while it keeps the contents
    // it had before.
    h.startDevice("vnt", {QStringLiteral("--state"), state, QStringLiteral("--faults"), QStringLiteral("lose=107")});
    const QStringList out = runLeveling(h);
    // The run ends with exit code 4 and not 0.
    EXPECT_EQ(out.value(0), QStringLiteral("4")) << out.join(u'\n').toStdString();
    const Folder after = folderState(h);
    EXPECT_EQ(after.lines, (QStringList{QStringLiteral("1/5"), QStringLiteral("1/6")}));
    EXPECT_EQ(after.unconfirmed, QList<int>{5});
    // Only the start marker is logged, because the run stops before its end.
    EXPECT_EQ(levelingLog(h), QStringList{QStringLiteral("Start  nivelacije - upisa nove robe")});
}

}  // namespace
}  // namespace kovra::test

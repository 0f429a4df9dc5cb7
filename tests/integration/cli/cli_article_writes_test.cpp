// The articles tab's "Upisi sve" and "Upisi Neupisano" as a script runs them:
// kovra-cli against kovra-emu over a pseudo-terminal on a line that drops
// every seventh answer. What the device's trace shows as unanswered must be
// exactly what the table leaves unconfirmed, and nothing else.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <numeric>

#include "integration/cli/cli_run.h"
#include "support/scripted_ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra::test {
namespace {

constexpr int kArticles = 300;

struct Family {
    const char* name;      // --family
    int writeCommand;      // the article write
    int readCommand;       // its read-back
};
const Family kVnt{"vnt", 107, 107};
const Family kFav{"fav", 116, 115};

// One article request the device received, and whether it answered.
struct Exchange {
    int number = 0;
    bool write = false;
    bool answered = true;
};

// The article requests of the device's trace, in order. A request is
// answered unless the trace says it dropped the answer.
QList<Exchange> articleExchanges(const QString& traceFile, const Family& fam) {
    QFile f(traceFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<Exchange> out;
    bool lastIsArticle = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.contains(" -- dropped")) {
            if (lastIsArticle) out.last().answered = false;
            continue;
        }
        const int at = line.indexOf(" RX ");
        if (at < 0) continue;
        const QByteArray frame = QByteArray::fromHex(line.mid(at + 4).trimmed().replace(' ', ""));
        lastIsArticle = false;
        if (fam.writeCommand == 107) {
            // SOH, length, sequence, 107, then "P" + tax letter + four
            // figures, or "R" + four figures.
            if (frame.size() < 10 || quint8(frame[3]) != 107) continue;
            const bool write = frame[4] == 'P';
            if (!write && frame[4] != 'R') continue;
            out << Exchange{frame.mid(write ? 6 : 5, 4).toInt(), write, true};
        } else {
            // The FAV frame's command is its eighth byte, the data from the
            // tenth; the article's place (number - 1) leads it, low first.
            if (frame.size() < 12) continue;
            const int command = quint8(frame[7]);
            if (command != 116 && command != 115) continue;
            out << Exchange{quint8(frame[9]) + quint8(frame[10]) * 256 + 1, command == 116, true};
        }
        lastIsArticle = true;
    }
    return out;
}

// The article numbers whose write or read-back went unanswered.
QList<int> unanswered(const QList<Exchange>& exchanges) {
    QSet<int> out;
    for (const Exchange& e : exchanges)
        if (!e.answered) out.insert(e.number);
    QList<int> sorted(out.begin(), out.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

struct ArticleHome : Home {
    const Family& fam;
    QString state = folder.file(QStringLiteral("device.json"));
    QString trace = folder.file(QStringLiteral("trace.txt"));

    explicit ArticleHome(const Family& family) : fam(family) {
        // An unanswered request waits 41 reads of this; answers come at once.
        set("F_REC_TIMEOUT", "10");
        if (fam.writeCommand == 116) useFavRegister();
        seedTables([](Tables& db) {
            for (int n = 1; n <= kArticles; ++n)
                storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, n, [&](Table& t) {
                    t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Artikl %1").arg(n));
                    t.setString(f_roba::F_BAR_CODE, QStringLiteral("0"));
                    t.setFloat(f_roba::F_SIFRA_GRUPA, 1 + n % 8);
                    t.setFloat(f_roba::F_SIFRA_POR_STOPE, n % 4);
                    t.setFloat(f_roba::F_CIJENA_ROBE, n + 0.25);
                    t.setInteger(f_roba::F_NW, 0);
                });
        });
        QFile f(state);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fam.writeCommand == 116 ? QByteArray(R"({"ibsa": ")") + kIbsa + R"(", "articles": []})"
                                        : QByteArray(R"({"articles": []})"));
    }

    void startDevice(EmuProcess& emu, const QStringList& more) {
        const QString slave =
            emu.start(QStringList{QStringLiteral("--family"), QString::fromLatin1(fam.name), QStringLiteral("--link"),
                                  folder.file(QStringLiteral("ports/com1")), QStringLiteral("--state"), state,
                                  QStringLiteral("--trace"), trace} +
                      more);
        ASSERT_FALSE(slave.isEmpty()) << emu.errors().toStdString();
    }

    CliRun runButton(const QString& caption) {
        return runCli(folder.path(),
                      {QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("run"),
                       QStringLiteral("Robe - Atrikli/") + caption},
                      240000);
    }

    // F_NW of every article row, by number.
    QMap<int, int> marks() {
        ScriptedUi ui;
        Tables db{settings};
        QMap<int, int> out;
        if (!db.OtvoriBazuPodataka(folder.path(), ui)) return out;
        for (const Row* r : db.f_roba.allRows())
            out.insert(int((*r)[size_t(db.f_roba.fieldIndex(f_roba::F_SIFRA_ROBE))].num),
                       int((*r)[size_t(db.f_roba.fieldIndex(f_roba::F_NW))].num));
        return out;
    }
    QList<int> marked() {
        QList<int> out;
        const QMap<int, int> m = marks();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (it.value() == 1) out << it.key();
        return out;
    }

    // Every article row as text, in key order: what a read must give back.
    QStringList rows() {
        ScriptedUi ui;
        Tables db{settings};
        QStringList out;
        if (!db.OtvoriBazuPodataka(folder.path(), ui)) return {QStringLiteral("tables not opened")};
        for (const Row* r : db.f_roba.allRows()) {
            QStringList cells;
            for (const QString& field : {f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE, f_roba::F_NAZIV_ROBE,
                                         f_roba::F_BAR_CODE, f_roba::F_SIFRA_GRUPA, f_roba::F_SIFRA_POR_STOPE,
                                         f_roba::F_CIJENA_ROBE, f_roba::F_NW}) {
                const Cell& c = (*r)[size_t(db.f_roba.fieldIndex(field))];
                cells << (c.str.isEmpty() ? QString::number(c.num, 'f', 4) : c.str);
            }
            out << cells.join(u'|');
        }
        return out;
    }

    // The article numbers the device holds.
    QList<int> deviceNumbers() const {
        QFile f(state);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QList<int> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).object().value(u"articles").toArray())
            out << v.toObject().value(u"number").toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
};

void writeAllOnADroppingLineThenTheUnwritten(const Family& fam) {
    ArticleHome h(fam);
    EmuProcess dropping;
    h.startDevice(dropping, {QStringLiteral("--faults"), QStringLiteral("drop=1/7")});
    const CliRun all = h.runButton(QStringLiteral("Upisi sve"));
    EXPECT_NE(all.exitCode, 0) << all.errors.toStdString();

    const QList<Exchange> exchanges = articleExchanges(h.trace, fam);
    QList<int> writes;
    for (const Exchange& e : exchanges)
        if (e.write) writes << e.number;
    QList<int> everyNumber(kArticles);
    std::iota(everyNumber.begin(), everyNumber.end(), 1);
    ASSERT_EQ(writes, everyNumber);
    const QList<int> lost = unanswered(exchanges);
    ASSERT_FALSE(lost.isEmpty());
    EXPECT_EQ(h.marks().size(), kArticles);
    EXPECT_EQ(h.marked(), lost);
    // Every article the table confirms, the device holds.
    const QList<int> held = h.deviceNumbers();
    for (int n = 1; n <= kArticles; ++n) {
        if (!lost.contains(n)) EXPECT_TRUE(held.contains(n)) << n;
    }

    // The line is sound again: the unwritten ones go out, and only those.
    EmuProcess sound;
    h.startDevice(sound, {});
    const CliRun unwritten = h.runButton(QStringLiteral("Upisi Neupisano"));
    EXPECT_EQ(unwritten.exitCode, 0) << unwritten.errors.toStdString() << shown(unwritten).join(u'|').toStdString();
    QList<int> rewritten;
    for (const Exchange& e : articleExchanges(h.trace, fam))
        if (e.write) rewritten << e.number;
    EXPECT_EQ(rewritten, lost);
    EXPECT_EQ(h.marks().size(), kArticles);
    EXPECT_TRUE(h.marked().isEmpty());
    EXPECT_EQ(h.deviceNumbers(), everyNumber);
}

// What "Upisi sve" confirmed, "Ocitaj sve" reads back unchanged: the two
// sides of the article layout agree field by field.
TEST(CliArticleWrites, VntWriteAllThenReadAllGivesTheSameTable) {
    ArticleHome h(kVnt);
    EmuProcess device;
    h.startDevice(device, {});
    const CliRun all = h.runButton(QStringLiteral("Upisi sve"));
    ASSERT_EQ(all.exitCode, 0) << all.errors.toStdString() << shown(all).join(u'|').toStdString();
    const QStringList written = h.rows();
    ASSERT_EQ(written.size(), kArticles);
    EXPECT_TRUE(h.marked().isEmpty());
    const CliRun read = h.runButton(QStringLiteral("Ocitaj sve"));
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString() << shown(read).join(u'|').toStdString();
    EXPECT_EQ(h.rows(), written);
}

TEST(CliArticleWrites, VntWriteAllOnADroppingLineMarksExactlyTheUnansweredAndWriteUnwrittenClearsThem) {
    writeAllOnADroppingLineThenTheUnwritten(kVnt);
}

TEST(CliArticleWrites, FavWriteAllOnADroppingLineMarksExactlyTheUnansweredAndWriteUnwrittenClearsThem) {
    writeAllOnADroppingLineThenTheUnwritten(kFav);
}

}  // namespace
}  // namespace kovra::test

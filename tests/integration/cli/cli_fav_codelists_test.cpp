// The FAV article write as a script runs it: kovra-cli against kovra-emu
// over a pseudo-terminal, the requests as the device's trace saw them, and
// the article table as kovra-cli left its file.
#include <gtest/gtest.h>

#include <QFile>
#include <QVariantList>

#include "integration/cli/cli_run.h"
#include "support/scripted_ui.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra::test {
namespace {

const QString kLogin = QStringLiteral("--login");

// The command bytes of the requests the device received, in order: the
// eighth byte of each frame in its trace.
QList<int> receivedCommands(const QString& traceFile) {
    // An unreadable trace gives an empty list, which fails the comparison instead of stopping the
    // test.
    QFile f(traceFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<int> out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Only received frames count, and lines without " RX " are skipped. The space-separated
        // hex bytes after it are indexed from 0, so tokens "a0 a1 a2 a3 a4 a5 a6 67" give bytes[7]
        // = 0x67 = 103.
        const int at = line.indexOf(" RX ");
        if (at < 0) continue;
        const QList<QByteArray> bytes = line.mid(at + 4).trimmed().split(' ');
        // Frames with seven or fewer bytes hold no index 7 and are skipped.
        if (bytes.size() > 7) out << bytes[7].toInt(nullptr, 16);
    }
    return out;
}

struct ArticleRow {
    QString name, price, nw;
};

// Opens the tables in the program folder as kovra-cli left them and finds the row with F_ID_KASE
// equal to db.FID_ROBA and F_SIFRA_ROBE equal to number. Returns nullopt when the tables do not
// open or no row matches.
std::optional<ArticleRow> articleRow(Home& h, int number) {
    ScriptedUi ui;
    Tables db{h.settings};
    if (!db.OtvoriBazuPodataka(h.folder.path(), ui)) return std::nullopt;
    if (!db.f_roba.locate({f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE}, QVariantList{db.FID_ROBA, number}))
        return std::nullopt;
    return ArticleRow{db.f_roba.asString(f_roba::F_NAZIV_ROBE), db.f_roba.asString(f_roba::F_CIJENA_ROBE),
                      db.f_roba.asString(f_roba::F_NW)};
}

QString articleForm(const QString& price) {
    return QStringLiteral(R"({"ESR":"5","ENR":"Mlijeko","EGR":"2","ETG":"1","ECR":"%1"})").arg(price);
}

// The lines of the output that report the write's result, in order.
QStringList writeLines(const CliRun& r) {
    // An output line may hold several messages joined by a literal backslash-r-backslash-n, so
    // each line is split first. Parts holding one of the three result texts are kept, and the
    // seven characters of "memo2: " are dropped where that text occurs.
    QStringList out;
    for (const QString& l : r.lines)
        for (const QString& part : l.split(QStringLiteral("\\r\\n")))
            if (part.contains(QStringLiteral("Ne može se upisati")) || part.contains(QStringLiteral("Artikl broj=")) ||
                part.contains(QStringLiteral("izvrseno uspjesno")))
                out << part.mid(part.indexOf(QStringLiteral("memo2: ")) >= 0 ? 7 : 0);
    return out;
}

struct FavHome : Home {
    FavHome() { useFavRegister(); }
    // The device holding article 5 "Mlijeko" at `cents` in department 2, or
    // no article at all.
    QString deviceState(std::optional<int> cents) {
        // Writes the device's starting state as JSON: the IBSA from kIbsa plus either one article
        // priced in cents (120 for 1.20) or an empty list. The QFile closes when it leaves scope
        // on return, before the emulator starts with the returned path.
        const QString state = folder.file(QStringLiteral("device.json"));
        QFile f(state);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString articles =
            cents ? QStringLiteral(R"([{"number": 5, "name": "Mlijeko", "tax": 1, "department": 2, "price": %1}])")
                        .arg(*cents)
                  : QStringLiteral("[]");
        f.write(QStringLiteral(R"({"ibsa": "%1", "articles": %2})").arg(QLatin1String(kIbsa), articles).toUtf8());
        return state;
    }
    // Runs the single-article write under SERVIS1, with the form answer built by articleForm.
    CliRun write(const QString& price) {
        return run({kLogin, credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"), articleForm(price),
                    QStringLiteral("run"), QStringLiteral("Sifarnici/Upis pojedine Sifre robe")});
    }
};

TEST(CliFavCodeLists, ArticleWriteSendsTheWriteAndTheReadBackAndStoresTheConfirmedArticle) {
    FavHome h;
    const QString trace = h.folder.file(QStringLiteral("trace.txt"));
    // The device starts with no articles and records every received frame in trace.txt.
    h.startDevice("fav", {QStringLiteral("--state"), h.deviceState(std::nullopt), QStringLiteral("--trace"), trace});
    const CliRun r = h.run({kLogin, credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                            QStringLiteral(R"({"ESR":"5","ENR":"Mlijeko","EGR":"2","ETG":"1","ECR":"12.34"})"),
                            QStringLiteral("run"), QStringLiteral("Sifarnici/Upis pojedine Sifre robe")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();
    // The start-up probe, then the write and the read-back.
    EXPECT_EQ(receivedCommands(trace), (QList<int>{103, 116, 115}));
    EXPECT_EQ(writeLines(r), QStringList{QStringLiteral("Upis artikla 5 izvrseno uspjesno   ")})
        << r.lines.join(u'|').toStdString();
    // The stored row keeps the typed price with F_NW 0; in the unconfirmed cases in the next test,
    // F_NW stays 1.
    const auto row = articleRow(h, 5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, QStringLiteral("Mlijeko"));
    EXPECT_EQ(row->price, QStringLiteral("12.34"));
    EXPECT_EQ(row->nw, QStringLiteral("0"));
}

// The device holds article 5 "Mlijeko" at 1.20; the user writes 1.35.
TEST(CliFavCodeLists, AnUnconfirmedArticleWriteKeepsTheTypedPriceMarked) {
    const QString failed = QStringLiteral("Ne može se upisati artikl broj=5  Mlijeko");
    struct Case {
        const char* what;
        QStringList faults;
        QString nw;
        QStringList lines;
    };
    // Each case gets a fresh home and a device holding 1.20. With drop=1/1 only the failure line
    // appears. With lose=116 the read-back still reports the device's 1.20 against the typed 1.35.
    // Without faults the write succeeds. The typed 1.35 is stored in every case, and only F_NW
    // tells the cases apart.
    const Case cases[] = {
        {"drop=1/1", {QStringLiteral("--faults"), QStringLiteral("drop=1/1")}, QStringLiteral("1"), {failed}},
        {"lose=116", {QStringLiteral("--faults"), QStringLiteral("lose=116")}, QStringLiteral("1"),
         {failed, QStringLiteral("Artikl broj=5 u uredjaju: cijena 1.20 (upisano 1.35)")}},
        {"no faults", {}, QStringLiteral("0"), {QStringLiteral("Upis artikla 5 izvrseno uspjesno   ")}},
    };
    for (const Case& c : cases) {
        FavHome h;
        h.startDevice("fav", QStringList{QStringLiteral("--state"), h.deviceState(120)} + c.faults);
        const CliRun r = h.write(QStringLiteral("1.35"));
        EXPECT_EQ(writeLines(r), c.lines) << c.what << ": " << r.errors.toStdString() << r.lines.join(u'|').toStdString();
        const auto row = articleRow(h, 5);
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(row->name, QStringLiteral("Mlijeko")) << c.what;
        EXPECT_EQ(row->price, QStringLiteral("1.35")) << c.what;
        EXPECT_EQ(row->nw, c.nw) << c.what;
    }
}

}  // namespace
}  // namespace kovra::test

// The VNT code-list menus as a script runs them: kovra-cli against kovra-emu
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

// The login option; each run passes it followed by the credentials of the named user.
const QString kLogin = QStringLiteral("--login");

// The requests the device received, as hex lines of its trace.
QStringList received(const QString& traceFile) {
    // Reads the whole device trace and keeps only the lines that carry the " RX " marker. A trace
    // that cannot be opened gives an empty list, so the callers' size assertions fail instead of
    // reading past the end.
    QFile f(traceFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int at = line.indexOf(" RX ");
        // Skips the four characters of the marker, so each entry starts with the first hex byte of
        // the request.
        if (at >= 0) out << QString::fromLatin1(line.mid(at + 4));
    }
    return out;
}

// A VNT request's data as it shows in the trace, between the command byte
// and the end of the frame.
QString hexOf(const QByteArray& data) { return QString::fromLatin1(data.toHex(' ').toUpper()); }

// The three article columns as text, as kovra-cli stored them.
struct ArticleRow {
    QString name, price, nw;
};

// Opens the program folder's tables with a fresh ScriptedUi, then looks the article up by
// db.FID_ROBA and its number. It returns nullopt when the tables do not open or no row matches.
std::optional<ArticleRow> articleRow(Home& h, int number) {
    ScriptedUi ui;
    Tables db{h.settings};
    if (!db.OtvoriBazuPodataka(h.folder.path(), ui)) return std::nullopt;
    if (!db.f_roba.locate({f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE}, QVariantList{db.FID_ROBA, number}))
        return std::nullopt;
    return ArticleRow{db.f_roba.asString(f_roba::F_NAZIV_ROBE), db.f_roba.asString(f_roba::F_CIJENA_ROBE),
                      db.f_roba.asString(f_roba::F_NW)};
}

// Builds the JSON answer for the article form. The last .arg(price, barCode) fills the two
// placeholders still left, %5 and %6, in one call.
QString articleForm(int number, const QString& name, int group, int tax, const QString& price, const QString& barCode) {
    return QStringLiteral(R"({"ESR":"%1","ENR":"%2","EGR":"%3","ETG":"%4","ECR":"%5","EBK":"%6"})")
        .arg(number)
        .arg(name)
        .arg(group)
        .arg(tax)
        .arg(price, barCode);
}

TEST(CliVntCodeLists, SingleArticleWriteSendsTheRecordAndStoresTheConfirmedArticle) {
    Home h;
    const QString trace = h.folder.file(QStringLiteral("trace.txt"));
    h.startDevice("vnt", {QStringLiteral("--trace"), trace});
    const CliRun r = h.run({kLogin, credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                            articleForm(5, QStringLiteral("Mlijeko"), 3, 1, QStringLiteral("12.5"), QStringLiteral("  000123 ")),
                            QStringLiteral("run"), QStringLiteral("Sifarnici/Upis pojedine Sifre robe")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();
    // The trace shows what the device received; the exit code alone would not.
    const QStringList rx = received(trace);
    // The start-up status probe, then the write and the read-back.
    ASSERT_EQ(rx.size(), 3) << rx.join(u'|').toStdString();
    // Worked example: number 5 goes out as 0005 and price 12.5 as 12.50. The bar code "  000123 "
    // loses its spaces and leading zeros and goes out as 123. Group 3 goes out as 03, followed by
    // tax 1. The data lies between the command byte 6B and the closing 05.
    EXPECT_TRUE(rx[1].contains(QStringLiteral(" 6B ") + hexOf("P\xC5" "0005,12.50,Mlijeko\n123,03,1,999999.999") +
                               QStringLiteral(" 05 ")))
        << rx[1].toStdString();
    EXPECT_TRUE(rx[2].contains(QStringLiteral(" 6B ") + hexOf("R0005") + QStringLiteral(" 05 "))) << rx[2].toStdString();
    const auto row = articleRow(h, 5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, QStringLiteral("Mlijeko"));
    // The table keeps the price as typed ("12.5"), not as it was sent, and nw is 0 once the
    // read-back confirmed the write.
    EXPECT_EQ(row->price, QStringLiteral("12.5"));
    EXPECT_EQ(row->nw, QStringLiteral("0"));
}

TEST(CliVntCodeLists, PasswordChangeSendsOperatorOldAndNewPassword) {
    Home h;
    const QString trace = h.folder.file(QStringLiteral("trace.txt"));
    h.startDevice("vnt", {QStringLiteral("--trace"), trace});
    // Three answers in order: operator 20, old password 0, new password "7/7".
    const CliRun r = h.run({kLogin, credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                            QStringLiteral("20"), QStringLiteral("--answer"), QStringLiteral("0"),
                            QStringLiteral("--answer"), QStringLiteral("7/7"), QStringLiteral("run"),
                            QStringLiteral("Sifarnici/Promjena lozinke operatera")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();
    const QStringList rx = received(trace);
    // The start-up probe, then the single change request.
    ASSERT_EQ(rx.size(), 2) << rx.join(u'|').toStdString();
    // Operator 20 is padded to four digits and old password 0 to six; from "7/7" only 7 reaches
    // the frame.
    EXPECT_TRUE(rx[1].contains(QStringLiteral(" 65 ") + hexOf("0020,000000,7") + QStringLiteral(" 05 ")))
        << rx[1].toStdString();
}

// The device holds article 5 "Mlijeko" at 1.20; the user writes 1.35.
TEST(CliVntCodeLists, ALostArticleWriteKeepsTheTypedPriceUnconfirmed) {
    struct Case {
        const char* what;
        // Extra arguments for kovra-emu; these are empty when the device should behave normally.
        QStringList faults;
        int exitCode;
        QString nw;
        // Only the output lines that start with the two prefixes filtered below are compared here.
        QStringList lines;  // the confirmation's lines of the output
    };
    // With lose=107 the run exits with 4, nw stays 1 and two memo2 lines report the device's
    // price. Without faults the run exits with 0, nw is 0 and no such line appears.
    const Case cases[] = {
        {"lose=107", {QStringLiteral("--faults"), QStringLiteral("lose=107")}, 4, QStringLiteral("1"),
         {QStringLiteral("memo2: Ne može se upisati artikl broj=5  Mlijeko"),
          QStringLiteral("memo2: Artikl broj=5 u uredjaju: cijena 1.20 (upisano 1.35)")}},
        {"no faults", {}, 0, QStringLiteral("0"), {}},
    };
    for (const Case& c : cases) {
        // A fresh Home for each case, so the device state and the article table do not carry over
        // from one case to the next.
        Home h;
        const QString state = h.folder.file(QStringLiteral("device.json"));
        QFile f(state);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Seeds the device with article 5 at 120 cents, the "1.20" in the expected message.
        f.write(R"({"articles": [{"number": 5, "name": "Mlijeko", "barcode": "0", "group": 2, "tax": "E",
                    "priceCents": 120, "soldMilli": 0, "valueCents": 0, "stockMilli": 0, "programmed": "01-03-24"}]})");
        f.close();
        h.startDevice("vnt", QStringList{QStringLiteral("--state"), state} + c.faults);
        const CliRun r = h.run({kLogin, credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                                articleForm(5, QStringLiteral("Mlijeko"), 2, 1, QStringLiteral("1.35"), QString()),
                                QStringLiteral("run"), QStringLiteral("Sifarnici/Upis pojedine Sifre robe")});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << r.errors.toStdString() << r.lines.join(u'|').toStdString();
        QStringList lines;
        for (const QString& l : r.lines)
            if (l.startsWith(QStringLiteral("memo2: Ne mo")) || l.startsWith(QStringLiteral("memo2: Artikl broj=")))
                lines << l;
        EXPECT_EQ(lines, c.lines) << c.what;
        const auto row = articleRow(h, 5);
        ASSERT_TRUE(row) << c.what;
        // The typed price is stored in both cases; only nw tells a confirmed write from a lost
        // one.
        EXPECT_EQ(row->price, QStringLiteral("1.35")) << c.what;
        EXPECT_EQ(row->nw, c.nw) << c.what;
    }
}

}  // namespace
}  // namespace kovra::test

// The article answer (107): records, acknowledgements, "not found", the
// article table and the record text of the reads to file.
#include <gtest/gtest.h>

#include "link/device_text.h"
#include "unit/vnt_codelists/codelist_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Label set as CmdLabel before each read. The memo repeats it after "Funkcija 107", and the "not
// executed" texts append the current article number to it, so with number 9 it reads "SIFRA=59".
const QString kRead = QStringLiteral("_R, CITANJE ARTIKLA, SIFRA=5");
// Key column that the fixture's text and value lookups use, together with F_ID_KASE = 1, to find
// an article row.
const QString kNumber = QStringLiteral("F_SIFRA_ROBE");

// Default fields of a device article answer that reads successfully. Each test changes only the
// field it is about and rebuilds the bytes with data().
struct Article {
    QByteArray number = "0005";
    QByteArray date = "24-05-08";
    char tax = char(0xA3);  // the device byte of "J"
    QByteArray price = "12.50", sold = "3.000", value = "37.50";
    QByteArray name = "Mlijeko";
    QByteArray barCode = "0";
    QByteArray group = "03";
    QByteArray stock = "120.000";

    // With the defaults this gives "P,0005,24-05-08,<tax
    // byte>,12.50,3.000,37.50,Mlijeko\n0,03,1,120.000". The first line carries number, date, tax,
    // price, sold and value. The second carries bar code, group, a constant 1 and stock, with
    // nothing after stock.
    QByteArray data() const {
        return "P," + number + ',' + date + ',' + tax + ',' + price + ',' + sold + ',' + value + ',' + name + '\n' +
               barCode + ',' + group + ",1," + stock;
    }
};

// Seeds a local row with F_NW = 1, so a later answer can be seen editing it (F_NW back to 0) or
// deleting it. No F_ID_KASE is set here.
void addRow(Table& t, int number, const QString& name) {
    t.append();
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), number);
    t.setString(QStringLiteral("F_NAZIV_ROBE"), name);
    t.setInteger(QStringLiteral("F_NW"), 1);
    t.post();
}

}  // namespace

// One successful answer feeds four places: the session's current article, the department tax
// letter, the fixed-width record text and the f_roba row.
TEST(VntArticleAnswer, RecordFillsCurrentArticleTableAndRecordText) {
    CodeListFixture f;
    f.exchange(107, Article{}.data(), kRead);

    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, QStringLiteral("00005 Mlijeko                        0 03 2 0000000012.50 "
                                             "000000120.000 000000037.500 0000000003.00"));
    // The 99 characters are 6 for "00005 ", 32 for the name and bar code block, and 61 for group,
    // tax index and the four amounts. The amounts come in the order price, stock, value, sold, not
    // in the order they were sent.
    EXPECT_EQ(f.s.AnswerText.size(), 99);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Funkcija 107_R, CITANJE ARTIKLA, SIFRA=5 izvrsena uspjesno!\r\n")});
    EXPECT_TRUE(f.s.CmdLabel.isEmpty());

    // "0005" and "03" are read as the numbers 5 and 3; the row is keyed by 5.
    EXPECT_EQ(f.s.article.number, 5);
    EXPECT_EQ(f.s.article.name, QStringLiteral("Mlijeko"));
    EXPECT_EQ(f.s.article.barCode, QStringLiteral("0"));
    EXPECT_EQ(f.s.article.group, 3);
    EXPECT_EQ(f.s.article.taxIndex, 2);
    EXPECT_EQ(f.s.article.price, 12.5);
    // An article answer also sets the department's tax letter, taken from the same byte as
    // taxIndex.
    EXPECT_EQ(f.s.department.taxLetter, QStringLiteral("J"));

    Table& t = f.tables.f_roba;
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 5, QStringLiteral("F_NAZIV_ROBE")), QStringLiteral("Mlijeko"));
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 5, QStringLiteral("F_BAR_CODE")), QStringLiteral("0"));
    EXPECT_EQ(CodeListFixture::value(t, kNumber, 5, QStringLiteral("F_SIFRA_GRUPA")), 3.0);
    EXPECT_EQ(CodeListFixture::value(t, kNumber, 5, QStringLiteral("F_SIFRA_POR_STOPE")), 2.0);
    EXPECT_EQ(CodeListFixture::value(t, kNumber, 5, QStringLiteral("F_CIJENA_ROBE")), 12.5);
    // F_NW is 0 on a row written from a device answer.
    EXPECT_EQ(CodeListFixture::value(t, kNumber, 5, QStringLiteral("F_NW")), 0.0);
    EXPECT_EQ(t.changeCount(), 0);
}

// Each byte in the table goes through a fresh fixture, so rows never carry over between cases. The
// plain byte 'B' comes through as letter B with index 4.
TEST(VntArticleAnswer, TaxByteSetsLetterAndIndex) {
    const struct {
        char tax;
        int index;
        const char* letter;
    } cases[] = {{char(0xC0), 0, "A"}, {char(0xC5), 1, "E"}, {char(0xA3), 2, "J"}, {char(0xCA), 3, "K"}, {'B', 4, "B"}};
    for (const auto& c : cases) {
        CodeListFixture f;
        Article a;
        a.tax = c.tax;
        f.exchange(107, a.data(), kRead);
        EXPECT_EQ(f.s.article.taxIndex, c.index) << c.letter;
        EXPECT_EQ(f.s.department.taxLetter, QLatin1String(c.letter));
        EXPECT_EQ(CodeListFixture::value(f.tables.f_roba, kNumber, 5, QStringLiteral("F_SIFRA_POR_STOPE")), c.index);
    }
}

// A name of only spaces marks an empty slot on the device. The row for 5 is removed, the row for 6
// stays, and the command still counts as done.
TEST(VntArticleAnswer, EmptyNameDeletesTheLocalRowAndAddsNone) {
    CodeListFixture f;
    addRow(f.tables.f_roba, 5, QStringLiteral("Staro"));
    addRow(f.tables.f_roba, 6, QStringLiteral("Ostaje"));
    Article a;
    a.name = "   ";
    f.exchange(107, a.data(), kRead);
    EXPECT_TRUE(f.s.CmdDone);
    // locate finds no row for 5, so text returns nullopt.
    EXPECT_FALSE(CodeListFixture::text(f.tables.f_roba, kNumber, 5, QStringLiteral("F_NAZIV_ROBE")));
    EXPECT_EQ(f.tables.f_roba.recordCount(), 1);

    a.number = "0007";
    f.exchange(107, a.data(), kRead);
    EXPECT_EQ(f.tables.f_roba.recordCount(), 1);  // nothing appended for an empty slot
}

// An answer for a number already held edits that row in place. The count stays at 1, the name is
// replaced and F_NW goes from 1 to 0.
TEST(VntArticleAnswer, ExistingRowIsEditedAndMarkedRead) {
    CodeListFixture f;
    addRow(f.tables.f_roba, 5, QStringLiteral("Staro"));
    Article a;
    a.price = "1.23456";
    a.barCode = "3850000123";
    f.exchange(107, a.data(), kRead);
    Table& t = f.tables.f_roba;
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 5, QStringLiteral("F_NAZIV_ROBE")), QStringLiteral("Mlijeko"));
    EXPECT_EQ(CodeListFixture::value(t, kNumber, 5, QStringLiteral("F_NW")), 0.0);
    // A price of "1.23456" is stored rounded to four decimals.
    EXPECT_EQ(CodeListFixture::value(t, kNumber, 5, QStringLiteral("F_CIJENA_ROBE")), 1.2346);  // four decimals
    EXPECT_EQ(CodeListFixture::text(t, kNumber, 5, QStringLiteral("F_BAR_CODE")), QStringLiteral("3850000123"));
    // In the record text the ten-digit bar code stands right-aligned behind four spaces.
    EXPECT_TRUE(f.s.AnswerText.contains(QStringLiteral("    3850000123 ")));
}

// Answers that are no record. "F,dddd" is "not executed", with dddd as the free count, and resets
// the current number to 0. "P,dddd" under a write label is a success and keeps the number. Any
// other first letter reports the article as not found. None of them touches the table or leaves
// record text.
TEST(VntArticleAnswer, NotFoundAndAcknowledgements) {
    const struct {
        QByteArray data;
        QByteArray status;
        QString label;
        QStringList memo;
        bool done;
        int number;  // the current article number afterwards: 0 says "no article there"
    } cases[] = {
        {"F,0042", kStatusOk, kRead,
         {"Funkcija 107_R, CITANJE ARTIKLA, SIFRA=59 nije izvrsena", "Ostalo slobodno 42 artikala \r\n"}, false, 0},
        {"P,7099", kStatusOk, QStringLiteral("_P, UPIS ARTIKLA, SIFRA=9"),
         {"Funkcija 107_P, UPIS ARTIKLA, SIFRA=9 izvrsena uspjesno!", "Ostalo slobodno 7099 artikala \r\n"}, true, 9},
        {"X,0001", kStatusOk, kRead, {"Artikl 9 nije nadjen-Komanda nije izvrsena"}, false, 9},
        // Without four figures the number of free places is not made up.
        {"F,00x2", kStatusOk, kRead, {"Funkcija 107_R, CITANJE ARTIKLA, SIFRA=59 nije izvrsena"}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        CodeListFixture f;
        // Preset so each memo shows the number appended to the label and the case can check
        // whether it was kept or reset.
        f.s.article.number = 9;
        f.exchange(107, c.data, c.label, c.status);
        EXPECT_EQ(f.memo2(), c.memo);
        EXPECT_EQ(f.s.CmdDone, c.done);
        EXPECT_EQ(f.s.article.number, c.number);
        EXPECT_TRUE(f.s.CmdLabel.isEmpty());
        EXPECT_TRUE(f.s.AnswerText.isEmpty());
        EXPECT_EQ(f.tables.f_roba.recordCount(), 0);
    }
}

// A lone "F" cannot hold a free count. The first memo line is a status report ending in
// "ErrNumberFD=0", and the second is the "not executed" line with 3 appended to "SIFRA=3".
TEST(VntArticleAnswer, ShortNotExecutedAnswerReportsWithoutAFreeCount) {
    CodeListFixture f;
    f.s.article.number = 3;
    f.exchange(107, "F", QStringLiteral("_D, BRISANJE ARTIKLA, SIFRA=3"), kStatusOk);
    ASSERT_EQ(f.memo2().size(), 2);
    EXPECT_TRUE(f.memo2()[0].contains(QStringLiteral(" nije izvrsena  ;  ErrNumberFD=0")));
    EXPECT_EQ(f.memo2()[1], QStringLiteral("Funkcija 107_D, BRISANJE ARTIKLA, SIFRA=33 nije izvrsena"));
    EXPECT_FALSE(f.s.CmdDone);
}

// Each pair swaps one field through a pointer to member: a price with a letter, a stock with a
// decimal comma, a group with a letter, a number with a letter. Every one stops the answer with a
// single comm-error balloon and writes no memo, record text or row.
TEST(VntArticleAnswer, BadNumberIsACommErrorBeforeAnythingIsWritten) {
    for (const auto& [field, text] : {std::pair{&Article::price, "12x"}, std::pair{&Article::stock, "1,5"},
                                      std::pair{&Article::group, "3a"},
                                      std::pair{&Article::number, "00a5"}}) {
        CodeListFixture f;
        Article a;
        a.*field = text;
        f.exchange(107, a.data(), kRead);
        EXPECT_FALSE(f.s.CmdDone) << text;
        EXPECT_TRUE(f.s.AnswerText.isEmpty());
        EXPECT_TRUE(f.memo2().isEmpty());
        EXPECT_EQ(f.tables.f_roba.recordCount(), 0);
        ASSERT_EQ(f.balloons().size(), 1);
        EXPECT_TRUE(f.balloons()[0].startsWith(QStringLiteral("Greska!!|Greska comm Komunikacije: '")));
    }
    CodeListFixture f;
    Article a;
    a.price = "12x";
    f.exchange(107, a.data(), kRead);
    // The balloon quotes the offending field text.
    EXPECT_EQ(f.balloons(),
              QStringList{"Greska!!|Greska comm Komunikacije: '12x' is not a valid floating point value"});
}

// Each answer ends at a different missing separator: after the number, after the date, before the
// name's newline, or before the constant and stock. The number was already read, so the current
// article is 5, but nothing else is set and no message appears.
TEST(VntArticleAnswer, MissingSeparatorEndsSilently) {
    for (const QByteArray& data : {QByteArray("P,0005,"), QByteArray("P,0005,24-05-08"), QByteArray("P,0005,24-05-08,\xA3,1.00,0,0,Bez kraja"),
                                   QByteArray("P,0005,24-05-08,\xA3,1.00,0,0,Ime\n0,03")}) {
        CodeListFixture f;
        f.exchange(107, data, kRead);
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_TRUE(f.memo2().isEmpty());
        EXPECT_TRUE(f.s.AnswerText.isEmpty());
        EXPECT_EQ(f.tables.f_roba.recordCount(), 0);
        EXPECT_EQ(f.s.article.number, 5);  // taken before the separator went missing
    }
    CodeListFixture f;
    // Four digits are not yet complete here, so even the number is not read, and unlike "00a5" no
    // balloon is raised.
    f.exchange(107, "P,000", kRead);  // cut inside the number
    EXPECT_TRUE(f.memo2().isEmpty());
    EXPECT_TRUE(f.balloons().isEmpty());
    EXPECT_FALSE(f.s.CmdDone);
}

// With the PLU log box ticked, the single memo entry gains one line per field. For example, price
// "1234.5" prints as "1,234.50 KM", sold "1" as "1.000", value "0" as "0.00 KM" and stock "2" as
// "2.000". The date text is copied as it stands.
TEST(VntArticleAnswer, ShortRecordIsItsOwnReportAndPluLogAddsLines) {
    CodeListFixture f;
    f.ui.ticks.insert(kPluLogBox);
    Article a;
    a.date = "d";
    a.price = "1234.5";
    a.sold = "1";
    a.value = "0";
    a.name = "Ab";
    a.group = "1";
    a.stock = "2";
    a.tax = char(0xC0);
    f.exchange(107, a.data(), kRead);
    const QString head = QStringLiteral("Funkcija 107_R, CITANJE ARTIKLA, SIFRA=5 izvrsena uspjesno!\r\n");
    EXPECT_EQ(f.memo2(), QStringList{head + QStringLiteral(" Sifra Robe      5\r\n"
                                                           " Naziv robe      Ab\r\n"
                                                           " Cijena artikla  1,234.50 KM \r\n"
                                                           " Grupa Robe-odjeljenje  1\r\n"
                                                           " Tarifna Grupa   A\r\n"
                                                           " Bar kod         0\r\n"
                                                           " Prodata kolicina   1.000\r\n"
                                                           " Vrijednost prodaje 0.00 KM \r\n"
                                                           " Zaliha          2.000\r\n"
                                                           " Datum posljednjeg programiranja d\r\n")});
}

TEST(VntArticleAnswer, NationalLettersOfTheNameFollowFontCharset) {
    // With charset 238 the name bytes must become the given national letters. With charset 1 the
    // expected text comes from fromPcBytes with that charset, so the QString in that pair is not
    // used.
    for (const auto& [charset, name] : {std::pair{238, QStringLiteral("Čevapi č")}, std::pair{1, QString()}}) {
        CodeListFixture f;
        f.s.FontCharset = charset;
        Article a;
        a.name = "\x84" "evapi \x94";
        f.exchange(107, a.data(), kRead);
        const QString expected = charset == 238 ? name : fromPcBytes(a.name, charset);
        EXPECT_EQ(f.s.article.name, expected);
        EXPECT_EQ(CodeListFixture::text(f.tables.f_roba, kNumber, 5, QStringLiteral("F_NAZIV_ROBE")), expected);
    }
}

TEST(VntArticleAnswer, ClosedDatabaseKeepsRecordAndReport) {
    // Passing false leaves the tables unopened. The answer is still parsed and reported, and only
    // storing is skipped.
    CodeListFixture f(false);
    f.exchange(107, Article{}.data(), kRead);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText.size(), 99);
    EXPECT_EQ(f.memo2().size(), 1);
}

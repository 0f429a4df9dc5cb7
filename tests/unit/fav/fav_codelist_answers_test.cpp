// FAV answers with a code-list entry: article, department, group, operator,
// customer -- record lines, Memo2 texts, current values and table rows.
#include <gtest/gtest.h>

#include "tables/table_procedures.h"
#include "unit/fav/fav_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Two bytes, low byte first.
QByteArray le16(int v) { return bytes({v & 0xFF, (v >> 8) & 0xFF}); }
QByteArray le32(qint64 v) {
    return bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF)});
}
// Whole units as le32 followed by one byte of hundredths. For example, amount(100, 50) reads as
// 100.50.
QByteArray amount(qint32 whole, int hundredths) { return le32(whole) + bytes({hundredths}); }
// Pads text with blanks to width. Text that is already longer stays as it is.
QByteArray name(const char* text, int width) { return QByteArray(text).leftJustified(width, ' '); }

// 65 bytes in all: number minus one, a 37-byte name, 7 packed BCD bar-code bytes, tax, group and
// department, then 1234 (12.34 price), 1500 (1.500), 250 (0.250) and the turnover amount 100.50.
// The default 0x22 is expected to read as group 2, department 3.
QByteArray articleAnswer(int number, const QByteArray& name37, const QByteArray& bar7, int tax = 1,
                         int groupAndDepartment = 0x22) {
    return le16(number - 1) + name37 + bar7 + bytes({tax, groupAndDepartment}) + le32(1234) + le32(1500) +
           le32(250) + amount(100, 50);
}

QByteArray namedArticle(int number, const char* text = "A") {
    return articleAnswer(number, name(text, 36) + '\0', bytes({0, 0, 0, 0, 0, 0x01, 0x23}));
}

struct Fixture : FavCommandFixture {
    // Tables are opened so that every read can store or delete f_roba rows.
    Fixture() { openTables(); }
    Table& roba() { return tables.f_roba; }
    bool hasArticle(int number) { return roba().locate("F_ID_KASE;F_SIFRA_ROBE", {1.0, double(number)}); }
    // Stores a row at price 1.0. The write-mode tests later check that this price, and an F_NW of
    // 1, survive a rejected read-back.
    void storeLocal(int number, const char* text) {
        s.article = CurrentArticle{number, text, "", 1, 0, 1.0};
        ASSERT_TRUE(storeArticleLocally(app));
    }
    // Queues answer 115 and then sends the read request for that number.
    void read(int number, const QByteArray& answer) {
        this->answer(115, answer);
        favCommand115(app, number);
    }
};

}  // namespace

// A read drops the row of an empty place. A write keeps it: the empty place
// may be a late answer from before the article was written.
TEST(FavArticle, MissingArticleIsReportedAndOnlyAReadDeletesItsRow) {
    // Each mode gets a fresh fixture, so the rows deleted in one pass do not affect the other.
    for (const bool reading : {true, false}) {
        Fixture f;
        for (int n : {4, 5, 6}) f.storeLocal(n, "Stari");
        if (reading)
            setArticleReadMode(f.s);
        else
            setArticleWriteMode(f.s, 5, "Stari");
        // le16(4) is article 5 minus one, followed by 0xFF filler, which marks an empty place.
        f.read(5, le16(4) + filled(63, 0xFF));
        EXPECT_EQ(f.memo2Texts(), QStringList{"Ne postoji  artikl broj 5\r\n"});
        EXPECT_TRUE(f.s.CmdDone);
        EXPECT_EQ(f.s.AnswerText, "00005");
        EXPECT_EQ(f.hasArticle(5), !reading) << reading;
        EXPECT_TRUE(f.hasArticle(4));
        EXPECT_TRUE(f.hasArticle(6));
    }
}

TEST(FavArticle, ReadModeShowsAndStoresTheArticle) {
    Fixture f;
    f.storeLocal(5, "Stari");
    setArticleReadMode(f.s);
    f.read(5, namedArticle(5));
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts(), QStringList{"    Funkcija  115 CITANJE ARTIKLA 5 izvrsena uspjesno   \r\n"});
    // The record line has fixed-width fields and is always 120 characters. Group 2 and department
    // 03 come from the 0x22 byte.
    EXPECT_EQ(f.s.AnswerText, "00005 A" + QString(35, u' ') + " " + QString(11, u' ') +
                                  "123 2 03 1 0000000012.34 000000001.500 000000000.250 0000000100.50");
    EXPECT_EQ(f.s.AnswerText.size(), 120);
    EXPECT_EQ(f.s.article.number, 5);
    EXPECT_EQ(f.s.article.name, "A");
    EXPECT_EQ(f.s.article.group, 3);
    EXPECT_EQ(f.s.article.taxIndex, 1);
    EXPECT_DOUBLE_EQ(f.s.article.price, 12.34);
    ASSERT_TRUE(f.hasArticle(5));
    EXPECT_EQ(f.roba().asString("F_NAZIV_ROBE"), "A");
    EXPECT_EQ(f.roba().asString("F_BAR_CODE"), "123");
    EXPECT_EQ(f.roba().asFloat("F_SIFRA_GRUPA"), 3);
    EXPECT_EQ(f.roba().asFloat("F_SIFRA_POR_STOPE"), 1);
    EXPECT_DOUBLE_EQ(f.roba().asFloat("F_CIJENA_ROBE"), 12.34);
    // A row written from a device read has F_NW 0, while storeLocal leaves 1.
    EXPECT_EQ(f.roba().asInteger("F_NW"), 0);
}

TEST(FavArticle, BarCodeFigures) {
    // Packed BCD digits. All-0xFF gives an empty code and all-zero gives "0". Leading zero and
    // 0xFF bytes are skipped, and an F nibble ends the digits: FF FF FF 00 12 34 5F gives "12345".
    const struct { QByteArray packed; const char* code; } cases[] = {
        {bytes({0, 0, 0, 0, 0, 0x01, 0x23}), "123"},
        {filled(7, 0xFF), ""},
        {filled(7, 0x00), "0"},
        {bytes({0x38, 0x60, 0x01, 0x23, 0x45, 0x67, 0x89}), "38600123456789"},
        {bytes({0xFF, 0xFF, 0xFF, 0x00, 0x12, 0x34, 0x5F}), "12345"},
    };
    for (const auto& c : cases) {
        Fixture f;
        setArticleReadMode(f.s);
        f.read(9, articleAnswer(9, name("Sok", 36) + '\0', c.packed));
        EXPECT_EQ(f.s.article.barCode, c.code);
        ASSERT_TRUE(f.hasArticle(9));
        EXPECT_EQ(f.roba().asString("F_BAR_CODE"), c.code);
        // The bar-code field is padded, so the line stays 120 characters whatever the code's
        // length.
        EXPECT_EQ(f.s.AnswerText.size(), 120) << c.code;
    }
}

TEST(FavArticle, PresenceOfShortAndBlankNames) {
    // A name made only of blanks, zero bytes or 0xFF means an empty place. One visible character,
    // even at the end, makes the article present.
    const struct { QByteArray name37; bool present; } cases[] = {
        {name("A", 36) + '\0', true},
        {name("", 36) + '\0', false},
        {filled(37, 0x00), false},
        {QByteArray(35, ' ') + "Z" + '\0', true},
        {filled(36, 0xFF) + '\0', false},
    };
    for (const auto& c : cases) {
        Fixture f;
        setArticleReadMode(f.s);
        f.read(5, articleAnswer(5, c.name37, filled(7, 0)));
        EXPECT_EQ(f.memo2Texts().first().startsWith("Ne postoji"), !c.present) << c.name37.toHex().constData();
        EXPECT_EQ(f.hasArticle(5), c.present);
    }
}

TEST(FavArticle, PluLogShowsTheFields) {
    Fixture f;
    // Ticking the PLU log box adds one Memo2 line per field. Tax index 1 is shown as letter E.
    f.ui.ticks.insert(kPluLogBox);
    setArticleReadMode(f.s);
    f.read(5, namedArticle(5));
    EXPECT_EQ(f.memo2Texts(),
              QStringList{"    Funkcija  115 CITANJE ARTIKLA 5 izvrsena uspjesno   \r\n"
                          " Sifra Robe    5\r\n Naziv robe    A\r\n Cijena        12.34\r\n Grupa Robe    2\r\n"
                          " Podgrupa      3\r\n Tarifna stopa E\r\n Bar kod       123\r\n"
                          " Kolicina              1.50\r\n Prometovana kolicina  0.25\r\n"
                          " Promet                100.50\r\n"});
}

TEST(FavArticle, WriteModeTakesOnlyTheArticleJustWritten) {
    Fixture f;
    // Another number, and another name: nothing shown, nothing stored.
    for (const auto& [number, typed] : {std::pair{6, "A"}, std::pair{5, "B"}}) {
        setArticleWriteMode(f.s, number, typed);
        f.read(5, namedArticle(5));
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_TRUE(f.memo2Texts().isEmpty());
        EXPECT_FALSE(f.hasArticle(5));
    }
    // The written article, typed with a trailing blank, acknowledged by
    // its 116 answer.
    f.s.article = CurrentArticle{5, "A ", "123", 3, 1, 12.34};
    setArticleWriteMode(f.s, 5, "A ");
    // Stands for the answer 116 having confirmed the write.
    f.s.fav.recordedArticleAcknowledged = true;
    f.read(5, namedArticle(5));
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts(), QStringList{"    Funkcija  115 CITANJE ARTIKLA 5 izvrsena uspjesno   \r\n"
                                          "Upis artikla 5 izvrseno uspjesno   \r\n"});
    ASSERT_TRUE(f.hasArticle(5));
    EXPECT_EQ(f.roba().asInteger("F_NW"), 0);
}

TEST(FavArticle, WriteModeComparesTheNameTheDeviceCanHold) {
    Fixture f;
    // The device keeps 36 characters: the converted Č byte, "okolada " and 27 x's, then NUL. The
    // comparison uses only what fits, and the stored name is the device's shortened one.
    const QString typed = QStringLiteral("Čokolada ") + QString(40, u'x');
    f.s.article = CurrentArticle{8, typed, "0", 3, 1, 12.34};
    setArticleWriteMode(f.s, 8, typed);
    f.s.fav.recordedArticleAcknowledged = true;
    const QByteArray device = bytes({0x5D}) + "okolada " + QByteArray(27, 'x') + '\0';
    f.read(8, articleAnswer(8, device, filled(7, 0)));
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.article.name, QStringLiteral("Čokolada ") + QString(27, u'x'));
}

// The device still holding the article under the same number and name
// is no proof of a write: an unacknowledged write, or a read-back with other
// values, is neither reported written nor stored.
TEST(FavArticle, WriteModeNeedsTheAcknowledgedWriteAndItsValues) {
    const struct { const char* what; bool acknowledged; double price; QString barCode; int group; } cases[] = {
        {"write not acknowledged", false, 12.34, QStringLiteral("123"), 3},
        {"old price read back", true, 1.35, QStringLiteral("123"), 3},
        {"other bar code read back", true, 12.34, QStringLiteral("124"), 3},
        {"other department read back", true, 12.34, QStringLiteral("123"), 4},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.storeLocal(5, "A");
        // Each case differs in one respect from what the device answers: price 12.34, bar code
        // 123, department 3.
        f.s.article = CurrentArticle{5, "A", c.barCode, c.group, 1, c.price};
        setArticleWriteMode(f.s, 5, "A");
        f.s.fav.recordedArticleAcknowledged = c.acknowledged;
        f.read(5, namedArticle(5));
        EXPECT_FALSE(f.s.CmdDone) << c.what;
        EXPECT_TRUE(f.memo2Texts().isEmpty()) << c.what;
        ASSERT_TRUE(f.hasArticle(5));
        EXPECT_DOUBLE_EQ(f.roba().asFloat("F_CIJENA_ROBE"), 1.0) << c.what;
        EXPECT_EQ(f.roba().asInteger("F_NW"), 1) << c.what;
    }
}

TEST(FavArticle, ShortAnswerStoresNothing) {
    Fixture f;
    f.storeLocal(5, "Stari");
    setArticleReadMode(f.s);
    // 22 bytes instead of 65. The local row keeps its old name.
    f.read(5, le16(4) + filled(20, 0xFF));
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts(), QStringList{"Neispravan format odziva!"});
    ASSERT_TRUE(f.hasArticle(5));
    EXPECT_EQ(f.roba().asString("F_NAZIV_ROBE"), "Stari");
}

TEST(FavDepartment, RecordLineTextsAndRow) {
    Fixture f;
    // Index 2 is reported as department 03. 150 reads as 1.50, the price of the leading article.
    f.answer(111, bytes({2}) + name("Voce", 18) + bytes({0, 0x11}) + le32(150) + amount(1234, 50) + amount(0, 0));
    favCommand111(f.app, 2);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, "03 Voce               1 E000001.50 0000001234.50 0000000000.00");
    EXPECT_EQ(f.s.AnswerText.size(), 62);
    // The department name with its tax letter in front, the same text that goes into
    // F_NAZIV_GRUPA.
    EXPECT_EQ(f.s.fav.lastDepartmentText, "E-Voce              ");
    EXPECT_EQ(f.s.article.group, 3);
    EXPECT_EQ(f.memo2Texts(),
              QStringList{"    Funkcija  111 CITANJE PODGRUPE/ODJELJENJA  korektno uradjena  \r\n"
                          " Sifra Podgrupe    3\r\n Naziv Podgrupe    Voce              \r\n Grupa roba 1\r\n"
                          " Poreska stopa E\r\n Cijena vodeceg artikla    1.50\r\n"
                          " Iznos prometa artikala    1234.50\r\n Iznos prometa   0.00\r\n"});
    Table& t = f.tables.f_grupe_roba;
    ASSERT_TRUE(t.locate("F_ID_KASE;F_SIFRA_GRUPA", {1.0, 3.0}));
    EXPECT_EQ(t.asString("F_NAZIV_GRUPA"), "E-Voce              ");

    // An empty department: reported, counted as done, its text cleared.
    f.answer(111, bytes({3}) + filled(18, 0xFF) + bytes({0, 0}) + filled(14, 0));
    favCommand111(f.app, 3);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji Podgrupa broj 4");
    EXPECT_EQ(f.s.AnswerText, "04");
    EXPECT_TRUE(f.s.fav.lastDepartmentText.isEmpty());
    EXPECT_EQ(t.recordCount(), 1);
}

TEST(FavGroup, RecordLine) {
    Fixture f;
    // Unlike departments, a group keeps its index as its number: 11 is shown as "11".
    f.answer(113, bytes({11}) + name("Pice", 18) + '\0' + le16(7) + amount(5, 50));
    favCommand113(f.app, 11);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, "11 Pice               0000000005.50");
    EXPECT_EQ(f.memo2Texts().last(), "     Funkcija 113  CITANJE GRUPE  izvrsena korektno\r\n"
                                     "Broj_odelenja_Sifra_grupe:11\r\nNaziv_odelenja_gruparoba:Pice              \r\n");
    // All-zero name: the group is reported as missing, and AnswerText holds only its two-digit
    // number.
    f.answer(113, bytes({0}) + filled(19, 0) + filled(7, 0));
    favCommand113(f.app, 0);
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji grupa roba broj 0");
    EXPECT_EQ(f.s.AnswerText, "00");
}

TEST(FavOperator, RecordLineCurrentValuesAndRow) {
    Fixture f;
    // Index 2 is operator 3, and the le32 123456 becomes the password kept in s.op and in the
    // table row.
    f.answer(117, bytes({2}) + name("Pera", 18) + '\0' + le32(123456) + amount(1, 0) + amount(2, 0) +
                      amount(3, 0) + amount(4, 0));
    favCommand117(f.app, 3);
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, "03 Pera               0000000001.00 0000000002.00 0000000003.00 0000000004.00");
    EXPECT_EQ(f.s.AnswerText.size(), 77);
    EXPECT_EQ(f.s.op.number, 3);
    EXPECT_EQ(f.s.op.password, 123456);
    EXPECT_EQ(f.memo2Texts().last(), "    Funkcija 117  CITANJE OPERATERA  izvrsena korektno\r\nSifra operatera:3\r\n"
                                     "Naziv operatera:Pera              \r\n\r\n");
    Table& t = f.tables.f_operateri;
    ASSERT_TRUE(t.locate("F_ID_KASE;F_SIFRA_OPERATERA", {1.0, 3.0}));
    EXPECT_EQ(t.asString("F_LOZINKA_OPERATERA"), "123456");

    // Index 24 gives operator 25, and with a blank name no row is added.
    f.answer(117, bytes({24}) + filled(18, 0xFF) + filled(25, 0));
    favCommand117(f.app, 25);
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji operater broj 25");
    EXPECT_EQ(f.s.AnswerText, "25");
    EXPECT_EQ(t.recordCount(), 1);
}

namespace {

// Number field, 13-byte IBK, four 18-byte texts, four amounts, then the byte for whether deletion
// is allowed.
QByteArray customerAnswer(int numberField, const QByteArray& ibk, const QList<QByteArray>& texts, int locked) {
    QByteArray d = le16(numberField) + ibk;
    for (const QByteArray& t : texts) d += t;
    for (int i = 1; i <= 4; ++i) d += amount(i, 0);
    return d + bytes({locked});
}

}  // namespace

TEST(FavCustomer, RecordLineTextsAndRow) {
    Fixture f;
    // Number field 299 is customer 300. The 0xFF third text becomes blanks in AnswerText and an
    // empty address column.
    f.answer(125, customerAnswer(299, "4200123456789",
                                 {name("Kupac", 18), name("Sjediste", 18), filled(18, 0xFF), name("Ulica 1", 18)}, 1));
    favCommand125(f.app, 300, "9999999999999");
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.s.AnswerText, "0300 4200123456789 Kupac              Sjediste           " + QString(18, u' ') +
                                  " Ulica 1            0000000001.00 0000000002.00 0000000003.00 0000000004.00");
    EXPECT_EQ(f.s.AnswerText.size(), 150);
    EXPECT_EQ(f.s.customer.number, 300);
    EXPECT_EQ(f.memo2Texts(),
              (QStringList{"  Funkcija  125 CITANJE KUPCA  izvrsena korektno   \r\n Sifra kupca    300\r\n"
                           " IBK kupca      4200123456789\r\n Naziv kupca    Kupac             \r\n"
                           " Adresa lin1    Sjediste          \r\n Adresa lin2    ",
                           " Adresa lin3    Ulica 1           \r\n Brisanje dozvoljeno NE\r\n"
                           " Promet grupa A 1.00\r\n Promet grupa E 2.00\r\n Promet grupa J 3.00\r\n"
                           " Promet grupa K 4.00\r\n"}));
    Table& t = f.tables.f_kupci;
    ASSERT_TRUE(t.locate("F_ID_KASE;F_SIFRA_KUPCA", {1.0, 300.0}));
    EXPECT_EQ(t.asString("F_IBO_KUPCA"), "4200123456789");
    EXPECT_EQ(t.asString("F_ADR_B_KUPCA"), "");
}

TEST(FavCustomer, SearchByIbkThatFindsNothingAndAnEmptyPlace) {
    Fixture f;
    // Number 0xFFFF with the IBK that was searched for means that no customer has that IBK.
    f.answer(125, le16(0xFFFF) + "4200123456789" + filled(93, 0xFF));
    favCommand125(f.app, 4, "4200123456789");
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji  kupac IBK broj 4200123456789");
    // Number field 0 is customer 1. An all-0xFF body is an empty place, so no row is written.
    f.answer(125, le16(0) + filled(106, 0xFF));
    favCommand125(f.app, 1, "9999999999999");
    EXPECT_TRUE(f.s.CmdDone);
    EXPECT_EQ(f.memo2Texts().last(), "Ne postoji  kupac  broj 1");
    EXPECT_EQ(f.s.AnswerText, "0001");
    EXPECT_EQ(f.tables.f_kupci.recordCount(), 0);
}

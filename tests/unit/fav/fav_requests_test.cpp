// The FAV requests as whole frames: data layouts, labels, refusals.
#include <gtest/gtest.h>

#include <functional>

#include "unit/fav/fav_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

QByteArray text(const char* t) { return QByteArray(t); }
QByteArray blanks(int n) { return QByteArray(n, ' '); }

// One expected frame: its command and data field; FavCommandFixture::frame adds the bytes around
// them.
struct Sent {
    int command;
    QByteArray data;  // the IBSA suffix included
};

// One catalogue entry: run issues requests on a fresh fixture, and the test checks every frame
// written, the final label, the message boxes and the Memo2 lines.
struct RequestCase {
    const char* name;
    std::function<void(FavCommandFixture&)> run;
    QList<Sent> frames;       // in order, SEQ 1, 2, ...
    QString label;            // CmdLabel afterwards; empty: not checked
    QStringList boxes;        // message boxes
    QStringList memo2;        // Memo2 additions
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

void setArticle(Session& s, int number, const QString& name, const QString& barCode, int tax, int department,
                double price) {
    // Takes tax before department, but stores them in CurrentArticle as department, then tax.
    s.article = CurrentArticle{number, name, barCode, department, tax, price};
}

// Data field of command 116 from its parts.
QByteArray articleData(int numberLess1, const QByteArray& name36, const QByteArray& bar7, int tax, int dep,
                       const QByteArray& price4) {
    QByteArray d;
    // The article number goes one less, as 16 bits little-endian: article 12000 goes as 11999, DF
    // 2E.
    d += char(numberLess1 & 0xFF);
    d += char(numberLess1 >> 8);
    d += name36;
    // The name fills 36 bytes, and a zero byte ends it.
    d += '\0';
    // The bar code follows as seven bytes, two figures to a byte, right-aligned.
    d += bar7;
    d += char(tax);
    d += char(dep);
    // The price in hundredths, 32 bits little-endian: 12.34 is 1234, D2 04 00 00. Four zero bytes
    // follow.
    d += price4;
    d += filled(4, 0);
    // Every write ends with the 16 IBSA figures.
    return d + kIbsa;
}

// Bar code 123 packed two figures a byte and right-aligned in seven bytes.
const QByteArray kBar123 = bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x23});

// Three no-break spaces, and their device bytes (0xA0 in both code pages).
const QString kNoBreak3(3, QChar(0x00A0));
const QByteArray kNoBreakBytes3 = filled(3, 0xA0);

// Each case runs on its own fixture, so SEQ numbers restart at 1 and the IBSA store is written
// anew.
const RequestCase kCases[] = {
    {"article write with the IBSA suffix",
     [](auto& f) {
         // Department 1 goes as 0, tax 0 as it is, and the price 12.34 as 1234.
         setArticle(f.s, 1, "A", "123", 0, 1, 12.34);
         favCommand116(f.app);
     },
     {{116, articleData(0, text("A") + blanks(35), kBar123, 0, 0, bytes({0xD2, 0x04, 0, 0}))}},
     " UPIS ARTIKLA ", {}, {}},
    {"empty article name deletes it",
     [](auto& f) {
         // A name of blanks deletes: 36 bytes 0xFF and no bar code, and the label turns to
         // BRISANJE; 1.0 goes as 100.
         setArticle(f.s, 7, "   ", "", 2, 3, 1.0);
         favCommand116(f.app);
     },
     {{116, articleData(6, filled(36, 0xFF), filled(7, 0), 2, 2, bytes({0x64, 0, 0, 0}))}},
     " BRISANJE ARTIKLA ", {}, {}},
    {"article 12000 may be written",
     [](auto& f) {
         // 12000 goes as 11999; 0.125 is 12.5 hundredths, rounded to the even 12; fourteen zeros
         // pack to seven zero bytes.
         setArticle(f.s, 12000, "Hljeb", "00000000000000", 3, 8, 0.125);  // half: to the even 12
         favCommand116(f.app);
     },
     {{116, articleData(11999, text("Hljeb") + blanks(31), filled(7, 0), 3, 7, bytes({0x0C, 0, 0, 0}))}},
     " UPIS ARTIKLA ", {}, {}},
    {"article name in the device letters, long name and bar code cut",
     [](auto& f) {
         // The name keeps its first 36 device bytes and the bar code its first 14 figures; 0.375
         // is 37.5 hundredths, rounded to the even 38, 0x26.
         setArticle(f.s, 2, QStringLiteral("ČAŠA") + QString(40, u'x'), "123456789012345678", 1, 2, 0.375);
         favCommand116(f.app);
     },
     {{116, articleData(1, bytes({0x5D, 0x41, 0x5E, 0x41}) + QByteArray(32, 'x'),
                        bytes({0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}), 1, 1, bytes({0x26, 0, 0, 0}))}},
     " UPIS ARTIKLA ", {}, {}},
    {"a price the field cannot hold is not sent",
     [](auto& f) {
         // A negative price stops the write before anything is sent, and Memo2 names the article.
         setArticle(f.s, 3, "A", "", 0, 1, -1.0);
         favCommand116(f.app);
     },
     {}, " UPIS ARTIKLA ", {}, {"    Funkcija 116 UPIS ARTIKLA 3 nije izvrsena \r\n"}},
    {"article number beyond the 16-bit field is not sent",
     [](auto& f) {
         // 69999 does not fit 16 bits; the empty name has already made the request a deletion, so
         // the label says BRISANJE.
         setArticle(f.s, 70000, "", "", 0, 1, 0);
         favCommand116(f.app);
     },
     {}, " BRISANJE ARTIKLA ", {}, {"    Funkcija 116 BRISANJE ARTIKLA 70000 nije izvrsena \r\n"}},
    {"article 11999 is read as 11998", [](auto& f) { favCommand115(f.app, 11999); },
     {{115, bytes({0xDE, 0x2E})}}, {}, {}, {}},
    {"article 12000 is not read", [](auto& f) { favCommand115(f.app, 12000); }, {}, {},
     {QStringLiteral("Nekorektna šifra artikla!")}, {}},
    {"article 0 is not read", [](auto& f) { favCommand115(f.app, 0); }, {}, {},
     {QStringLiteral("Nekorektna šifra artikla!")}, {}},
    {"tax rates: 17.00, unset, 99.99 and 0",
     [](auto& f) {
         // Each rate goes as hundredths in 16 bits, in a frame of its own after its index and two
         // zero bytes; unset and 99.99 both go as FF FF.
         f.s.taxRates = {17.0, kTaxRateUnset, 99.99, 0.0};
         favCommand108(f.app);
     },
     {{108, bytes({0, 0, 0, 0xA4, 0x06}) + kIbsa},
      {108, bytes({1, 0, 0, 0xFF, 0xFF}) + kIbsa},
      {108, bytes({2, 0, 0, 0xFF, 0xFF}) + kIbsa},
      {108, bytes({3, 0, 0, 0x00, 0x00}) + kIbsa}},
     " UPIS PORESKE STOPE ", {}, {}},
    {"a rate the 16-bit field cannot hold stops all four",
     [](auto& f) {
         // 1000.00 is 100000 hundredths, beyond 16 bits; all four rates are checked before the
         // first frame, so even the valid 17.00 is not sent.
         f.s.taxRates = {17.0, 1000.0, 0.0, 0.0};
         favCommand108(f.app);
     },
     {}, " UPIS PORESKE STOPE ", {}, {"Funkcija 108 -  UPIS PORESKE STOPE  broj 1 nije uradjen "}},
    {"operator 1 is sent as 0", [](auto& f) { favCommand117(f.app, 1); }, {{117, bytes({0})}},
     " CITANJE OPERATERA ", {}, {}},
    {"operator 26 is not read", [](auto& f) { favCommand117(f.app, 26); }, {}, {},
     {"FK 117 - Nekorektan parametar -Sifra operatera moze biti od 1 do 25"}, {}},
    {"operator 26 is not written",
     [](auto& f) {
         // Operators run from 1 to 25; 26 gets a message box and no frame.
         f.s.op = CurrentOperator{26, "Pera", 1};
         favCommand118(f.app);
     },
     {}, {}, {"Komanda 118 - nekorektan parametar,sifra operatera moze biti od 1 do 25"}, {}},
    {"operator write",
     [](auto& f) {
         // Operator 3 goes as 2, then the 18-byte name, a zero byte, and the password 123456 as 32
         // bits little-endian, 40 E2 01 00.
         f.s.op = CurrentOperator{3, "Pera", 123456};
         favCommand118(f.app);
     },
     {{118, bytes({2}) + "Pera" + blanks(14) + bytes({0, 0x40, 0xE2, 0x01, 0x00}) + kIbsa}},
     " UPIS OPERATERA ", {}, {}},
    {"operator name through the Cyrillic tables",
     [](auto& f) {
         // Charset 204 selects the Cyrillic tables for the name's device bytes.
         f.s.FontCharset = 204;
         f.s.op = CurrentOperator{1, QStringLiteral("Љубљана"), 7};
         favCommand118(f.app);
     },
     {{118, bytes({0, 0x9F, 0xB3, 0xA1, 0xBF, 0xA0, 0xAD, 0xA0}) + blanks(11) + bytes({0, 7, 0, 0, 0}) + kIbsa}},
     " UPIS OPERATERA ", {}, {}},
    {"operator with an empty name",
     [](auto& f) {
         // Operator 25 goes as 24; the empty name becomes 18 bytes 0xFF, and password 0 becomes
         // four zero bytes after the zero byte.
         f.s.op = CurrentOperator{25, "", 0};
         favCommand118(f.app);
     },
     {{118, bytes({24}) + filled(18, 0xFF) + filled(5, 0) + kIbsa}}, " UPIS OPERATERA ", {}, {}},
    {"customer write",
     [](auto& f) {
         // Customer 2 goes as 1 in 16 bits, and the IBK loses its outer blanks. The empty middle
         // address line goes as 18 bytes 0xFF, the others blank-padded.
         favCommand126(f.app, CurrentCustomer{2, " 4200123456789 ", "Kupac", {"Sjediste", "", "Ulica 1"}});
     },
     {{126, bytes({1, 0}) + "4200123456789" + "Kupac" + blanks(13) + "Sjediste" + blanks(10) + filled(18, 0xFF) +
                "Ulica 1" + blanks(11) + kIbsa}},
     " UPIS KUPCA ", {}, {}},
    {"customer deletion by the IBK of zeros",
     [](auto& f) { favCommand126(f.app, CurrentCustomer{1, "0000000000000", "Kupac", {"a", "b", "c"}}); },
     {{126, bytes({0, 0}) + filled(13 + 4 * 18, 0xFF) + kIbsa}}, " UPIS KUPCA ", {}, {}},
    {"customer IBK of 12 figures is refused",
     [](auto& f) { favCommand126(f.app, CurrentCustomer{1, "420012345678", "Kupac", {}}); }, {}, {}, {},
     {"Neispravan IBK broj kupca!"}},
    {"customer read by IBK", [](auto& f) { favCommand125(f.app, 4, "4200123456789"); },
     {{125, bytes({3, 0}) + "4200123456789"}}, " CITANJE KUPCA ", {}, {}},
    {"customer read by number", [](auto& f) { favCommand125(f.app, 300, " 9999999999999 "); },
     {{125, bytes({0x2B, 0x01})}}, " CITANJE KUPCA ", {}, {}},
    {"empty text line",
     [](auto& f) {
         // A line of blanks is emptied: 18 bytes 0xFF.
         f.s.textLine.text = "   ";
         favCommand102(f.app, 3);
     },
     {{102, bytes({3}) + filled(18, 0xFF) + kIbsa}}, " UPIS REKLAMNIH PORUKA ", {}, {}},
    {"long text line gives its first 18 characters",
     [](auto& f) {
         // Leading blanks are trimmed first, then only 18 characters are sent.
         f.s.textLine.text = "  ABCDEFGHIJKLMNOPQRSTU";
         favCommand102(f.app, 0);
     },
     {{102, bytes({0}) + "ABCDEFGHIJKLMNOPQR" + kIbsa}}, " UPIS REKLAMNIH PORUKA ", {}, {}},
    {"department write",
     [](auto& f) { favCommand112(f.app, QStringLiteral("Voce"), 2, 1, 1.5, 3); },
     {{112, bytes({2}) + "Voce" + blanks(14) + bytes({0, 0x13, 0x96, 0, 0, 0}) + kIbsa}},
     " UPIS POGRUPE/ODJELJENJA ", {}, {}},
    {"department with an empty name is emptied",
     [](auto& f) { favCommand112(f.app, QString(), 7, 0, 0, 0); },
     {{112, bytes({7}) + filled(18, 0xFF) + filled(6, 0) + kIbsa}}, " UPIS POGRUPE/ODJELJENJA ", {}, {}},
    {"logo line with its bits reversed",
     [](auto& f) { favCommand120(f.app, 2, bytes({0x01, 0x80, 0xF0, 0x35}) + filled(23, 0xFF)); },
     {{120, bytes({2, 0x80, 0x01, 0x0F, 0xAC}) + filled(23, 0xFF) + kIbsa}}, {}, {}, {}},
    // Only blanks and control characters are trimmed: a name of no-break
    // spaces is a name. Trimmed away, it would delete the article or empty
    // the entry (18 bytes 0xFF).
    {"article name of no-break spaces is written, not deleted",
     [](auto& f) {
         // No-break spaces are not trimmed, so three bytes 0xA0 and 33 blanks fill the name, and
         // the label stays UPIS.
         setArticle(f.s, 7, kNoBreak3, "", 2, 3, 1.0);
         favCommand116(f.app);
     },
     {{116, articleData(6, kNoBreakBytes3 + blanks(33), filled(7, 0), 2, 2, bytes({0x64, 0, 0, 0}))}},
     " UPIS ARTIKLA ", {}, {}},
    {"article name of blanks, tabs and line ends deletes it",
     [](auto& f) {
         // Tabs and line ends are trimmed like blanks, leaving an empty name, which deletes.
         setArticle(f.s, 7, " \t\r\n ", "", 2, 3, 1.0);
         favCommand116(f.app);
     },
     {{116, articleData(6, filled(36, 0xFF), filled(7, 0), 2, 2, bytes({0x64, 0, 0, 0}))}},
     " BRISANJE ARTIKLA ", {}, {}},
    {"operator name of no-break spaces",
     [](auto& f) {
         // The operator name keeps its no-break spaces, padded to 18 with blanks.
         f.s.op = CurrentOperator{3, kNoBreak3, 7};
         favCommand118(f.app);
     },
     {{118, bytes({2}) + kNoBreakBytes3 + blanks(15) + bytes({0, 7, 0, 0, 0}) + kIbsa}}, " UPIS OPERATERA ", {},
     {}},
    {"customer name of no-break spaces",
     [](auto& f) { favCommand126(f.app, CurrentCustomer{2, "4200123456789", kNoBreak3, {"", "", ""}}); },
     {{126, bytes({1, 0}) + "4200123456789" + kNoBreakBytes3 + blanks(15) + filled(3 * 18, 0xFF) + kIbsa}},
     " UPIS KUPCA ", {}, {}},
    {"department name of no-break spaces",
     [](auto& f) { favCommand112(f.app, kNoBreak3, 7, 0, 0, 0); },
     {{112, bytes({7}) + kNoBreakBytes3 + blanks(15) + filled(6, 0) + kIbsa}}, " UPIS POGRUPE/ODJELJENJA ", {}, {}},
    {"text line of no-break spaces",
     [](auto& f) {
         // Kept as text, not emptied to 0xFF.
         f.s.textLine.text = kNoBreak3;
         favCommand102(f.app, 3);
     },
     {{102, bytes({3}) + kNoBreakBytes3 + blanks(15) + kIbsa}}, " UPIS REKLAMNIH PORUKA ", {}, {}},
    // Numbers beyond their field are refused, not cut onto another value.
    {"operator password 4294967295 is the largest the field holds",
     [](auto& f) {
         // The largest 32-bit unsigned value, four bytes 0xFF.
         f.s.op = CurrentOperator{3, "Pera", 4294967295LL};
         favCommand118(f.app);
     },
     {{118, bytes({2}) + "Pera" + blanks(14) + bytes({0, 0xFF, 0xFF, 0xFF, 0xFF}) + kIbsa}}, " UPIS OPERATERA ", {},
     {}},
    {"operator password 4294967296 is refused",
     [](auto& f) {
         // One past the 32-bit range is refused, not wrapped to 0, and Memo2 names operator 3.
         f.s.op = CurrentOperator{3, "Pera", 4294967296LL};
         favCommand118(f.app);
     },
     {}, " UPIS OPERATERA ", {}, {"Funkcija 118 - UPIS OPERATERA  broj 3 nije uradjena \r\n"}},
    {"negative operator password is refused",
     [](auto& f) {
         // A negative password is refused in the same way.
         f.s.op = CurrentOperator{3, "Pera", -1};
         favCommand118(f.app);
     },
     {}, " UPIS OPERATERA ", {}, {"Funkcija 118 - UPIS OPERATERA  broj 3 nije uradjena \r\n"}},
    {"text line 255 is the last the byte holds",
     [](auto& f) {
         f.s.textLine.text = "A";
         // Line numbers are a single byte, so 255 still fits.
         favCommand102(f.app, 255);
     },
     {{102, bytes({255}) + "A" + blanks(17) + kIbsa}}, " UPIS REKLAMNIH PORUKA ", {}, {}},
    {"text line 256 is refused",
     [](auto& f) {
         f.s.textLine.text = "A";
         // 256 would wrap to 0 in the byte, so nothing is sent.
         favCommand102(f.app, 256);
     },
     {}, " UPIS REKLAMNIH PORUKA ", {}, {"Funkcija 102 - UPIS REKLAMNIH PORUKA  broj 256 nije uradjena \r\n"}},
    {"text line -1 is refused",
     [](auto& f) {
         f.s.textLine.text = "A";
         // -1 would wrap to 255, so it is refused as well.
         favCommand102(f.app, -1);
     },
     {}, " UPIS REKLAMNIH PORUKA ", {}, {"Funkcija 102 - UPIS REKLAMNIH PORUKA  broj -1 nije uradjena \r\n"}},
    {"logo line 255 is the last the byte holds",
     [](auto& f) { favCommand120(f.app, 255, filled(27, 0)); },
     {{120, bytes({255}) + filled(27, 0) + kIbsa}}, {}, {}, {}},
    {"logo line 256 is refused", [](auto& f) { favCommand120(f.app, 256, filled(27, 0)); }, {}, {}, {},
     {"Funkcija 120 - broj 256 nije uradjena \r\n"}},
    {"drawer opening carries the IBSA only", [](auto& f) { favCommand41(f.app); }, {{41, kIbsa}},
     " OTVARANJE LADICE ", {}, {}},
    {"reads by number", [](auto& f) {
         // Reads send only their parameters: 300, 9998, 2046 and 62 as 16 bits little-endian as
         // given.
         favCommand127(f.app, 300);
         favCommand68(f.app, 9998);
         favCommand98(f.app, 2046);
         favCommand99(f.app, 62);
         // 1 and 27 go as 0, 0, 27, one less in the first byte.
         favCommand123(f.app, 1, 27);
         // 5 then 258 go as 5 0 02 01, both as 16 bits little-endian.
         favCommand124(f.app, 5, 258);
         favCommand119(f.app, 196);
         favCommand101(f.app, 7);
         favCommand107(f.app, 3);
         favCommand111(f.app, 6);
         // CmdLabel keeps only the label of the last request, here 113.
         favCommand113(f.app, 11);
     },
     {{127, bytes({0x2C, 0x01})}, {68, bytes({0x0E, 0x27})}, {98, bytes({0xFE, 0x07})}, {99, bytes({62, 0})},
      {123, bytes({0, 0, 27})}, {124, bytes({5, 0, 2, 1})}, {119, bytes({196})}, {101, bytes({7})},
      {107, bytes({3})}, {111, bytes({6})}, {113, bytes({11})}},
     " CITANJE GRUPE ", {}, {}},
    {"commands without data", [](auto& f) {
         // These frames have an empty data field, without the IBSA suffix.
         favCommand31(f.app);
         favCommand40(f.app);
         // Again the last request, 121, sets the label.
         favCommand121(f.app);
     },
     {{31, {}}, {40, {}}, {121, {}}}, " KRAJ DIJALOGA ", {}, {}},
};

class FavRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(FavRequest, SendsItsFrames) {
    const RequestCase& c = GetParam();
    FavCommandFixture f;
    c.run(f);
    // Counts are checked first, so the loop only indexes frames that were written.
    ASSERT_EQ(f.port.written.size(), c.frames.size());
    for (int i = 0; i < c.frames.size(); ++i)
        EXPECT_EQ(f.port.written[i].toHex(' '), FavCommandFixture::frame(i + 1, c.frames[i].command, c.frames[i].data).toHex(' '))
            << "frame " << i;
    // An empty label leaves CmdLabel unchecked.
    if (!c.label.isEmpty()) {
        EXPECT_EQ(f.s.CmdLabel, c.label);
    }
    // Both lists must match exactly, so a case that lists none asserts that none appeared.
    EXPECT_EQ(f.ui.messages, c.boxes);
    EXPECT_EQ(f.memo2Texts(), c.memo2);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FavRequest, ::testing::ValuesIn(kCases), [](const auto& info) {
    // gtest accepts only letters, digits and underscores in parameter names, so each other
    // character becomes "_".
    QString name = QString::fromLatin1(info.param.name);
    for (QChar& ch : name)
        if (!ch.isLetterOrNumber()) ch = u'_';
    return name.toStdString();
});

}  // namespace

// The must-show frame, byte for byte: 56 data bytes, the 16 IBSA figures and
// the 12 bytes of the frame around them.
TEST(FavArticleWrite, FrameOfArticle1) {
    FavCommandFixture f;
    f.s.article = CurrentArticle{1, "A", "123", 1, 0, 12.34};
    // Both flags are set first, so the test sees the request clear them.
    f.s.CmdDone = f.s.FrameOK = true;
    favCommand116(f.app);
    ASSERT_EQ(f.port.written.size(), 1);
    const QByteArray frame = f.port.written[0];
    // 84 bytes: 72 of data inside 12 of frame.
    EXPECT_EQ(frame.size(), 56 + 16 + 12);
    // Byte 8 holds the data length, 72, the IBSA included.
    EXPECT_EQ(quint8(frame[8]), 56 + 16);
    // The data starts at byte 9: number 0, "A" and 35 blanks, the zero byte, the packed 123, tax
    // 0, department 0, then 1234 and four zeros.
    EXPECT_EQ(frame.mid(9).left(72).toHex(' '),
              "00 00 41 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 "
              "20 20 20 20 20 20 20 00 00 00 00 00 00 01 23 00 00 d2 04 00 00 00 00 00 00 "
              "31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36");
    // No answer came: the flags the request cleared stay clear.
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_FALSE(f.s.FrameOK);
}

// A refused write leaves no earlier success standing for it.
TEST(FavWriteRequests, RefusalsClearTheOutcome) {
    const std::function<void(App&)> refused[] = {
        [](App& a) {
            a.s.op = CurrentOperator{3, QStringLiteral("Pera"), 4294967296LL};
            favCommand118(a);
        },
        [](App& a) { favCommand102(a, 256); },
        [](App& a) { favCommand120(a, 300, {}); },
    };
    for (const auto& run : refused) {
        // A fresh fixture for each write, so no flag carries over from the one before.
        FavCommandFixture f;
        f.s.CmdDone = f.s.FrameOK = true;
        run(f.app);
        EXPECT_TRUE(f.port.written.isEmpty());
        EXPECT_FALSE(f.s.CmdDone);
        EXPECT_FALSE(f.s.FrameOK);
    }
}

TEST(FavSystemParameters, WorkedExampleFrame) {
    FavCommandFixture f;
    f.s.CmdDone = true;
    favCommand103(f.app);
    ASSERT_EQ(f.port.written.size(), 1);
    // No data, so 12 bytes: after AA come IdKasa 01, VerzDrz 0x11 = 17, address 00 00 00, SEQ 01,
    // command 0x67 = 103 and length 00.
    EXPECT_EQ(f.port.written[0].toHex(' '), "aa 01 11 00 00 00 01 67 00 24 dc 0d");
    EXPECT_FALSE(f.s.CmdDone);
}

TEST(FavTaxRateWrite, PausesAfterEachRequest) {
    FavCommandFixture f;
    f.s.taxRates = {17.0, 8.0, 0.0, kTaxRateUnset};
    favCommand108(f.app);
    // One pause per rate frame, unset included, each 100 ms without processing events.
    ASSERT_EQ(f.clock.waits().size(), 4);
    for (const auto& w : f.clock.waits()) {
        EXPECT_FALSE(w.processing);
        EXPECT_EQ(w.ms, 100);
    }
}

TEST(FavWriteRequests, BrokenIbsaStoreSendsNothing) {
    FavCommandFixture f;
    // A store without a valid line stops both writes before sending, and each shows a message box.
    f.folder.write(QString::fromLatin1(kIbsaStore), "not a store line\r\n");
    f.s.article = CurrentArticle{1, "A", "", 1, 0, 1.0};
    f.s.FrameOK = true;
    favCommand116(f.app);
    favCommand41(f.app);
    EXPECT_TRUE(f.port.written.isEmpty());
    EXPECT_EQ(f.ui.messages.size(), 2);
    EXPECT_FALSE(f.s.FrameOK);
}

TEST(FavWriteRequests, MissingIbsaStoreSendsNoSuffix) {
    FavCommandFixture f;
    // Without a store file the request is still sent, and its length byte is 0.
    QFile::remove(f.folder.file(QString::fromLatin1(kIbsaStore)));
    favCommand41(f.app);
    ASSERT_EQ(f.port.written.size(), 1);
    EXPECT_EQ(quint8(f.port.written[0][8]), 0);
}

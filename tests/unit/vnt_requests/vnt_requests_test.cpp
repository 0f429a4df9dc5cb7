// The VNT requests: whole frames on the wire, labels, refusals, CmdDone
// clearing and the side effects on the current entries.
#include <gtest/gtest.h>

#include <functional>

#include "shell/session.h"
#include "stores/protected_store.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_requests.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// A request frame written out from the frame layout, independent of the
// link's own builder: SOH, LEN, SEQ, CMD, data, 0x05, BCC, ETX.
QByteArray requestFrame(int seq, int command, const QByteArray& data) {
    // LEN is 0x20 plus the count of LEN, SEQ, CMD, the 0x05 and the data bytes, so a request with
    // no data has LEN 0x24.
    QByteArray covered;
    covered += char(0x20 + 4 + data.size());
    covered += char(seq);
    covered += char(command);
    covered += data;
    covered += char(0x05);
    // BCC is the sum of the bytes from LEN through 0x05, kept to 16 bits and sent as four nibbles,
    // each added to 0x30. For command 74 with SEQ 0x20: 0x24 + 0x20 + 0x4A + 0x05 = 0x93, which is
    // sent as 30 30 39 33.
    unsigned sum = 0;
    for (char c : covered) sum += static_cast<unsigned char>(c);
    sum &= 0xFFFF;
    QByteArray bcc;
    // Shifts of 12, 8, 4 and 0 send the highest nibble first.
    for (int shift = 12; shift >= 0; shift -= 4) bcc += char(0x30 + ((sum >> shift) & 0xF));
    return char(0x01) + covered + bcc + char(0x03);
}

// Every case starts from SeqNo 0x1F (so the frame carries 0x20) and CmdDone
// set, so that a refusal can be seen to leave it, and an exchange to clear it
// before the request goes out.
struct RequestFixture : LinkFixture {
    // CmdDone as it stood at each write, filled by the port's onWrite hook, so a test can see it
    // was cleared before the bytes went out.
    QList<bool> cmdDoneAtWrite;
    RequestFixture() {
        s.SeqNo = 0x1F;
        s.CmdDone = true;
        port.onWrite = [this](const QByteArray&, ScriptedSerialPort&) { cmdDoneAtWrite << s.CmdDone; };
    }
};

// One catalogue entry. setup prepares the session and send makes the call. command, data and label
// then give the frame expected on the wire, or for a refusal the one Memo2 line expected.
struct Case {
    const char* name;
    std::function<void(Session&)> setup;
    std::function<void(App&)> send;
    int command;           // 0: refused, nothing may be sent
    QByteArray data;       // the data bytes of the frame
    QString label;         // CmdLabel; for a refusal, the Memo2 line (empty: none)
};

void noSetup(Session&) {}

const QByteArray kLogo = [] {
    QByteArray b;
    for (int i = 0; i < 8192; ++i) b += char(i * 7);
    return b;
}();

// The base article for the 107 P cases; most of them change one or two fields after calling it.
void article(Session& s) {
    s.article.number = 5;
    s.article.taxIndex = 1;
    s.article.price = 12.5;
    s.article.name = QStringLiteral("Mlijeko");
    s.article.barCode = QStringLiteral("  000123 ");
    s.article.group = 3;
}

// The number in four figures, the price with two decimals, the name, a newline, the bar code
// without its spaces and leading zeros, the group in two figures, and a fixed tail. A blank or
// all-zero bar code travels as 0.
const QByteArray kArticleTail = "0005,12.50,Mlijeko\n123,03,1,999999.999";

const Case kCases[] = {
    {"61 date and time", noSetup, [](App& a) { vnt61WriteDateTime(a, QStringLiteral("05-03-24 14:22:01")); },
     61, "05-03-24 14:22:01", QStringLiteral(" UPIS DATUMA I VREMENA ")},
    {"62", noSetup, vnt62ReadDateTime, 62, {}, QStringLiteral(" CITANJE DATUMA I VREMRNA ")},
    {"63", noSetup, vnt63ShowDateTime, 63, {}, QString()},
    {"64", noSetup, vnt64ReadLastFiscalRecord, 64, {}, QStringLiteral(" CITANJE POSLJEDNJEG FISKALNOG ZAPISA ")},
    {"68", noSetup, vnt68ReadFreeFiscalRecords, 68, {}, QString()},
    {"71", noSetup, vnt71PrintDiagnostics, 71, {}, QStringLiteral(" STAMPANJE DIJAGNOSTICKIH INFORMACIJA ")},
    {"74", noSetup, vnt74ReadStatus, 74, {}, QStringLiteral(" CITANJE STATUSA UREDJAJA ")},
    {"90", noSetup, [](App& a) { vnt90ReadDiagnostics(a); }, 90, "1",
     QStringLiteral(" CITANJE DIJAGNOSTICKIH INFORMACIJA ")},
    {"96 unset rates", [](Session& s) { s.taxRates = {17, 65535, 65535, 65535}; }, vnt96WriteTaxRates, 96,
     "17,-1,-1,-1", QStringLiteral(" UPIS PORESKIH STOPA ")},
    {"96 zero and fractions", [](Session& s) { s.taxRates = {17, 65535.0005, 0, 7.5}; }, vnt96WriteTaxRates, 96,
     "17,-1,0,7.5", QStringLiteral(" UPIS PORESKIH STOPA ")},
    {"97", noSetup, vnt97ReadTaxRates, 97, {}, QStringLiteral(" CITANJE PORESKIH STOPA ")},
    {"99", noSetup, vnt99ReadIboIpo, 99, {}, QStringLiteral(" CITANJE IBO,IPO ")},
    {"101 password", [](Session& s) { s.op = {7, {}, 1234567}; },
     [](App& a) { vnt101WriteOperatorPassword(a, 42); }, 101, "0007,234567,42",
     QStringLiteral(" UNOS NOVE LOZINKE OPERATERA ")},
    {"102 name cut to 18", [](Session& s) { s.op = {12345, QStringLiteral("Operater sa dugim imenom"), 5}; },
     vnt102WriteOperatorName, 102, "2345,000005,Operater sa dugim ",
     QStringLiteral(" UPIS NAZIVA OPERATERA BROJ 12345")},
    {"107 R 7", noSetup, [](App& a) { vnt107ReadArticle(a, 7); }, 107, "R0007",
     QStringLiteral("_R, CITANJE ARTIKLA, SIFRA=7")},
    {"107 R 12345", noSetup, [](App& a) { vnt107ReadArticle(a, 12345); }, 107, "R2345",
     QStringLiteral("_R, CITANJE ARTIKLA, SIFRA=12345")},
    {"107 P", article, vnt107WriteArticle, 107, "P\xC5" + kArticleTail,
     QStringLiteral("_P, UPIS ARTIKLA, SIFRA=5")},
    {"107 P empty bar code", [](Session& s) { article(s); s.article.barCode = QStringLiteral("   "); },
     vnt107WriteArticle, 107, "P\xC5" "0005,12.50,Mlijeko\n0,03,1,999999.999",
     QStringLiteral("_P, UPIS ARTIKLA, SIFRA=5")},
    {"107 P bar code 0000", [](Session& s) { article(s); s.article.barCode = QStringLiteral("0000"); },
     vnt107WriteArticle, 107, "P\xC5" "0005,12.50,Mlijeko\n0,03,1,999999.999",
     QStringLiteral("_P, UPIS ARTIKLA, SIFRA=5")},
    {"107 P long name, long bar code, tax K, group 123",
     [](Session& s) {
         // Over-long values: the 19-character name loses its last character, and the bar code
         // keeps 11 characters once its leading zeros go. Group 123 travels as its last two
         // figures, 23, and 0.005 is rounded to 0.01.
         article(s);
         s.article.name = QStringLiteral("Mlijeko trajno 2.8%");  // 19 characters
         s.article.barCode = QStringLiteral("00123456789012345");
         s.article.taxIndex = 3;
         s.article.group = 123;
         s.article.price = 0.005;
     },
     vnt107WriteArticle, 107, "P\xCA" "0005,0.01,Mlijeko trajno 2.8\n12345678901,23,1,999999.999",
     QStringLiteral("_P, UPIS ARTIKLA, SIFRA=5")},
    {"107 P national letter, FontCharset 238",
     [](Session& s) { article(s); s.article.name = QStringLiteral("Čaj"); s.FontCharset = 238; s.article.taxIndex = 0; },
     vnt107WriteArticle, 107, "P\xC0" "0005,12.50,\x84" "aj\n123,03,1,999999.999",
     QStringLiteral("_P, UPIS ARTIKLA, SIFRA=5")},
    {"107 P national letter, FontCharset 1",
     [](Session& s) { article(s); s.article.name = QStringLiteral("čaj"); s.article.taxIndex = 2; },
     vnt107WriteArticle, 107, "P\xA3" "0005,12.50,\xE8" "aj\n123,03,1,999999.999",
     QStringLiteral("_P, UPIS ARTIKLA, SIFRA=5")},
    {"107 P tax index without a letter", [](Session& s) { article(s); s.article.taxIndex = 4; },
     vnt107WriteArticle, 0, {}, QStringLiteral("Broj odjeljenja ili sifra poreske stope izvan dopustenog opsega")},
    {"107 D", noSetup, [](App& a) { vnt107DeleteArticle(a, 12345); }, 107, "D12345",
     QStringLiteral("_D, BRISANJE ARTIKLA, SIFRA=12345")},
    {"107 F", noSetup, [](App& a) { vnt107FindFirstArticle(a); }, 107, QByteArray("F\0", 2),
     QStringLiteral(" PRONADJI PRVI ARTIKL ")},
    {"107 N", noSetup, vnt107FindNextArticle, 107, "N", QStringLiteral(" PRONADJI NAREDNI ARTIKL ")},
    {"112 operator 1", noSetup, [](App& a) { vnt112ReadOperator(a, 1); }, 112, "01",
     QStringLiteral(" CITANJE PODATAKA O OPERATERU BROJ 1 ")},
    {"112 operator 20", noSetup, [](App& a) { vnt112ReadOperator(a, 20); }, 112, "20",
     QStringLiteral(" CITANJE PODATAKA O OPERATERU BROJ 20 ")},
    {"112 operator 0", noSetup, [](App& a) { vnt112ReadOperator(a, 0); }, 0, {},
     QStringLiteral("Nepravilna komanda 112!\r\n")},
    {"112 operator 21", noSetup, [](App& a) { vnt112ReadOperator(a, 21); }, 0, {},
     QStringLiteral("Nepravilna komanda 112!\r\n")},
    {"115 line 2 of a 32-dot logo", [](Session& s) { s.vnt.LogoWidth = 32; },
     [](App& a) { vnt115WriteLogoLine(a, 2, kLogo, 1); }, 115, "2," + kLogo.mid(9, 4).toHex().toUpper(),
     QStringLiteral(" UPIS LINIJE LOGA BROJ 2 ")},
    {"115 widest line that fits (344 dots)", [](Session& s) { s.vnt.LogoWidth = 344; },
     [](App& a) { vnt115WriteLogoLine(a, 100, kLogo, 0); }, 115, "100," + kLogo.mid(100 * 43, 43).toHex().toUpper(),
     QStringLiteral(" UPIS LINIJE LOGA BROJ 100 ")},
    {"115 line of 352 dots", [](Session& s) { s.vnt.LogoWidth = 352; },
     [](App& a) { vnt115WriteLogoLine(a, 0, kLogo, 0); }, 0, {},
     QStringLiteral("Linija loga broj 0 ne stane u jednu komandu 115 (sirina loga 352 tacaka)!\r\n")},
    {"115 line past the picture", [](Session& s) { s.vnt.LogoWidth = 64; },
     [](App& a) { vnt115WriteLogoLine(a, 1024, kLogo, 0); }, 0, {},
     QStringLiteral("Linija loga broj 1024 je izvan slike loga, nije poslana!\r\n")},
    {"128", noSetup, vnt128ReadConstants, 128, {}, QStringLiteral(" CITANJE KONSTANTI ")},
    {"131 R", noSetup, [](App& a) { vnt131ReadDepartment(a, 7); }, 131, "R07", QStringLiteral(" CITANJE ODJELJENJA 7")},
    {"131 P",
     [](Session& s) {
         // The department number comes from s.article.group and is sent as 04. The name is cut to
         // 18 characters, and the tax letter J travels as the same byte that tax index 2 gives an
         // article.
         s.article.group = 4;
         s.department.name = QStringLiteral("Mlijecni proizvodi i sirevi");
         s.department.taxLetter = QStringLiteral("J");
     },
     [](App& a) { vnt131WriteDepartment(a); }, 131, "P04,Mlijecni proizvodi\n\xA3,0.00,0000",
     QStringLiteral(" UPIS PODATAKA O ODJELJENJE BROJ 4 ")},
    {"131 P without a tax letter", [](Session& s) { s.article.group = 4; s.department.taxLetter.clear(); },
     [](App& a) { vnt131WriteDepartment(a); }, 0, {},
     QStringLiteral("Broj odjeljenja ili sifra poreske stope izvan dopustenog opsega")},
    {"149 R line 40", noSetup, [](App& a) { vnt149ReadTextLine(a, 40); }, 149, "R40",
     QStringLiteral(" CITANJE TEKST LINIJE 1 ")},
    {"149 R line 47", noSetup, [](App& a) { vnt149ReadTextLine(a, 47); }, 149, "R47",
     QStringLiteral(" CITANJE TEKST LINIJE 8 ")},
    {"149 R line 60", noSetup, [](App& a) { vnt149ReadTextLine(a, 60); }, 149, "R60",
     QStringLiteral(" CITANJE TEKST LINIJE 21 ")},
    {"149 R line 64", noSetup, [](App& a) { vnt149ReadTextLine(a, 64); }, 149, "R64",
     QStringLiteral(" CITANJE TEKST LINIJE 25 ")},
    {"149 R line 600", noSetup, [](App& a) { vnt149ReadTextLine(a, 600); }, 149, "R600",
     QStringLiteral(" CITANJE TEKST LINIJE 561 ")},
    {"149 R line 609", noSetup, [](App& a) { vnt149ReadTextLine(a, 609); }, 149, "R609",
     QStringLiteral(" CITANJE TEKST LINIJE 570 ")},
    {"149 R line 39", noSetup, [](App& a) { vnt149ReadTextLine(a, 39); }, 0, {}, QStringLiteral("Neispravan Redni broj ")},
    {"149 R line 48", noSetup, [](App& a) { vnt149ReadTextLine(a, 48); }, 0, {}, QStringLiteral("Neispravan Redni broj ")},
    {"149 R line 65", noSetup, [](App& a) { vnt149ReadTextLine(a, 65); }, 0, {}, QStringLiteral("Neispravan Redni broj ")},
    {"149 R line 610", noSetup, [](App& a) { vnt149ReadTextLine(a, 610); }, 0, {}, QStringLiteral("Neispravan Redni broj ")},
    {"149 P empty text", noSetup, [](App& a) { vnt149WriteTextLine(a, 41, {}); }, 149, "P41,          ",
     QStringLiteral(" UPIS TEKST LINIJE 2 ")},
    {"149 P national letters", [](Session& s) { s.FontCharset = 238; },
     [](App& a) { vnt149WriteTextLine(a, 600, QStringLiteral("Šećer")); }, 149, "P600,\x86" "e\x92" "er",
     QStringLiteral(" UPIS TEKST LINIJE 561 ")},
    {"149 P line 48", noSetup, [](App& a) { vnt149WriteTextLine(a, 48, QStringLiteral("x")); }, 0, {},
     QStringLiteral("Neispravan Redni broj ")},
    {"150 R 1", noSetup, [](App& a) { vnt150ReadParameter(a, 1); }, 150, "R1",
     QStringLiteral(" CITANJE SISTEMSKIH PARAMETARA ")},
    {"150 R 42", noSetup, [](App& a) { vnt150ReadParameter(a, 42); }, 150, "R42",
     QStringLiteral(" CITANJE SISTEMSKIH PARAMETARA ")},
    {"150 R 0", noSetup, [](App& a) { vnt150ReadParameter(a, 0); }, 0, {},
     QStringLiteral("Neispravan Redni broj parametra")},
    {"150 R 43", noSetup, [](App& a) { vnt150ReadParameter(a, 43); }, 0, {},
     QStringLiteral("Neispravan Redni broj parametra")},
    {"150 P", noSetup, [](App& a) { vnt150WriteParameter(a, 27, QStringLiteral("144")); }, 150, "P27,144",
     QStringLiteral(" UPIS SISTEMSKIH PARAMETARA ")},
    {"150 P 43", noSetup, [](App& a) { vnt150WriteParameter(a, 43, QStringLiteral("1")); }, 0, {},
     QStringLiteral("Neispravan Redni broj parametra")},
    {"152 P", [](Session& s) { s.FontCharset = 238; },
     [](App& a) {
         // The IBK is trimmed to its 13 figures. The name is cut to 18 characters, with its
         // letters mapped under FontCharset 238. The fields are separated by tabs, the empty last
         // one included.
         vnt152WriteCustomer(a, 9, QStringLiteral(" 4200000000001 "), QStringLiteral("Trgovina Čačak d.o.o. Sarajevo"),
                             QStringLiteral("Sarajevo"), QStringLiteral("Titova 1"), QString());
     },
     152, "P4200000000001\tTrgovina \x84" "a\x94" "ak d.o\tSarajevo\tTitova 1\t\t ",
     QStringLiteral("_P UPIS PODATAKA O KUPCU, SIFRA= 9 ")},
    {"152 P IBK of 12", noSetup,
     [](App& a) { vnt152WriteCustomer(a, 9, QStringLiteral("420000000000"), {}, {}, {}, {}); }, 0, {},
     QStringLiteral("Neispravan IBK broj kupca!")},
    {"152 D", noSetup, [](App& a) { vnt152DeleteCustomer(a, QStringLiteral("  4200000000001")); }, 152,
     "D4200000000001", QStringLiteral("_D BRISANJE PODATAKA O KUPCU, IBK=   4200000000001 ")},
    {"152 D IBK of 12", noSetup, [](App& a) { vnt152DeleteCustomer(a, QStringLiteral("420000000000 ")); }, 0, {},
     QStringLiteral("Neispravan IBK broj kupca!")},
    {"152 R", noSetup, [](App& a) { vnt152ReadCustomer(a, QStringLiteral("4200000000001 ")); }, 152,
     "R4200000000001", QStringLiteral("_R CITANJE PODATAKA O KUPCU,IBK=4200000000001  ")},
    {"152 R IBK of 12", noSetup, [](App& a) { vnt152ReadCustomer(a, QStringLiteral("420000000000")); }, 0, {},
     QStringLiteral("Neispravan IBK broj kupca!")},
    {"152 F 0", noSetup, [](App& a) { vnt152FindFirstCustomer(a, 0); }, 152, QByteArray("F\0", 2),
     QStringLiteral("_F PRONADJI PRVOG KUPCA ")},
    {"152 F 1", noSetup, [](App& a) { vnt152FindFirstCustomer(a, 1); }, 152, "F\x01",
     QStringLiteral("_F PRONADJI PRVOG KUPCA ")},
    {"152 F 2", noSetup, [](App& a) { vnt152FindFirstCustomer(a, 2); }, 0, {}, QString()},
    {"152 N", noSetup, vnt152FindNextCustomer, 152, "N", QStringLiteral("_N PRONADJI NAREDNOG KUPCA ")},
    {"160 F 0x1A20", noSetup, [](App& a) { vnt160ReadMemory(a, 'F', 0x1A20); }, 160, "F1A20", QString()},
    {"160 M 0x20", noSetup, [](App& a) { vnt160ReadMemory(a, 'M', 0x20); }, 160, "M20", QString()},
    // Leading zeros go in pairs, so the address keeps whole bytes: 0x12345 travels as 012345.
    {"160 P 0x12345", noSetup, [](App& a) { vnt160ReadMemory(a, 'P', 0x12345); }, 160, "P012345", QString()},
    {"160 X 0", noSetup, [](App& a) { vnt160ReadMemory(a, 'X', 0); }, 160, "X00", QString()},
    {"160 F 4096", noSetup, [](App& a) { vnt160ReadMemory(a, 'F', 4096); }, 160, "F1000", QString()},
    {"160 F 0xFFFFFFFF", noSetup, [](App& a) { vnt160ReadMemory(a, 'F', 0xFFFFFFFF); }, 160, "FFFFFFFFF", QString()},
    {"160 Q", noSetup, [](App& a) { vnt160ReadMemory(a, 'Q', 0x20); }, 0, {},
     QStringLiteral("Neispravan parametar Option za komandu 160!")},
    {"163 16 figures", noSetup, [](App& a) { vnt163IbsaLogon(a, QStringLiteral("1234567890123456")); }, 163,
     "1234567890123456", QStringLiteral(" LOGOVANJE SA IBSA ")},
    {"163 15 figures", noSetup, [](App& a) { vnt163IbsaLogon(a, QStringLiteral("123456789012345")); }, 0, {},
     QString()},
    {"166", noSetup, vnt166PrintParameters, 166, {}, QStringLiteral(" STAMPANJE SISTEMSKIH PARAMETARA ")},
};

}  // namespace

// With no data, the whole frame is ten bytes: SOH, LEN, SEQ, CMD, 0x05, the four BCC digits and
// ETX.
TEST(VntRequests, WorkedExampleOf74ByteForByte) {
    RequestFixture f;
    vnt74ReadStatus(f.app);
    ASSERT_EQ(f.port.written.size(), 1);
    EXPECT_EQ(f.port.written[0].toHex(' '), "01 24 20 4a 05 30 30 39 33 03");
}

// Each case runs in a fresh fixture. A refusal must leave the port unopened, SeqNo at 0x1F,
// CmdDone still set, and only its expected Memo2 line. A sent request must match the independently
// built frame, carry the expected CmdLabel, and stay within 101 bytes, or 201 bytes for command
// 152.
TEST(VntRequests, CatalogueFramesLabelsAndRefusals) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RequestFixture f;
        c.setup(f.s);
        const QByteArray& data = c.data;
        const QString& label = c.label;
        c.send(f.app);
        if (c.command == 0) {
            EXPECT_TRUE(f.port.written.isEmpty());
            EXPECT_EQ(f.port.opens, 0);
            EXPECT_EQ(f.s.SeqNo, 0x1F);
            EXPECT_TRUE(f.s.CmdDone);
            EXPECT_EQ(f.ui.eventsOf(QStringLiteral("memo2")),
                      label.isEmpty() ? QStringList{} : QStringList{label});
            continue;
        }
        ASSERT_EQ(f.port.written.size(), 1);
        EXPECT_EQ(f.port.written[0].toHex(' ').toStdString(),
                  requestFrame(0x20, c.command, data).toHex(' ').toStdString());
        EXPECT_LE(f.port.written[0].size(), c.command == 152 ? 201 : 101);
        EXPECT_EQ(f.s.CmdLabel, label);
        // Every exchange starts without the outcome of the one before.
        ASSERT_EQ(f.cmdDoneAtWrite.size(), 1);
        EXPECT_FALSE(f.cmdDoneAtWrite[0]);
    }
}

// After the write, the article keeps the name and bar code as they travelled: the 25-character
// name cut to 18, and the bar code stripped to 123, or to 0 when blank or all zeros.
TEST(VntRequests, ArticleWriteKeepsTheTravellingNameAndBarCode) {
    const struct {
        int fontCharset;
        QString name, barCode, keptName, keptBarCode;
    } cases[] = {
        {1, QStringLiteral("Mlijeko"), QStringLiteral("  000123 "), QStringLiteral("Mlijeko"), QStringLiteral("123")},
        {1, QStringLiteral("Jogurt voćni 0.5 kg extra"), QString(), QStringLiteral("Jogurt voćni 0.5 k"),
         QStringLiteral("0")},
        // The device's letter codes read back through code page 1250.
        {238, QStringLiteral("čaj"), QStringLiteral("0000"), QStringLiteral("\u201Daj"),  // 0x94 as code page 1250 reads it
         QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        RequestFixture f;
        article(f.s);
        f.s.FontCharset = c.fontCharset;
        f.s.article.name = c.name;
        f.s.article.barCode = c.barCode;
        vnt107WriteArticle(f.app);
        EXPECT_EQ(f.s.article.name, c.keptName);
        EXPECT_EQ(f.s.article.barCode, c.keptBarCode);
    }
}

// The optional last argument fills the four-figure field after the price, so 12 travels as 0012.
// The session keeps the name cut to 18 characters.
TEST(VntRequests, DepartmentWriteKeepsTheCutName) {
    RequestFixture f;
    f.s.department.name = QStringLiteral("Mlijecni proizvodi i sirevi");
    f.s.department.taxLetter = QStringLiteral("A");
    vnt131WriteDepartment(f.app, 12);
    EXPECT_EQ(f.s.department.name, QStringLiteral("Mlijecni proizvodi"));
    ASSERT_EQ(f.port.written.size(), 1);
    EXPECT_TRUE(f.port.written[0].contains(",0.00,0012"));
}

// A refused request leaves the kept operator alone. A sent one stores the new number and empties
// the name, which the 112 answer then fills.
TEST(VntRequests, OperatorReadKeepsTheNumberAndClearsTheKeptName) {
    RequestFixture f;
    f.s.vnt.operatorNo = 3;
    f.s.vnt.operatorName = QStringLiteral("Ana");
    vnt112ReadOperator(f.app, 21);  // refused: nothing kept changes
    EXPECT_EQ(f.s.vnt.operatorNo, 3);
    EXPECT_EQ(f.s.vnt.operatorName, QStringLiteral("Ana"));
    vnt112ReadOperator(f.app, 9);
    EXPECT_EQ(f.s.vnt.operatorNo, 9);
    EXPECT_TRUE(f.s.vnt.operatorName.isEmpty());
}

// Called without a number, the logon reads it from the IBSA store. With no store, nothing is sent
// and Memo2 stays silent.
TEST(VntRequests, IbsaLogonTakesTheNumberFromItsStore) {
    RequestFixture f;
    vnt163IbsaLogon(f.app);  // no store yet: no number, nothing sent, nothing said
    EXPECT_TRUE(f.port.written.isEmpty());
    EXPECT_TRUE(f.ui.eventsOf(QStringLiteral("memo2")).isEmpty());

    ASSERT_TRUE(WriteIbsaStore(f.app, QStringLiteral("9876543210123456")));
    vnt163IbsaLogon(f.app);
    ASSERT_EQ(f.port.written.size(), 1);
    EXPECT_EQ(f.port.written[0], requestFrame(0x20, 163, "9876543210123456"));

    // A damaged store: its decoder's text, and nothing sent.
    f.folder.write(QString::fromLatin1(kIbsaStore), "@@not base64@@\r\n");
    // Events are cleared so that the single Memo2 line counted below belongs to the damaged-store
    // call. The written count staying at one shows that no second frame went out.
    f.ui.events.clear();
    vnt163IbsaLogon(f.app);
    EXPECT_EQ(f.port.written.size(), 1);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("memo2")).size(), 1);
}

TEST(VntRequests, OversizedTextsAreRefusedWhole) {
    // A caller's text that would not fit one request frame goes nowhere,
    // rather than cut or into an oversized frame.
    RequestFixture f;
    // The data is "P5," plus the text. Ninety nines make 93 data bytes, so the request gets one
    // Memo2 line and nothing is sent. Eighty-eight make 91, which with the ten framing bytes
    // reaches the 101-byte limit exactly.
    vnt150WriteParameter(f.app, 5, QString(90, u'9'));
    EXPECT_TRUE(f.port.written.isEmpty());
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("memo2")),
              QStringList{QStringLiteral("Komanda 150 nije poslana: podaci su predugi za jedan zahtjev!\r\n")});
    vnt150WriteParameter(f.app, 5, QString(88, u'9'));  // 91 data bytes: the most that fits
    ASSERT_EQ(f.port.written.size(), 1);
    EXPECT_EQ(f.port.written[0].size(), 101);
}

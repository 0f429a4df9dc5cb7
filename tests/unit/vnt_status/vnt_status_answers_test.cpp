// The VNT status and device-information answers, driven through a whole
// exchange: request, a scripted device answer, the link's check and routing,
// and the parser's report.
#include <gtest/gtest.h>

#include "link/vnt_link.h"
#include "shell/session.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_requests.h"
#include "vnt/vnt_status_answers.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Status bytes appended to each scripted answer. All six are 0x80, so bit 5 is clear in the first
// and fifth bytes, which the status test below reads as no error.
const QByteArray kExecuted = bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
// The first byte sets bit 5 (0xA0) and the fourth byte is 0x85. The parsers answer this status
// with the "nije izvrsena" line.
const QByteArray kNotExecuted = bytes({0xA0, 0x80, 0x80, 0x85, 0x80, 0x80});

// The VNT status parsers are installed on the fixture's link, so each request that a vnt… call
// writes through app is answered by the port and routed to these parsers.
struct StatusFixture : LinkFixture {
    StatusFixture() { installVntStatusParsers(link); }

    // The device answers the next request with `data` and `status`.
    void answerWith(const QByteArray& data, const QByteArray& status = kExecuted) {
        // Each write replaces no earlier script but is answered from the one set by the latest
        // answerWith. data and status are captured by value, so they outlive the call. The answer
        // is built from the request's bytes at offsets 2 and 3, so it follows the request it
        // answers.
        port.onWrite = [data, status](const QByteArray& req, ScriptedSerialPort& p) {
            p.queue(vntAnswer(uchar(req[2]), uchar(req[3]), data, status));
        };
    }
    // Lines the fake UI recorded under each event name. Tests that reuse one fixture clear
    // ui.events between exchanges, so each check sees only the latest exchange.
    QStringList memo2() const { return ui.eventsOf(QStringLiteral("memo2")); }
    QStringList balloons() const { return ui.eventsOf(QStringLiteral("balloon")); }
};

// The line a parser adds after the status line when an answer carries no data;
// EmptyAnswersPerCommonTable lists which commands add it.
const QString kNoData = QStringLiteral("Nema podataka-ponovi upit!");

}  // namespace

// The six data bytes appear as hex after "$" and are kept in StatusHex. ErrNumberFD=12 is the low
// seven bits of the fourth byte 0x8C, counted because the fifth byte 0xA0 has bit 5 set.
TEST(VntStatusAnswers, StatusAnswerMustShow) {
    StatusFixture f;
    f.answerWith(bytes({0x80, 0x80, 0x80, 0x8C, 0xA0, 0x80}));
    vnt74ReadStatus(f.app);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("MorlaStatus=$8080808CA080 ;  ErrNumberFD=12\r\n")});
    EXPECT_EQ(f.s.StatusHex, QStringLiteral("8080808CA080"));
    EXPECT_TRUE(f.s.CmdDone);
}

// The error number is the fourth byte with its top bit dropped: 0x8C gives 12, and 0xFF gives 127
// when the first byte is 0xA0. Only an answer of exactly six bytes is read; five or seven give the
// connection message and leave CmdDone false.
TEST(VntStatusAnswers, StatusErrorNumberAndLength) {
    const struct {
        QByteArray data;
        QString line;
        bool done;
    } cases[] = {
        // Bit 5 clear in T0 and T4: no error whatever T3 holds.
        {bytes({0x80, 0x80, 0x80, 0x8C, 0x80, 0x80}), QStringLiteral("MorlaStatus=$8080808C8080 ;  ErrNumberFD=0\r\n"), true},
        {bytes({0xA0, 0x80, 0x80, 0xFF, 0x80, 0x80}), QStringLiteral("MorlaStatus=$A08080FF8080 ;  ErrNumberFD=127\r\n"), true},
        {bytes({0x80, 0x80, 0x80, 0x8C, 0xA0}), QStringLiteral("Status se ne moze procitati-provjerite konekciju!\r\n"), false},
        {bytes({0x80, 0x80, 0x80, 0x8C, 0xA0, 0x80, 0x80}), QStringLiteral("Status se ne moze procitati-provjerite konekciju!\r\n"), false},
    };
    // A fresh fixture per case, so no session state carries from one case to the next.
    for (const auto& c : cases) {
        StatusFixture f;
        f.answerWith(c.data);
        vnt74ReadStatus(f.app);
        // The data's hex is the failure trace, naming the case that broke.
        EXPECT_EQ(f.memo2(), QStringList{c.line}) << c.data.toHex().constData();
        EXPECT_EQ(f.s.CmdDone, c.done);
    }
}

// The data text is copied unchanged into AnswerText and echoed on the second memo line.
TEST(VntStatusAnswers, DateAndTime) {
    StatusFixture f;
    f.answerWith("24-05-08 10:15:00");
    vnt62ReadDateTime(f.app);
    EXPECT_EQ(f.s.AnswerText, QStringLiteral("24-05-08 10:15:00"));
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Funkcija 62- CITANJE DATUMA I VREMRNA  uspjesno izvrsena\r\n"
                                                    "Datum i vrijeme = 24-05-08 10:15:00\r\n")});
    EXPECT_TRUE(f.s.CmdDone);

    // No data, not executed: the status line, then the parser's own line.
    f.ui.events.clear();
    f.answerWith({}, kNotExecuted);
    vnt62ReadDateTime(f.app);
    const QStringList memo = f.memo2();
    ASSERT_EQ(memo.size(), 2);
    EXPECT_TRUE(memo[0].startsWith(QStringLiteral("Funkcija 62 CITANJE DATUMA I VREMRNA  nije izvrsena ")));
    EXPECT_EQ(memo[1], kNoData);
    EXPECT_TRUE(f.s.AnswerText.isEmpty());
    EXPECT_FALSE(f.s.CmdDone);
}

// The four header bytes plus 96 data bytes put the end mark at offset 100. The window of 100
// covers offsets 0 to 99, so the frame counts as lacking its end, and function 62 reports it as a
// bad message.
TEST(VntStatusAnswers, AnswerLongerThanItsWindowCountsAsIncomplete) {
    StatusFixture f;
    f.answerWith(QByteArray(96, '1'));  // the 0x04 lands at offset 100: outside the window
    vnt62ReadDateTime(f.app);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Neispravna poruka za funkciju 62")});
    EXPECT_TRUE(f.s.AnswerText.isEmpty());
    EXPECT_FALSE(f.s.CmdDone);

    f.ui.events.clear();
    // 4 + 95 puts the end mark at offset 99, the window's last byte, so the whole text is taken.
    f.answerWith(QByteArray(95, '1'));  // the last that fits
    vnt62ReadDateTime(f.app);
    EXPECT_EQ(f.s.AnswerText, QString(95, u'1'));
    EXPECT_TRUE(f.s.CmdDone);
}

// Eleven comma-separated fields: the record number, an unshown second field, four rates, four
// refunds and a date. Amounts are hundredths: 123456 shows as 1,234.56, -250 as -2.50 and 1 as
// 0.01. The date 150508 reads as day 15, month 05, year 2008.
TEST(VntStatusAnswers, LastFiscalRecord) {
    StatusFixture f;
    f.answerWith("1523,7,123456,0,150,99,-250,0,0,1,150508");
    vnt64ReadLastFiscalRecord(f.app);
    EXPECT_EQ(f.memo2(),
              QStringList{QStringLiteral(
                  "  Funkcija 64- CITANJE - CITANJE POSLJEDNJEG FISKALNOG ZAPISA  izvrsena uspjesno!\r\n"
                  " Broj posljednjeg fiskalnog zapisa 1523\r\n"
                  " Poreska stopa A  1,234.56\r\n"
                  " Poreska stopa E  0.00\r\n"
                  " Poreska stopa J  1.50\r\n"
                  " Poreska stopa K  0.99\r\n"
                  " Povrat poreska stopa A  -2.50\r\n"
                  " Povrat poreska stopa E  0.00\r\n"
                  " Povrat poreska stopa J  0.00\r\n"
                  " Povrat poreska stopa K  0.01\r\n"
                  " Datum posljednjeg fiskalnog zapisa =15-05-2008\r\n")});
    EXPECT_TRUE(f.s.CmdDone);

    f.ui.events.clear();
    // Only a six-figure date is formatted. With five figures the line ends right after "=".
    f.answerWith("1523,7,0,0,0,0,0,0,0,0,15058");  // a five-figure date shows empty
    vnt64ReadLastFiscalRecord(f.app);
    ASSERT_EQ(f.memo2().size(), 1);
    EXPECT_TRUE(f.memo2()[0].endsWith(QStringLiteral(" Datum posljednjeg fiskalnog zapisa =\r\n")));

    f.ui.events.clear();
    // Ten fields, one separator short: the parser neither reports nor completes, and shows no
    // error line either.
    f.answerWith("1523,7,0,0,0,0,0,0,0,150508");  // a separator short: silent
    vnt64ReadLastFiscalRecord(f.app);
    EXPECT_TRUE(f.memo2().isEmpty());
    EXPECT_FALSE(f.s.CmdDone);
}

// A number field that fails to parse throws from the parser, and the link turns it into one error
// balloon. No memo line is shown and CmdDone stays false. An empty field is parsed too and
// rejected ('' case), and "nan" is refused as a real number.
TEST(VntStatusAnswers, NumberFieldsThatAreNoNumbersAreReportedByTheLink) {
    const struct {
        std::function<void(App&)> send;
        QByteArray data;
        QString error;
    } cases[] = {
        {vnt64ReadLastFiscalRecord, "15x3,7,0,0,0,0,0,0,0,0,150508", QStringLiteral("'15x3' is not a valid integer value")},
        {vnt64ReadLastFiscalRecord, "1523,7,0,0,abc,0,0,0,0,0,150508", QStringLiteral("'abc' is not a valid floating point value")},
        {vnt64ReadLastFiscalRecord, "1523,7,0,0,nan,0,0,0,0,0,150508", QStringLiteral("'nan' is not a valid floating point value")},
        {vnt68ReadFreeFiscalRecords, ",1800", QStringLiteral("'' is not a valid integer value")},
        {vnt128ReadConstants, "x,64,", QStringLiteral("'x' is not a valid integer value")},
    };
    for (const auto& c : cases) {
        StatusFixture f;
        f.answerWith(c.data);
        c.send(f.app);
        EXPECT_TRUE(f.memo2().isEmpty()) << c.data.constData();
        EXPECT_EQ(f.balloons(), QStringList{QStringLiteral("Greska!!|Greska comm Komunikacije: ") + c.error});
        EXPECT_FALSE(f.s.CmdDone);
    }
}

// Two fields are needed, but only the first is shown; the 1800 appears nowhere in the report. A
// single field with no comma is dropped silently.
TEST(VntStatusAnswers, FreeFiscalRecords) {
    StatusFixture f;
    f.answerWith("1523,1800");
    vnt68ReadFreeFiscalRecords(f.app);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral(
                             " Funkcija 68-CITANJE BROJA SLOBODNIH FISK. ZAPISA izvrsena uspjesno!\r\n"
                             " Broj slobodnih  fiskalnih zapisa 1523\r\n")});
    EXPECT_TRUE(f.s.CmdDone);

    f.ui.events.clear();
    f.answerWith("1523");
    vnt68ReadFreeFiscalRecords(f.app);
    EXPECT_TRUE(f.memo2().isEmpty());
    EXPECT_FALSE(f.s.CmdDone);
}

TEST(VntStatusAnswers, Diagnostics) {
    StatusFixture f;
    f.answerWith("V2.14 24-05-08 10:15,A1B2,0110,BA,SN00123,FM99887766");
    vnt90ReadDiagnostics(f.app);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral(
                             "Funkcija 90 CITANJE DIJAGNOSTICKIH INFORMACIJA  izvrsena!\r\n"
                             "Verzija softvera =V2.14\r\nDatum =24-05-08\r\nVrijeme =10:15\r\n"
                             "Cek suma =A1B2\r\nSw =0110\r\nDrzava =BA\r\n"
                             "Serijski broj =SN00123\r\nFiskalni broj =FM99887766\r\n")});
    EXPECT_EQ(f.s.vnt.LastSerialNo, QStringLiteral("SN00123"));
    EXPECT_EQ(f.s.vnt.LastFiscalNo, QStringLiteral("FM99887766"));
    EXPECT_TRUE(f.s.CmdDone);

    // A separator missing: nothing shown, nothing done, the values kept
    // from the last complete answer stay.
    StatusFixture g;
    // Preset so the check can tell a kept value from an overwritten one.
    g.s.vnt.LastSerialNo = QStringLiteral("old");
    g.answerWith("V2.14 24-05-08 10:15,A1B2,0110,BA");
    vnt90ReadDiagnostics(g.app);
    EXPECT_TRUE(g.memo2().isEmpty());
    EXPECT_EQ(g.s.vnt.LastSerialNo, QStringLiteral("old"));
    EXPECT_FALSE(g.s.CmdDone);

    // An empty fiscal number is still a complete answer.
    StatusFixture h;
    // The final comma with nothing after it still yields a sixth, empty field, so the answer is
    // complete and LastFiscalNo is set to empty.
    h.answerWith("V2.14 24-05-08 10:15,A1B2,0110,BA,SN00999,");
    vnt90ReadDiagnostics(h.app);
    EXPECT_EQ(h.s.vnt.LastSerialNo, QStringLiteral("SN00999"));
    EXPECT_TRUE(h.s.vnt.LastFiscalNo.isEmpty());
    EXPECT_TRUE(h.s.CmdDone);
}

// Only the first data byte decides the outcome: 'F' fails, 'P' succeeds and any other byte is
// ignored.
TEST(VntStatusAnswers, TaxRateWriteConfirmation) {
    StatusFixture f;
    // Although the status is kExecuted, a one-byte 'F' answer still brings the "nije izvrsena"
    // status line, and then the parser's failure line.
    f.answerWith("F", kExecuted);  // a one-byte F: the status line, then this parser's line
    vnt96WriteTaxRates(f.app);
    QStringList memo = f.memo2();
    ASSERT_EQ(memo.size(), 2);
    EXPECT_TRUE(memo[0].startsWith(QStringLiteral("Funkcija 96 UPIS PORESKIH STOPA  nije izvrsena ")));
    EXPECT_EQ(memo[1], QStringLiteral("Funkcija 96 UPIS PORESKIH STOPA  nije izvrsena!"));
    EXPECT_FALSE(f.s.CmdDone);

    f.ui.events.clear();
    // The success line spells "izvršena" with š, unlike the other parsers' lines.
    f.answerWith("P0");  // longer than a short answer: only the first byte counts
    vnt96WriteTaxRates(f.app);
    EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Funkcija 96 UPIS PORESKIH STOPA  izvršena!")});
    EXPECT_TRUE(f.s.CmdDone);

    f.ui.events.clear();
    // An unknown first byte: no line, not done.
    f.answerWith("X0");
    vnt96WriteTaxRates(f.app);
    EXPECT_TRUE(f.memo2().isEmpty());
    EXPECT_FALSE(f.s.CmdDone);
}

// The third TAB-separated field's single byte selects the trade mode. 0xC2, 0xCC and 0xCE map to
// their own names; any other byte, such as 'A', is shown as MALOPRODAJA and stored as 0xCC.
TEST(VntStatusAnswers, IboIpoAndTradeMode) {
    const struct {
        char mode;
        QString line;
        quint8 tradeMode;
    } cases[] = {
        {'\xC2', QStringLiteral(" Mod rada = VELEPRODAJA"), 0xC2},
        {'\xCC', QStringLiteral(" Mod rada = MALOPRODAJA"), 0xCC},
        {'\xCE', QStringLiteral(" Mod rada = MALOPRODAJA/VELEPRODAJA"), 0xCE},
        {'\x41', QStringLiteral(" Mod rada = MALOPRODAJA"), 0xCC},
    };
    for (const auto& c : cases) {
        StatusFixture f;
        // Cleared first, so the check proves the parser writes the mode in every case, including
        // the fallback.
        f.s.vnt.TradeMode = 0;
        f.answerWith("4200000000001\t120045\t" + QByteArray(1, c.mode));
        vnt99ReadIboIpo(f.app);
        EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Funkcija 99 CITANJE IBO,IPO  brojeva izvrsena!\r\n"
                                                        "IBO broj =4200000000001\r\nIPO broj =120045\r\n") +
                                         c.line + QStringLiteral("\r\n")});
        EXPECT_EQ(f.s.vnt.TradeMode, c.tradeMode);
        EXPECT_EQ(f.s.vnt.LastIbo, QStringLiteral("4200000000001"));
        EXPECT_TRUE(f.s.CmdDone);
    }
    StatusFixture g;
    // With the second TAB missing, nothing is shown and the command is not done. Yet LastIbo on
    // this fresh session is already set, so the IBO is stored before the second separator is
    // checked.
    g.answerWith("4200000000001\t120045");  // the second TAB missing
    vnt99ReadIboIpo(g.app);
    EXPECT_TRUE(g.memo2().isEmpty());
    EXPECT_EQ(g.s.vnt.LastIbo, QStringLiteral("4200000000001"));
    EXPECT_FALSE(g.s.CmdDone);
}

// Twenty-two fields valued 10, 20 … 220, with the first two replaced by the logo width and height.
// The answer must end with a comma after the last field.
TEST(VntStatusAnswers, DeviceConstants) {
    QByteArrayList fields;
    for (int i = 1; i <= 22; ++i) fields << QByteArray::number(i * 10);
    fields[0] = "384";
    fields[1] = "120";
    StatusFixture f;
    f.answerWith(fields.join(',') + ',');
    vnt128ReadConstants(f.app);
    ASSERT_EQ(f.memo2().size(), 1);
    const QStringList lines = f.memo2()[0].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 19);  // head, 17 lines, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral("Funkcija 128- CITANJE KONSTANTI  uspjesno izvrsena"));
    EXPECT_EQ(lines[1], QStringLiteral("Sirina grafickog loga,  tacaka= 384"));
    EXPECT_EQ(lines[2], QStringLiteral("Visina grafickog loga,  linija= 120"));
    EXPECT_EQ(lines[5], QStringLiteral("Simbol za prvu poresku stopu     = 70"));
    EXPECT_EQ(lines[16], QStringLiteral("Broj kasira     = 210"));
    EXPECT_EQ(lines[17], QStringLiteral("Broj karaktera u imenu nacina placanja = 220"));
    EXPECT_EQ(f.s.vnt.LogoWidth, 384);
    EXPECT_EQ(f.s.vnt.LogoHeight, 120);
    EXPECT_TRUE(f.s.CmdDone);

    // 21 fields, no comma after the last: nothing shown, the logo size kept.
    StatusFixture g;
    g.answerWith(fields.mid(0, 21).join(','));
    vnt128ReadConstants(g.app);
    EXPECT_TRUE(g.memo2().isEmpty());
    EXPECT_FALSE(g.s.CmdDone);
    EXPECT_EQ(g.s.vnt.LogoWidth, 384);
    EXPECT_EQ(g.s.vnt.LogoHeight, 120);

    StatusFixture h;
    // 4 + 97 puts the end mark at offset 101, beyond the window. Function 128 reports this with
    // its own shorter wording, without the function number.
    h.answerWith(QByteArray(97, ','));  // past the window: "Neispravna poruka!"
    vnt128ReadConstants(h.app);
    EXPECT_EQ(h.memo2(), QStringList{QStringLiteral("Neispravna poruka!")});
}

// The same answer byte 0x84 is decoded according to s.FontCharset: 238 yields Č, while 1 falls
// back to code page 1250. The decoded text goes both to AnswerText and to the memo line.
TEST(VntStatusAnswers, TextLine) {
    const struct {
        int fontCharset;
        QString text;
    } cases[] = {
        {238, QStringLiteral("Prodavnica Č")},
        {1, QStringLiteral("Prodavnica ") + QChar(0x201E)},  // 0x84 as code page 1250 reads it
    };
    for (const auto& c : cases) {
        StatusFixture f;
        f.s.FontCharset = c.fontCharset;
        f.answerWith("Prodavnica \x84");
        vnt149ReadTextLine(f.app, 40);
        EXPECT_EQ(f.s.AnswerText, c.text);
        EXPECT_EQ(f.memo2(), QStringList{QStringLiteral("Funkcija 149 CITANJE TEKST LINIJE 1 ;Text linija =") + c.text});
        EXPECT_TRUE(f.s.CmdDone);
    }
    StatusFixture g;
    // Without data, only the status line is shown; this parser adds no "Nema podataka" line.
    g.answerWith({}, kNotExecuted);  // no data: only the status line
    vnt149ReadTextLine(g.app, 40);
    EXPECT_EQ(g.memo2().size(), 1);
    EXPECT_FALSE(g.s.CmdDone);
}

// Only the first comma splits the answer: the parameter number comes before it, and everything
// after it, commas included, is the value. A non-numeric number gets this parser's own message
// rather than the link's balloon. With no comma at all, the answer is dropped silently.
TEST(VntStatusAnswers, SystemParameter) {
    const struct {
        QByteArray data;
        QString answer, memo;
        bool done;
    } cases[] = {
        {"27,144", QStringLiteral("144"),
         QStringLiteral("Funkcija 150 CITANJE SISTEMSKIH PARAMETARA  izvrsena korektno!\r\n"
                        "Parametar broj=27;  Vrijednost=144\r\n"),
         true},
        {"27,1,2", QStringLiteral("1,2"),
         QStringLiteral("Funkcija 150 CITANJE SISTEMSKIH PARAMETARA  izvrsena korektno!\r\n"
                        "Parametar broj=27;  Vrijednost=1,2\r\n"),
         true},
        {"x,1", QString(), QStringLiteral("Funkcija 150-Neispravan podatak -red. broj parametra"), false},
        {"27", QString(), QString(), false},
    };
    for (const auto& c : cases) {
        StatusFixture f;
        f.answerWith(c.data);
        vnt150ReadParameter(f.app, 27);
        EXPECT_EQ(f.s.AnswerText, c.answer) << c.data.constData();
        EXPECT_EQ(f.memo2(), c.memo.isEmpty() ? QStringList{} : QStringList{c.memo});
        EXPECT_EQ(f.s.CmdDone, c.done);
    }
}

// A block is an eight-figure address, a comma, then 64 hex figures: 73 bytes in all. The figures
// go to AnswerText and the address text into the memo.
TEST(VntStatusAnswers, MemoryBlock) {
    const QByteArray figures = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";
    const struct {
        QByteArray data;
        QString memo;
    } cases[] = {
        {"00001A20," + figures, QStringLiteral("Adresa 00001A20 ocitana  \r\n")},
        {"0001A20," + figures, QString()},  // 72 bytes: not a block
        {"00001A20," + figures.left(63) + 'G', QStringLiteral("Neispravna poruka za funkciju 160")},
        {"00001A20;" + figures, QStringLiteral("Neispravna poruka za funkciju 160")},  // no ","
    };
    // A seven-figure address makes 72 bytes and is ignored silently. A non-hex figure, or a
    // separator other than ",", gives function 160's bad-message line instead.
    for (const auto& c : cases) {
        StatusFixture f;
        f.answerWith(c.data);
        vnt160ReadMemory(f.app, 'F', 0x1A20);
        const bool ok = c.memo.startsWith(QStringLiteral("Adresa"));
        EXPECT_EQ(f.s.AnswerText, ok ? QString::fromLatin1(figures) : QString()) << c.data.constData();
        EXPECT_EQ(f.memo2(), c.memo.isEmpty() ? QStringList{} : QStringList{c.memo});
        EXPECT_EQ(f.s.CmdDone, ok);
    }
}

// Every status command answered with no data and the not-executed status. The flag says whether
// the parser adds kNoData after the status line.
TEST(VntStatusAnswers, EmptyAnswersPerCommonTable) {
    // n = 0 with the not-executed status: the status line, then per command
    // "Nema podataka" or nothing.
    const struct {
        std::function<void(App&)> send;
        bool noDataLine;
    } cases[] = {
        {vnt62ReadDateTime, true},
        {vnt64ReadLastFiscalRecord, true},
        {vnt68ReadFreeFiscalRecords, true},
        {[](App& a) { vnt90ReadDiagnostics(a); }, true},
        {vnt96WriteTaxRates, true},
        {vnt99ReadIboIpo, true},
        {vnt128ReadConstants, true},
        {[](App& a) { vnt149ReadTextLine(a, 40); }, false},
        {[](App& a) { vnt150ReadParameter(a, 1); }, false},
        {[](App& a) { vnt160ReadMemory(a, 'F', 0); }, false},
    };
    for (const auto& c : cases) {
        StatusFixture f;
        f.answerWith({}, kNotExecuted);
        c.send(f.app);
        const QStringList memo = f.memo2();
        // On failure, the command label names the case, since the table's entries have no names.
        ASSERT_EQ(memo.size(), c.noDataLine ? 2 : 1) << f.s.CmdLabel.toStdString();
        if (c.noDataLine) {
            EXPECT_EQ(memo[1], kNoData);
        }
        EXPECT_FALSE(f.s.CmdDone);
    }
}

// The "Fiskalne Funkcije" reads against the emulated device: the requests of
// each loop, the files they leave, the failure count and the stop.
#include "procedures/vnt/vnt_device_fixture.h"

#include "vnt/vnt_fiscal_memory.h"
#include "vnt/vnt_memory_reads.h"

using namespace kovra;
using namespace kovra::test;

namespace {

using VntMemoryReads = VntDeviceFixture;

// Shown when a read loop gives up on a request the device does not answer. The cut and gap tests
// expect it before the procedure's own failure message.
const QString kProblems = QStringLiteral("Problemi u komunikaciji sa kasom!");
const QString kProgramOk = QStringLiteral("Čitanje programske memorije završeno uspješno!");
const QString kProgramFailed = QStringLiteral("Čitanje programske memorije nije uspjelo!");

// Builds the command-160 requests a memory loop is expected to send: the data is the option letter
// followed by the address text. For example, ('P', {"00", "20"}) gives {160, "P00"} and {160,
// "P20"}.
QList<Heard> memoryRequests(char option, std::initializer_list<const char*> addresses) {
    QList<Heard> out;
    for (const char* a : addresses) out << Heard{160, QByteArray(1, option) + a};
    return out;
}

// 0 to 64 is two 32-byte blocks, at addresses 0x00 and 0x20. The saved file must equal the first
// 64 bytes of the device's program image.
TEST_F(VntMemoryReads, ProgramMemoryFromZeroTo64IsTwoBlocks) {
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("prog.bin")));
    ui.inputAnswers.enqueue(QStringLiteral("0"));
    ui.inputAnswers.enqueue(QStringLiteral("64"));
    EXPECT_EQ(CitanjeProgramMem(app), Outcome::Done);
    EXPECT_EQ(heard, memoryRequests('P', {"00", "20"}));
    EXPECT_EQ(folder.read(QStringLiteral("prog.bin")), deviceState().programImage.left(64));
    EXPECT_EQ(ui.messages, QStringList{kProgramOk});
    // Both address questions propose "0", the text after the last '|'.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")),
              (QStringList{QStringLiteral("UNOS ADRESE |Unesi  pocetnu adresu |0"),
                           QStringLiteral("UNOS ADRESE |Unesi  krajnju adresu |0")}));
    // The progress window moves by one block per answer (0, 32, 64 of 64) and is hidden at the
    // end.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("progressWindow")),
              (QStringList{QStringLiteral("shown 0/64"), QStringLiteral("shown 32/64"), QStringLiteral("shown 64/64"),
                           QStringLiteral("hidden 0/0")}));
}

// Each case is refused before any request or file. 100 - 0 is not a multiple of 32. 524320 is one
// block above 524288, the highest end that is accepted.
TEST_F(VntMemoryReads, AddressQuestionsRefuseBeforeAnythingIsSent) {
    const struct {
        QString start, end;
        QStringList messages;
        bool fileCreated;
        Outcome outcome;
    } cases[] = {
        {QStringLiteral("0"), QStringLiteral("100"),
         {QStringLiteral("Razlika adresa mora biti djeljiva sa 32!"), kProgramFailed}, false, Outcome::Failed},
        {QStringLiteral("0"), QStringLiteral("524320"), {QStringLiteral("Gornja adresa izvan opsega!")}, false,
         Outcome::Failed},
        {QStringLiteral("abc"), QString(), {QStringLiteral("Greska unosa  adrese")}, false, Outcome::Failed},
        {QStringLiteral("-32"), QString(), {QStringLiteral("Greska unosa  adrese")}, false, Outcome::Failed},
        {QStringLiteral("0"), QStringLiteral("0x40"), {QStringLiteral("Greska unosa  adrese")}, false, Outcome::Failed},
    };
    // Only the messages are cleared between cases. The same file is offered each time, so it must
    // never appear.
    for (const auto& c : cases) {
        ui.messages.clear();
        ui.fileAnswers.enqueue(folder.file(QStringLiteral("refused.bin")));
        ui.inputAnswers.enqueue(c.start);
        // A null end means the start answer alone is refused, so no answer is queued for the
        // second question.
        if (!c.end.isNull()) ui.inputAnswers.enqueue(c.end);
        EXPECT_EQ(CitanjeProgramMem(app), c.outcome) << c.start.toStdString() << ".." << c.end.toStdString();
        EXPECT_EQ(ui.messages, c.messages);
        // heard is never cleared in this loop, so this holds only if no case sent anything.
        EXPECT_TRUE(heard.isEmpty());
        EXPECT_FALSE(folder.exists(QStringLiteral("refused.bin")));
    }
    // The last block below the bound is read.
    ui.messages.clear();
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("top.bin")));
    // 524224 is 524288 - 64. The two requests are for 0x7FFC0 and 0x7FFE0, and program addresses
    // go out with six hex digits here.
    ui.inputAnswers.enqueue(QStringLiteral("524224"));
    ui.inputAnswers.enqueue(QStringLiteral("524288"));
    EXPECT_EQ(CitanjeProgramMem(app), Outcome::Done);
    EXPECT_EQ(heard, memoryRequests('P', {"07FFC0", "07FFE0"}));
    // Reading up to the bound yields the last 64 bytes of the program image.
    EXPECT_EQ(folder.read(QStringLiteral("top.bin")), deviceState().programImage.right(64));
}

TEST_F(VntMemoryReads, CancelledOrMissingFolderEndsQuietly) {
    // A cancelled file dialog (nullopt) ends the fiscal read as Cancelled.
    ui.fileAnswers.enqueue(std::nullopt);
    EXPECT_EQ(CitanjeFiskalneMem(app), Outcome::Cancelled);
    // A file in a folder that does not exist ends it the same way, before any address question.
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("no/such/folder/fm.txt")));
    EXPECT_EQ(CitanjeFiskalneMem(app), Outcome::Cancelled);
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("input")).isEmpty());
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(VntMemoryReads, StartAboveEndReadsOneBlock) {
    // GetMorlaMemory is called directly with these arguments. Exactly one request goes out, for
    // address 0x40, and one 32-byte block is written.
    ASSERT_EQ(GetMorlaMemory(app, folder.file(QStringLiteral("one.bin")), 'P', 0, 64), ReadEnd::Complete);
    EXPECT_EQ(heard, memoryRequests('P', {"40"}));
    EXPECT_EQ(folder.read(QStringLiteral("one.bin")).size(), 32);
}

TEST_F(VntMemoryReads, FiscalMemoryCutAfterTenBlocksIsStillDecoded) {
    // Command-160 requests are answered only up to the tenth; every later one gets no reply.
    answers = [](const Heard& h, int n) { return h.command != 160 || n <= 10; };
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("fm.txt")));
    ui.inputAnswers.enqueue(QStringLiteral("0"));
    // The end is far above the ten answered blocks, so the loop can only stop on the missing
    // answer.
    ui.inputAnswers.enqueue(QStringLiteral("2097152"));
    EXPECT_EQ(CitanjeFiskalneMem(app), Outcome::Failed);
    EXPECT_EQ(ui.messages, (QStringList{kProblems, QStringLiteral("Čitanje FM nije uspjelo!")}));
    // Ten answered blocks, then the same address four times.
    ASSERT_EQ(heard.size(), 14);
    // heard.mid(9) is the tenth answered block, 0x120 (9 × 32), followed by the unanswered 0x140.
    // Fiscal addresses go out with at least four hex digits.
    EXPECT_EQ(heard.mid(9), memoryRequests('F', {"0120", "0140", "0140", "0140", "0140"}));
    // The raw copy holds exactly the ten answered blocks, 10 × 32 = 320 bytes.
    const QByteArray copy = folder.read(QString::fromLatin1(kFiscalMemoryFile));
    EXPECT_EQ(copy.size(), 320);
    const QByteArray report = folder.read(QStringLiteral("fm.txt"));
    // The report is still decoded from the partial copy and matches decodeFiscalMemory over it.
    EXPECT_EQ(report, decodeFiscalMemory(copy));
    EXPECT_TRUE(report.startsWith("\r\nHEDER")) << report.left(40).toStdString();
}

TEST_F(VntMemoryReads, WholeFiscalMemoryReportNamesItsBlocks) {
    // Only the records' part: the rest of a device's fiscal memory is empty.
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("fm.txt")));
    // 0 to 8192 is 256 blocks. The copy must hold all 8192 bytes, and the report must contain both
    // section headers.
    ui.inputAnswers.enqueue(QStringLiteral("0"));
    ui.inputAnswers.enqueue(QStringLiteral("8192"));
    EXPECT_EQ(CitanjeFiskalneMem(app), Outcome::Done);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje FM završeno uspješno!")});
    EXPECT_EQ(folder.read(QString::fromLatin1(kFiscalMemoryFile)).size(), 8192);
    const QString report = QString::fromLatin1(folder.read(QStringLiteral("fm.txt")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nDNEVNI IZVJESTAJ")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nIBO/IPO")));
}

TEST_F(VntMemoryReads, StopAfterTheCurrentRequestKeepsWhatWasWritten) {
    // Raises the stop flag right after the third command-160 request has been answered.
    afterRequest = [this](const Heard& h) {
        if (h.command == 160 && heardOf(160).size() == 3) s.AbortFlag = true;
    };
    s.AbortFlag = true;  // a stop left from an earlier run does not end this one
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("fm.txt")));
    ui.inputAnswers.enqueue(QStringLiteral("0"));
    ui.inputAnswers.enqueue(QStringLiteral("2097152"));
    // The run ends as Cancelled after three requests, so the copy is 3 × 32 = 96 bytes. Both files
    // are kept, and the report is decoded from that partial copy.
    EXPECT_EQ(CitanjeFiskalneMem(app), Outcome::Cancelled);
    EXPECT_EQ(heardOf(160).size(), 3);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje FM nije uspjelo!")});
    EXPECT_EQ(folder.read(QString::fromLatin1(kFiscalMemoryFile)).size(), 96);
    EXPECT_EQ(folder.read(QStringLiteral("fm.txt")), decodeFiscalMemory(folder.read(QString::fromLatin1(kFiscalMemoryFile))));
    // Even after a stop, the progress window is hidden.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("progressWindow")).last(), QStringLiteral("hidden 0/0"));

    // The code-list loops stop the same way.
    heard.clear();
    // AbortFlag is still set from the fiscal run above. The first run showed that a stale flag
    // does not end a new run, so here only the second command-131 request stops it.
    afterRequest = [this](const Heard& h) {
        if (h.command == 131 && heardOf(131).size() == 2) s.AbortFlag = true;
    };
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("odj.txt")));
    EXPECT_EQ(CitanjeOdjeljenja(app), Outcome::Cancelled);
    // Two department records of 70 bytes each are kept.
    EXPECT_EQ(folder.read(QStringLiteral("odj.txt")).size(), 2 * 70);
}

TEST_F(VntMemoryReads, ArticlesFromToReadsUpToButNotIncludingTo) {
    // The "to" article is excluded, except when it equals "from": 5..5 reads one article, while
    // 5..8 reads 5, 6 and 7. Article numbers go out with four digits after 'R'.
    const struct {
        const char *from, *to;
        QList<Heard> sent;
    } cases[] = {
        {"5", "5", {{107, "R0005"}}},
        {"5", "8", {{107, "R0005"}, {107, "R0006"}, {107, "R0007"}}},
        {"5", "6", {{107, "R0005"}}},
    };
    for (const auto& c : cases) {
        heard.clear();
        ui.messages.clear();
        ui.fileAnswers.enqueue(folder.file(QStringLiteral("art.txt")));
        ui.inputAnswers.enqueue(QString::fromLatin1(c.from));
        ui.inputAnswers.enqueue(QString::fromLatin1(c.to));
        EXPECT_EQ(CitanjeBazeArtikala(app), Outcome::Done) << c.from << ".." << c.to;
        EXPECT_EQ(heard, c.sent);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje baze artikala završeno uspješno!")});
        const QByteArray file = folder.read(QStringLiteral("art.txt"));
        // Each article is one 128-byte record. It starts with the five-digit number and a space
        // and ends with CRLF.
        ASSERT_EQ(file.size(), 128 * c.sent.size());
        for (qsizetype i = 0; i < c.sent.size(); ++i) {
            const QByteArray record = file.mid(128 * i, 128);
            EXPECT_TRUE(record.startsWith(QByteArray::number(5 + i).rightJustified(5, '0') + ' ')) << record.toStdString();
            EXPECT_TRUE(record.endsWith("\r\n"));
        }
    }
    // Only the first case's prompts are checked. The start proposes 1, and the end proposes the
    // typed start, 5.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")).mid(0, 2),
              (QStringList{QStringLiteral("OCITAVANJE |Ocitaj artikle od sifre |1"),
                           QStringLiteral("OCITAVANJE |Ocitaj artikle do sifre |5")}));
}

TEST_F(VntMemoryReads, ArticleBoundsAndGaps) {
    // Start 0 or 7100 is refused at the first question. An end below the start, or an end of 7100,
    // is refused at the second.
    const struct {
        QString from, to, message;
    } refused[] = {
        {QStringLiteral("0"), QString(), QStringLiteral("Pogresna sifra pocetnog artikla!")},
        {QStringLiteral("7100"), QString(), QStringLiteral("Pogresna sifra pocetnog artikla!")},
        {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("Pogresna sifra krajnjeg artikla!")},
        {QStringLiteral("5"), QStringLiteral("7100"), QStringLiteral("Pogresna sifra krajnjeg artikla!")},
    };
    for (const auto& c : refused) {
        ui.messages.clear();
        ui.fileAnswers.enqueue(folder.file(QStringLiteral("art.txt")));
        ui.inputAnswers.enqueue(c.from);
        if (!c.to.isNull()) ui.inputAnswers.enqueue(c.to);
        EXPECT_EQ(CitanjeBazeArtikala(app), Outcome::Failed);
        EXPECT_EQ(ui.messages, QStringList{c.message});
        EXPECT_TRUE(heard.isEmpty());
        EXPECT_FALSE(folder.exists(QStringLiteral("art.txt")));
    }
    // Article 13 is not in the device: four requests, then the failure.
    ui.messages.clear();
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("art.txt")));
    // Articles 11 and 12 are read. 13 is asked for four times before the loop fails, and the file
    // keeps the two records written before it, 2 × 128 bytes.
    ui.inputAnswers.enqueue(QStringLiteral("11"));
    ui.inputAnswers.enqueue(QStringLiteral("20"));
    EXPECT_EQ(CitanjeBazeArtikala(app), Outcome::Failed);
    EXPECT_EQ(heard, (QList<Heard>{{107, "R0011"}, {107, "R0012"}, {107, "R0013"}, {107, "R0013"}, {107, "R0013"},
                                   {107, "R0013"}}));
    EXPECT_EQ(ui.messages, (QStringList{kProblems, QStringLiteral("Čitanje baze artikala  nije uspjelo!")}));
    EXPECT_EQ(folder.read(QStringLiteral("art.txt")).size(), 2 * 128);
}

TEST_F(VntMemoryReads, DepartmentFiftyNeverAnswers) {
    // Only department 50 goes unanswered. The request is matched by its data, "R50".
    answers = [](const Heard& h, int) { return h.data != "R50"; };
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("odj.txt")));
    EXPECT_EQ(CitanjeOdjeljenja(app), Outcome::Failed);
    EXPECT_EQ(ui.messages,
              (QStringList{kProblems, QStringLiteral("Čitanje baze podgrupa/odjeljenja  nije uspjelo!")}));
    // 49 answered requests plus four tries at department 50. The file keeps the 49 records of 70
    // bytes.
    EXPECT_EQ(heard.size(), 49 + 4);
    const QByteArray file = folder.read(QStringLiteral("odj.txt"));
    EXPECT_EQ(file.size(), 49 * 70);
    // A Delay after every request.
    EXPECT_EQ(waits(), QStringList(53, QStringLiteral("d100")));
}

// The cashier loop always asks for 20 records, numbered "01" to "20", each saved as 128 bytes.
TEST_F(VntMemoryReads, CashiersAreTwentyRecords) {
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("kas.txt")));
    EXPECT_EQ(CitanjeKasira(app), Outcome::Done);
    EXPECT_EQ(heard.size(), 20);
    EXPECT_EQ(heard.first(), (Heard{112, "01"}));
    EXPECT_EQ(heard.last(), (Heard{112, "20"}));
    EXPECT_EQ(folder.read(QStringLiteral("kas.txt")).size(), 20 * 128);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje baze kasira završeno uspješno!")});
}

TEST_F(VntMemoryReads, CustomersRunEndsWhenTheSecondComesAgain) {
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("kup.txt")));
    // The bound 10 is above the device's customer count, so the loop must end on its own.
    ui.inputAnswers.enqueue(QStringLiteral("10"));
    EXPECT_EQ(CitanjeKupaca(app), Outcome::Done);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")),
              QStringList{QStringLiteral("OCITAVANJE |Ocitaj kupce do sifre |1000")});
    // The first request is 'F' followed by a NUL byte; every later one is "N". The fifth answer
    // repeats the second customer, which ends the run with three distinct records.
    EXPECT_EQ(heard, (QList<Heard>{{152, QByteArray("F\0", 2)}, {152, "N"}, {152, "N"}, {152, "N"}, {152, "N"}}));
    // One plain 20 ms pause for each request after the first: five requests, four pauses.
    EXPECT_EQ(waits(), QStringList(4, QStringLiteral("p20")));
    const QByteArray file = folder.read(QStringLiteral("kup.txt"));
    ASSERT_EQ(file.size(), 3 * 128);
    QList<QByteArray> ibks;
    // The first 13 bytes of each record are the customer's IBK. They are kept in the order the
    // device returned them.
    for (int i = 0; i < 3; ++i) ibks << file.mid(128 * i, 13);
    EXPECT_EQ(ibks, (QList<QByteArray>{"4200000000028", "4200000000035", "4200000000011"}));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje baze kupaca završeno uspješno!")});
    // The fifth progress event shows the bound as both count and total.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("progressWindow")).mid(4, 1), QStringList{QStringLiteral("shown 10/10")});

    // A bound below the number of customers ends the run there.
    heard.clear();
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("kup.txt")));
    // A bound of 1 stops after the first record.
    ui.inputAnswers.enqueue(QStringLiteral("1"));
    EXPECT_EQ(CitanjeKupaca(app), Outcome::Done);
    EXPECT_EQ(folder.read(QStringLiteral("kup.txt")).size(), 128);

    // Zero, one above the proposed 1000, and a non-number all get the same refusal.
    for (const char* bad : {"0", "1001", "x"}) {
        ui.messages.clear();
        ui.fileAnswers.enqueue(folder.file(QStringLiteral("kup.txt")));
        ui.inputAnswers.enqueue(QString::fromLatin1(bad));
        EXPECT_EQ(CitanjeKupaca(app), Outcome::Failed);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Pogresna sifra krajnjeg kupca!")});
    }
}

TEST(FixedRecord, FillsOrCutsToTheRecordSize) {
    const struct {
        QString text;
        int size;
        QByteArray record;
    } cases[] = {
        {QStringLiteral("abc"), 8, "abc   \r\n"},
        {QStringLiteral("abcdefgh"), 8, "abcdef\r\n"},
        {QString(), 4, "  \r\n"},
        {QStringLiteral("Č"), 4, "\xC8 \r\n"},
    };
    // fixedRecord cuts or pads the text with spaces to size - 2 and then appends CRLF. A null text
    // gives only spaces. Under charset 238, 'Č' takes one byte, so it fills a single character
    // place.
    for (const auto& c : cases) EXPECT_EQ(fixedRecord(c.text, c.size, 238), c.record) << c.text.toStdString();
}

}  // namespace

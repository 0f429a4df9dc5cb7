// The FAV dumps against the device: record counts and sizes, ranges, mode 0,
// the failure count, the stop, and the file each leaves.
#include <utility>

#include "fav/fav_dumps.h"
#include "fav/fav_fm_texts.h"
#include "fav_device.h"
#include "procedures/fav/fav_device_fixture.h"
#include "shell/codepage.h"

using namespace kovra;
using namespace kovra::test;

namespace {

struct FavDumps : FavDeviceFixture {
    QString file() const { return folder.file(QStringLiteral("dump.bin")); }
    QByteArray written() const { return folder.read(QStringLiteral("dump.bin")); }
    const emu::fav::FavState& contents() const { return static_cast<emu::fav::FavDevice&>(*device).contents(); }

    void answers(const QStringList& inputs) {
        ui.fileAnswers.enqueue(file());
        for (const QString& i : inputs) ui.inputAnswers.enqueue(i);
    }
    // The numbers of the fixed-size records of a file: the figures that
    // begin each record.
    static QList<int> recordNumbers(const QByteArray& file, int size, int figures) {
        QList<int> out;
        for (int at = 0; at + size <= file.size(); at += size) out << file.mid(at, figures).toInt();
        return out;
    }
};

}  // namespace

TEST_F(FavDumps, ProgramMemoriesAreWrittenWhole) {
    answers({});
    EXPECT_EQ(FavDumpProgramMemory(app), Outcome::Done);
    EXPECT_EQ(written().size(), 2047 * 64);
    EXPECT_EQ(written(), contents().programMemory);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje programske memorije završeno uspješno!")});

    answers({});
    EXPECT_EQ(FavDumpFmProgramMemory(app), Outcome::Done);
    EXPECT_EQ(written().size(), 4032);
    EXPECT_EQ(written(), contents().fmProgramMemory);
}

TEST_F(FavDumps, ArticleRangesReadFromUpToBeforeTo) {
    editState([](QJsonObject& st) {
        QJsonArray a;
        for (int n : {5, 6, 7, 8, 11999})
            a.append(QJsonObject{{"number", n}, {"name", QStringLiteral("ARTIKL %1").arg(n)}, {"price", 100 * n}});
        st[u"articles"] = a;
    });
    const struct {
        QString from, to;
        QList<int> records;
    } cases[] = {
        {"5", "5", {5}},
        {"5", "8", {5, 6, 7}},
        {"11998", "12000", {11998, 11999}},  // ends before the number the read refuses
    };
    for (const auto& c : cases) {
        answers({c.from, c.to});
        ui.messages.clear();
        EXPECT_EQ(FavDumpArticles(app), Outcome::Done) << c.from.toStdString();
        EXPECT_EQ(recordNumbers(written(), 128, 5), c.records);
        EXPECT_EQ(written().size(), 128 * c.records.size());
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje baze artikala završeno uspješno!")});
    }
    // Every record is 126 characters and CR LF.
    EXPECT_EQ(written().mid(126, 2), "\r\n");
    EXPECT_EQ(written().mid(128 + 126, 2), "\r\n");

    const struct {
        QStringList typed;
        QString message;
    } wrong[] = {
        {{"0"}, "Pogresna sifra pocetnog artikla!"},
        {{"12001"}, "Pogresna sifra pocetnog artikla!"},
        {{"x"}, "Pogresna sifra pocetnog artikla!"},
        {{"8", "7"}, "Pogresna sifra krajnjeg artikla!"},
    };
    folder.write(QStringLiteral("dump.bin"), "kept");
    for (const auto& w : wrong) {
        answers(w.typed);
        ui.messages.clear();
        EXPECT_EQ(FavDumpArticles(app), Outcome::Failed);
        EXPECT_EQ(ui.messages, QStringList{w.message});
        EXPECT_EQ(written(), "kept");
    }
}

TEST_F(FavDumps, FixedSizeRecordsOfGroupsDepartmentsCashiersCustomers) {
    const struct {
        Outcome (*run)(App&);
        QStringList inputs;
        int size, count;
        QList<int> delays;
    } cases[] = {
        {FavDumpGroups, {}, 64, 12, QList<int>(12, 100)},
        {FavDumpDepartments, {}, 64, 7, QList<int>(7, 100)},
        {FavDumpCashiers, {}, 128, 25, QList<int>(25, 100)},
        {FavDumpCustomers, {"3", "6"}, 256, 3, {}},
    };
    for (const auto& c : cases) {
        answers(c.inputs);
        const qsizetype waitsBefore = clock.waits().size();
        EXPECT_EQ(c.run(app), Outcome::Done);
        const QByteArray f = written();
        EXPECT_EQ(f.size(), c.size * c.count);
        for (int at = c.size - 2; at < f.size(); at += c.size) EXPECT_EQ(f.mid(at, 2), "\r\n");
        QList<int> delays;
        for (qsizetype i = waitsBefore; i < clock.waits().size(); ++i)
            if (clock.waits()[i].processing) delays << clock.waits()[i].ms;
        EXPECT_EQ(delays, c.delays);
    }
    EXPECT_EQ(recordNumbers(written(), 256, 4), (QList<int>{3, 4, 5}));
}

// Mode 0 stops at the first empty record; its text and the ones after it are
// not written.
TEST_F(FavDumps, FiscalMemoryModeZeroStopsAtTheFirstEmptyRecord) {
    QList<QByteArray> fm = hexRows("fiscalMemory");
    ASSERT_GE(fm.size(), 5);
    fm[3] = QByteArray(kFavFmRecordBytes, '\xFF');
    setHexRows("fiscalMemory", fm);
    answers({"0"});
    EXPECT_EQ(FavDumpFiscalMemory(app), Outcome::Done);
    QString expected;
    for (int i = 0; i < 3; ++i) expected += favFmRecordText(fm[i], i);
    EXPECT_EQ(decodeCodePage(written(), CodePage::Cp1250), expected);
    EXPECT_EQ(requestData(127).size(), 4);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Čitanje FM  završeno uspješno!")});

    const struct {
        QString typed;
    } wrong[] = {{"2"}, {"-1"}, {"jedan"}};
    for (const auto& w : wrong) {
        answers({w.typed});
        ui.messages.clear();
        EXPECT_EQ(FavDumpFiscalMemory(app), Outcome::Failed);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Pogresan kod!")});
    }
}

TEST_F(FavDumps, FourUnansweredRequestsEndTheDumpKeepingWhatWasRead) {
    answerUpTo = 10;  // ten blocks answered, then silence
    answers({});
    EXPECT_EQ(FavDumpProgramMemory(app), Outcome::Failed);
    EXPECT_EQ(written(), contents().programMemory.left(10 * 64));
    EXPECT_EQ(requestData(98).size(), 14);  // block 10 asked four times
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Problemi u komunikaciji sa kasom!"),
                                        QStringLiteral("Čitanje programske memorije nije uspjelo!")}));
    EXPECT_EQ(ui.eventsOf(QStringLiteral("progressWindow")).last(), QStringLiteral("hidden 10/2047"));
}

// The progress window's stop ends the loop after the current request; the
// records read stay, and the next dump starts with the flag cleared.
// A device whose every answer comes one exchange late: each answer then
// arrives while the next number is asked. A dump takes only the answer that
// names the number asked, so it writes the same file as on a sound line
// instead of every record under its neighbour's number. The turnover
// reports list the daily reports the same way.
TEST_F(FavDumps, AnswersThatComeOneExchangeLateAreNotTakenForTheNextNumber) {
    editState([](QJsonObject& st) {
        QJsonArray a;
        for (int n : {5, 6, 7}) a.append(QJsonObject{{"number", n}, {"name", QStringLiteral("ARTIKL %1").arg(n)}});
        st[u"articles"] = a;
    });
    const struct {
        const char* name;
        Outcome (*run)(App&);
        QStringList inputs;
    } cases[] = {
        {"program memory", FavDumpProgramMemory, {}},
        {"fiscal-memory program", FavDumpFmProgramMemory, {}},
        {"fiscal memory", FavDumpFiscalMemory, {"0"}},
        {"articles", FavDumpArticles, {"5", "8"}},
        {"groups", FavDumpGroups, {}},
        {"departments", FavDumpDepartments, {}},
        {"cashiers", FavDumpCashiers, {}},
        {"customers", FavDumpCustomers, {"1", "4"}},
        {"electronic book", FavDumpElectronicBook, {"0"}},
        {"customer turnover", FavCustomerTurnover, {"1", "3"}},
        {"customer turnover per report", FavCustomerTurnoverPerReport, {}},
    };
    const auto sound = port.onWrite;
    for (const auto& c : cases) {
        port.onWrite = sound;
        answers(c.inputs);
        ASSERT_EQ(c.run(app), Outcome::Done) << c.name;
        const QByteArray expected = written();

        QList<QByteArray> held;  // the answer of the request before
        port.onWrite = [&](const QByteArray& request, ScriptedSerialPort& p) {
            for (const QByteArray& frame : std::exchange(held, {})) p.queue(frame);
            for (const emu::Reply& r : device->receive(request)) held << r.frame;
        };
        answers(c.inputs);
        ui.messages.clear();
        EXPECT_EQ(c.run(app), Outcome::Done) << c.name;
        EXPECT_EQ(written(), expected) << c.name;
        EXPECT_EQ(ui.messages.size(), 1) << c.name;
    }
}

TEST_F(FavDumps, StopEndsAfterTheCurrentRequest) {
    int records = 0;
    ui.onProcessMessages = [&] {
        if (++records == 3) s.AbortFlag = true;
    };
    answers({});
    EXPECT_EQ(FavDumpFmProgramMemory(app), Outcome::Cancelled);
    EXPECT_EQ(written(), contents().fmProgramMemory.left(3 * 64));
    EXPECT_EQ(requestData(99).size(), 3);
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Čitanje programske memorije nije uspjelo!"));

    ui.onProcessMessages = nullptr;
    answers({});
    EXPECT_EQ(FavDumpFmProgramMemory(app), Outcome::Done);
    EXPECT_EQ(written().size(), 4032);
}

TEST_F(FavDumps, CancelledFileDialogOrMissingFolderDoNothing) {
    ui.fileAnswers.enqueue(std::nullopt);
    EXPECT_EQ(FavDumpFiscalMemory(app), Outcome::Cancelled);
    ui.fileAnswers.enqueue(folder.file(QStringLiteral("nema/dump.bin")));
    EXPECT_EQ(FavDumpGroups(app), Outcome::Failed);
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("input")).isEmpty());
}

TEST_F(FavDumps, ElectronicBookRecordsAndModeZero) {
    const int records = int(contents().electronicBook.size());
    ASSERT_GT(records, 0);
    answers({"0"});
    EXPECT_EQ(FavDumpElectronicBook(app), Outcome::Done);
    // The records of the book and the empty answer that ends it, 16 bytes
    // each: L + 1, the command byte 0x44, then the data.
    const QByteArray f = written();
    ASSERT_EQ(f.size(), 16 * (records + 1));
    EXPECT_EQ(quint8(f[1]), 0x44);
    EXPECT_EQ(f.mid(2, 2), QByteArray("\x00\x00", 2));
    EXPECT_EQ(f.mid(16 * records + 4), QByteArray(12, ' '));  // padded with "20"
}

// A fiscal-memory record left unanswered four times while the daily reports
// are listed ends both turnover reports as failed, the file untouched: the
// list would lack reports the device holds.
TEST_F(FavDumps, TurnoverReportsFailWhenTheDailyReportsCannotBeListed) {
    answerUpTo = 0;
    const struct {
        Outcome (*run)(App&);
        QStringList inputs;
    } cases[] = {{FavCustomerTurnover, {"1", "3"}}, {FavCustomerTurnoverPerReport, {}}};
    for (const auto& c : cases) {
        folder.write(QStringLiteral("dump.bin"), "kept");
        answers(c.inputs);
        ui.messages.clear();
        EXPECT_EQ(c.run(app), Outcome::Failed);
        EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Problemi u komunikaciji sa kasom!"),
                                            QStringLiteral("Čitanje podataka o kupcima  nije uspjelo!")}));
        EXPECT_EQ(written(), "kept");
    }
    EXPECT_EQ(commands(), QList<int>(8, 127));
}

// The daily reports with wholesale receipts decide which turnover is read.
TEST_F(FavDumps, CustomerTurnoverOverDailyReports) {
    answers({"1", "3"});
    EXPECT_EQ(FavCustomerTurnover(app), Outcome::Done);
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Čitanje podataka o kupcima  završeno uspješno!"));
    QList<QByteArray> asked = requestData(124);
    ASSERT_FALSE(asked.isEmpty());
    // Customers 1 and 2 (indexes 0 and 1), every listed report for each.
    EXPECT_EQ(asked.size() % 2, 0);
    EXPECT_EQ(quint8(asked.first()[0]), 0);
    EXPECT_EQ(quint8(asked.last()[0]), 1);
    const QString text = decodeCodePage(written(), CodePage::Cp1250);
    EXPECT_EQ(text.count(QStringLiteral("KUPAC BROJ:")), asked.size());
    EXPECT_TRUE(text.startsWith(QStringLiteral("KUPAC BROJ:         1\r\nDNEVNI IZV. BROJ:")));

    answers({});
    port.written.clear();
    EXPECT_EQ(FavCustomerTurnoverPerReport(app), Outcome::Done);
    const QList<QByteArray> pages = requestData(123);
    ASSERT_EQ(pages.size() % 28, 0);
    ASSERT_FALSE(pages.isEmpty());
    const QString perReport = decodeCodePage(written(), CodePage::Cp1250);
    EXPECT_TRUE(perReport.startsWith(QStringLiteral("\r\n\r\nIZVJESTAJ BROJ:"))) << perReport.left(40).toStdString();
    EXPECT_EQ(perReport.count(QStringLiteral("IZVJESTAJ BROJ:")), pages.size() / 28);
}

// The items of the VNT menus "Sifarnici" and "Artikli" against the device
// model: what each question and form accepts, which message ends a run, and
// the requests that reach the device, in order.
#include "procedures/vnt/vnt_menu_fixture.h"
#include "tables/columns.h"
#include "vnt/vnt_codelist_procedures.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Fixture for tests that need only one run. The table-driven tests build a fresh VntMenuFixture
// for each case instead.
struct Procedures : ::testing::Test, VntMenuFixture {};
using Procedure = Outcome (*)(App&);

struct QuestionCase {
    const char* what;
    Procedure run;
    // Each text is one queued answer to an input question, in the order the procedure asks.
    QStringList inputs;  // answers in order; "@cancel" cancels
    Outcome outcome;
    QStringList messages;
    QList<SentRequest> requests;
};

// Each case gets its own VntMenuFixture, so the device model, the ui queues and the written frames
// never carry over. "@cancel" is queued as nullopt.
void runQuestionCases(const QList<QuestionCase>& cases) {
    for (const QuestionCase& c : cases) {
        VntMenuFixture f;
        for (const QString& a : c.inputs)
            f.ui.inputAnswers.enqueue(a == QStringLiteral("@cancel") ? std::nullopt : std::optional<QString>(a));
        EXPECT_EQ(c.run(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.ui.messages, c.messages) << c.what;
        EXPECT_EQ(f.sent(), c.requests) << c.what;
        // A leftover answer means the procedure stopped before asking every question the case
        // expects.
        EXPECT_TRUE(f.ui.inputAnswers.isEmpty()) << c.what << ": a question was not asked";
    }
}

const QString kBounds = QStringLiteral("Vrijednost lozinke van dozvoljenih granica");

}  // namespace

// The password change: three questions, each refused as soon as it is wrong.
TEST(VntPasswordChange, QuestionsAndTheRequest) {
    const Procedure run = VntPromjenaLozinkeOperatera;
    // The request is command 101 with the operator number in four digits, the old password in six,
    // and the new one as typed: 20, 0, "7/7" gives "0020,000000,7". Operators 0 and 21 are
    // refused, while 20 is accepted.
    runQuestionCases({
        {"20, 0, 7/7", run, {QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("7/7")}, Outcome::Done, {},
         {{101, "0020,000000,7"}}},
        {"21", run, {QStringLiteral("21")}, Outcome::Failed,
         {QStringLiteral("Podatak mora biti  broj veci od nule a manji od 20")}, {}},
        {"0", run, {QStringLiteral("0")}, Outcome::Failed,
         {QStringLiteral("Podatak mora biti  broj veci od nule a manji od 20")}, {}},
        {"12/13", run, {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("12/13")}, Outcome::Failed,
         {QStringLiteral("Obe vrijednosti nove lozinke moraju biti identicne!")}, {}},
        {"1234", run, {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("1234")}, Outcome::Failed,
         {QStringLiteral("Neispravan format unosa lozinke!")}, {}},
        {"10000/10000", run, {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("10000/10000")}, Outcome::Failed,
         {kBounds}, {}},
        {"old 10000", run, {QStringLiteral("5"), QStringLiteral("10000")}, Outcome::Failed, {kBounds}, {}},
        {"blanks around, old password kept", run,
         {QStringLiteral("3"), QStringLiteral("1234"), QStringLiteral(" 9999 / 9999 ")}, Outcome::Done, {},
         {{101, "0003,001234,9999"}}},
        {"cancel at the new password", run, {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("@cancel")},
         Outcome::Cancelled, {}, {}},
    });
}

TEST(VntOperators, ReadAndWriteBounds) {
    // 18 is the highest cashier number read. 19 and a non-number are refused with different
    // messages.
    runQuestionCases({
        {"read 19", VntCitanjeOperatera, {QStringLiteral("19")}, Outcome::Failed,
         {QStringLiteral("Neispravan redni broj kasira!")}, {}},
        {"read x", VntCitanjeOperatera, {QStringLiteral("x")}, Outcome::Failed,
         {QStringLiteral("Greska unosa sifre - broja operatera")}, {}},
        {"read 18", VntCitanjeOperatera, {QStringLiteral("18")}, Outcome::Done, {}, {{112, "18"}}},
    });

    struct WriteCase {
        const char* what;
        QString number, name, password;
        QString message;
        QList<SentRequest> requests;
    };
    // The number must be at most 18, and the password must be a number of at most four figures.
    const WriteCase writes[] = {
        {"write 19", QStringLiteral("19"), QStringLiteral("Ana"), QStringLiteral("1"),
         QStringLiteral("Pogresan unos broja sifre operatera "), {}},
        {"five figures", QStringLiteral("3"), QStringLiteral("Ana"), QStringLiteral("12345"),
         QStringLiteral("Lozinka mora imati  4 karaktera)"), {}},
        {"letters", QStringLiteral("3"), QStringLiteral("Ana"), QStringLiteral("12a"),
         QStringLiteral("Unesena lozinka mora biti broj!"), {}},
        {"written", QStringLiteral("3"), QStringLiteral("  Ana Kovač  "), QStringLiteral("1234"), QString(),
         {{102, "0003,001234,Ana Kova\x94"}}},
    };
    for (const WriteCase& c : writes) {
        VntMenuFixture f;
        f.answerForm({{OperatorForm::Edit1, c.number}, {OperatorForm::Edit2, c.name}, {OperatorForm::Edit3, c.password}});
        // A case with no message is expected to succeed; any message means Failed.
        EXPECT_EQ(VntUpisOperatera(f.app), c.message.isEmpty() ? Outcome::Done : Outcome::Failed) << c.what;
        EXPECT_EQ(f.ui.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        EXPECT_EQ(f.sent(), c.requests) << c.what;
    }
}

TEST(VntCustomers, ReadByIbk) {
    const Procedure run = VntCitanjeKupaca;
    // The IBK must be exactly 13 figures and is sent after 'R'. Letters at the end and letters at
    // the start are refused with texts that differ in one word; both are matched as they stand.
    runQuestionCases({
        {"12 characters", run, {QStringLiteral("420000000000")}, Outcome::Failed,
         {QStringLiteral("Greska unosa IBK kupca!")}, {}},
        {"letters at the end", run, {QStringLiteral("1234567ABCDEF")}, Outcome::Failed,
         {QStringLiteral("Greska unosa IBK  kupac - mora biti broj")}, {}},
        {"letters at the start", run, {QStringLiteral("ABCDEFG123456")}, Outcome::Failed,
         {QStringLiteral("Greska unosa IBK  kupca - mora biti broj")}, {}},
        {"13 figures", run, {QStringLiteral("4200000000004")}, Outcome::Done, {}, {{152, "R4200000000004"}}},
    });
}

TEST(VntArticles, ReadsAndRangeDeletion) {
    // Range reads include the end: 3..5 sends 3, 4 and 5. Accepting the proposed end 0 reads
    // nothing and still ends as Done.
    runQuestionCases({
        {"read x", VntOcitajArtikl, {QStringLiteral("x")}, Outcome::Failed,
         {QStringLiteral("Greska unosa sifre robe - mora biti broj")}, {}},
        {"read 7", VntOcitajArtikl, {QStringLiteral("7")}, Outcome::Done, {}, {{107, "R0007"}}},
        {"range 3 to 5", VntOcitajArtikleOdBroja, {QStringLiteral("3"), QStringLiteral("5")}, Outcome::Done, {},
         {{107, "R0003"}, {107, "R0004"}, {107, "R0005"}}},
        {"range to the proposed 0", VntOcitajArtikleOdBroja, {QStringLiteral("1"), QStringLiteral("0")}, Outcome::Done,
         {}, {}},
        {"delete 5 to 3", VntBrisanjeArtikalaOdDo, {QStringLiteral("5"), QStringLiteral("3")}, Outcome::Failed,
         {QStringLiteral("Pogresan unos sifre robe - pokusaj ponovo")}, {}},
        {"delete from 0", VntBrisanjeArtikalaOdDo, {QStringLiteral("0")}, Outcome::Failed,
         {QStringLiteral("Pogresan unos sifre robe - pokusaj ponovo")}, {}},
        {"delete to 7101", VntBrisanjeArtikalaOdDo, {QStringLiteral("1"), QStringLiteral("7101")}, Outcome::Failed,
         {QStringLiteral("Pogresan unos sifre robe - pokusaj ponovo")}, {}},
        {"delete 7100 to 7100", VntBrisanjeArtikalaOdDo, {QStringLiteral("7100"), QStringLiteral("7100")},
         Outcome::Done, {}, {{107, "D7100"}, {107, "R7100"}}},
        {"delete, cancelled", VntBrisanjeArtikalaOdDo, {QStringLiteral("1"), QStringLiteral("@cancel")},
         Outcome::Cancelled, {}, {}},
    });
}

TEST_F(Procedures, RangeDeletionPausesBetweenDeleteAndReadBack) {
    answerInputs({QStringLiteral("4"), QStringLiteral("5")});
    ASSERT_EQ(VntBrisanjeArtikalaOdDo(app), Outcome::Done);
    // Delete data is the plain number ("D4"), while the read-back uses four digits ("R0004").
    EXPECT_EQ(sent(), (QList<SentRequest>{{107, "D4"}, {107, "R0004"}, {107, "D5"}, {107, "R0005"}}));
    QList<QPair<bool, int>> waits;
    for (const auto& w : clock.waits()) waits.append({w.processing, w.ms});
    // For the two articles, the clock records two plain 100 ms pauses and then one 100 ms Delay,
    // in this order.
    EXPECT_EQ(waits, (QList<QPair<bool, int>>{{false, 100}, {false, 100}, {true, 100}}));
    EXPECT_FALSE(model.contents().articles.contains(4));
    EXPECT_FALSE(model.contents().articles.contains(5));
    // Only the range is deleted; article 6 stays in the model.
    EXPECT_TRUE(model.contents().articles.contains(6));
}

// "Prekid upisa" during the whole-base deletion: the run ends after the
// article in hand, what was deleted stays deleted, the rest stays.
TEST_F(Procedures, WholeBaseDeletionStopsWhenAskedAndKeepsWhatWasDone) {
    // Both confirmations are accepted, so the run starts.
    ui.confirmAnswers << true << true;
    s.AbortFlag = true;  // left over from an earlier run: cleared at the start
    // Raises the stop flag once the third progress step is recorded.
    ui.onProcessMessages = [this] {
        if (ui.progressSteps.size() == 3) s.AbortFlag = true;
    };
    EXPECT_EQ(VntBrisanjeBazeArtikala(app), Outcome::Cancelled);
    // The article in hand (3) is deleted and read back before the run ends.
    EXPECT_EQ(sent(), (QList<SentRequest>{{107, "D1"}, {107, "R0001"}, {107, "D2"}, {107, "R0002"}, {107, "D3"},
                                          {107, "R0003"}}));
    // Progress counts articles against the fixed total of 7100.
    EXPECT_EQ(ui.progressSteps, (QList<QPair<int, int>>{{1, 7100}, {2, 7100}, {3, 7100}}));
    EXPECT_EQ(ui.memo2Lines.last(), QStringLiteral("Brisanje baze artikala prekinuto; obrisani su artikli 1 do 3"));
    QList<int> left = model.contents().articles.keys();
    // The model held articles 1 to 12; after the stop, those above 3 remain.
    EXPECT_EQ(left, (QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The run's first pause is 10 ms.
    EXPECT_EQ(clock.waits().first().ms, 10);
}

TEST_F(Procedures, WholeBaseDeletionAsksTwice) {
    // Refusing the second confirmation cancels before any request; both question texts are
    // matched.
    ui.confirmAnswers << true << false;
    EXPECT_EQ(VntBrisanjeBazeArtikala(app), Outcome::Cancelled);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("confirm")),
              (QStringList{QStringLiteral("Jeste li sigurni da zelite obrisati cijelu bazu artikala?"),
                           QStringLiteral("Potvrdite brisanje!")}));
    EXPECT_TRUE(sent().isEmpty());
}

// The whole run, 7100 × two requests, over the in-process device.
TEST_F(Procedures, WholeBaseDeletionEmptiesTheDevice) {
    ui.confirmAnswers << true << true;
    EXPECT_EQ(VntBrisanjeBazeArtikala(app), Outcome::Done);
    // Every number from 1 to 7100 gets a delete and a read-back, so 14200 requests.
    EXPECT_EQ(sent().size(), 2 * 7100);
    EXPECT_EQ(sent().last(), (SentRequest{107, "R7100"}));
    EXPECT_TRUE(model.contents().articles.isEmpty());
    EXPECT_EQ(ui.progressSteps.last(), (QPair<int, int>{7100, 7100}));
}

// The must-show write: the record as it travels, the read-back, and the row.
TEST_F(Procedures, SingleCodeWriteSendsTheRecordAndConfirmsByTheReadBack) {
    answerArticleForm(QStringLiteral("5"), QStringLiteral("Mlijeko"), QStringLiteral("3"), QStringLiteral("1"),
                      QStringLiteral("12.5"), QStringLiteral("  000123 "));
    ASSERT_EQ(VntUpisPojedineSifreRobe(app), Outcome::Done) << ui.memo2Lines.join(u'|').toStdString();
    // The record carries the number in four digits, the price with two decimals, the name, a
    // newline and the bar code as "123", the group in two digits, the tax index, then the fixed
    // tail shown. The read-back follows.
    EXPECT_EQ(sent(), (QList<SentRequest>{{107, "P\xC5" "0005,12.50,Mlijeko\n123,03,1,999999.999"}, {107, "R0005"}}));
    EXPECT_EQ(articleText(5, f_roba::F_NAZIV_ROBE), QStringLiteral("Mlijeko"));
    EXPECT_EQ(articleText(5, f_roba::F_BAR_CODE), QStringLiteral("123"));
    EXPECT_EQ(articleValue(5, f_roba::F_CIJENA_ROBE), 12.5);
    EXPECT_EQ(articleValue(5, f_roba::F_SIFRA_GRUPA), 3);
    EXPECT_EQ(articleValue(5, f_roba::F_SIFRA_POR_STOPE), 1);
    // After a confirmed write the row's F_NW is 0. A local-only store, in the next test, leaves 1.
    EXPECT_EQ(articleValue(5, f_roba::F_NW), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Tax group 4 and group 51 in both writes; the local-only store.
TEST(VntArticleWrites, ChecksBeforeSending) {
    struct Case {
        const char* what;
        Procedure run;
        QString group, tax;
        bool localOnly;
        Outcome outcome;
        QString message;
        int requests;
        std::optional<double> nw;  // F_NW of row 20 afterwards
    };
    const QString range = QStringLiteral("Broj odjeljenja ili sifra poreske stope izvan dopustenog opsega");
    // A single code write refuses tax 4 and groups 0 and 51. VntUpisArtikla refuses taxes 4 and -1
    // with its own message but sends group 51: a write and a read-back. A local-only store sends
    // nothing, even with tax 4, and leaves F_NW 1. nullopt means no row 20 was stored.
    const Case cases[] = {
        {"single code, tax 4", VntUpisPojedineSifreRobe, QStringLiteral("3"), QStringLiteral("4"), false,
         Outcome::Failed, range, 0, std::nullopt},
        {"single code, group 51", VntUpisPojedineSifreRobe, QStringLiteral("51"), QStringLiteral("0"), false,
         Outcome::Failed, range, 0, std::nullopt},
        {"single code, group 0", VntUpisPojedineSifreRobe, QStringLiteral("0"), QStringLiteral("0"), false,
         Outcome::Failed, range, 0, std::nullopt},
        {"article, tax 4", VntUpisArtikla, QStringLiteral("3"), QStringLiteral("4"), false, Outcome::Failed,
         QStringLiteral("Pogresna tarifna grupa 4 - dozvoljene su 0 do 3 (A, E, J, K); artikl nije upisan"), 0,
         std::nullopt},
        {"article, tax -1", VntUpisArtikla, QStringLiteral("3"), QStringLiteral("-1"), false, Outcome::Failed,
         QStringLiteral("Pogresna tarifna grupa -1 - dozvoljene su 0 do 3 (A, E, J, K); artikl nije upisan"), 0,
         std::nullopt},
        {"article, group 51 is sent", VntUpisArtikla, QStringLiteral("51"), QStringLiteral("3"), false, Outcome::Done,
         QString(), 2, 0.0},
        {"local only, tax 4: stored, nothing sent", VntUpisPojedineSifreRobe, QStringLiteral("3"), QStringLiteral("4"),
         true, Outcome::Done, QString(), 0, 1.0},
        {"local only, article", VntUpisArtikla, QStringLiteral("3"), QStringLiteral("1"), true, Outcome::Done,
         QString(), 0, 1.0},
    };
    for (const Case& c : cases) {
        VntMenuFixture f;
        f.answerArticleForm(QStringLiteral("20"), QStringLiteral("Sok"), c.group, c.tax, QStringLiteral("2"),
                            QString(), c.localOnly);
        EXPECT_EQ(c.run(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.ui.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        EXPECT_EQ(f.sent().size(), c.requests) << c.what;
        // articleValue returns nullopt when row 20 is absent, so refused cases must not store the
        // row.
        EXPECT_EQ(f.articleValue(20, f_roba::F_NW), c.nw) << c.what;
    }
}

TEST(VntArticleWrites, FormMessagesDifferBetweenTheTwoItems) {
    struct Case {
        Procedure run;
        QString group, tax;
        QString message;
    };
    // The two items word their refusals differently for the same bad field; each text is matched
    // character for character.
    const Case cases[] = {
        {VntUpisPojedineSifreRobe, QStringLiteral("x"), QStringLiteral("1"),
         QStringLiteral("Pogresan unost  grupe robe - broj broj odelenja")},
        {VntUpisArtikla, QStringLiteral("x"), QStringLiteral("1"),
         QStringLiteral("Pogresan unos  grupe robe - broj broj odelenja")},
        {VntUpisPojedineSifreRobe, QStringLiteral("1"), QStringLiteral("x"),
         QStringLiteral("Pogresan tarifne grupe - broj tarifne stope")},
        {VntUpisArtikla, QStringLiteral("1"), QStringLiteral("x"),
         QStringLiteral("Pogresan unos tarifne grupe - broj tarifne stope")},
    };
    for (const Case& c : cases) {
        VntMenuFixture f;
        f.answerArticleForm(QStringLiteral("20"), QStringLiteral("Sok"), c.group, c.tax, QStringLiteral("2"), QString());
        EXPECT_EQ(c.run(f.app), Outcome::Failed);
        EXPECT_EQ(f.ui.messages, QStringList{c.message});
        EXPECT_TRUE(f.sent().isEmpty());
    }
}

// The department list: read 1..50 into the form, write back row by row,
// stop at the first row that breaks a rule.
TEST(VntDepartmentList, RowsAreWrittenUntilTheFirstBadOne) {
    // badRow is the row given badText; written is how many write requests should follow the 50
    // reads.
    struct Case {
        const char* what;
        int badRow;
        QString badText;
        QString memo;
        int written;
    };
    // Writes stop before the first bad row, so written is badRow - 1. A bad row 1 writes nothing.
    // A name with no tax letter, a letter with an empty name, and a name of 19 characters after
    // the prefix are each refused.
    const Case cases[] = {
        {"row 5 without tax letter", 5, QStringLiteral("Mlijeko"),
         QStringLiteral("Nekorektan naziv poreske stope za odjeljenje 5"), 4},
        {"row 3 a letter and a hyphen", 3, QStringLiteral("A-"), QStringLiteral("Nekorektan naziv odjeljenja 3"), 2},
        {"row 1 name of 19", 1, QStringLiteral("E-1234567890123456789"), QStringLiteral("Nekorektan naziv odjeljenja 1"),
         0},
        {"all fifty good", 0, QString(), QString(), 50},
    };
    for (const Case& c : cases) {
        VntMenuFixture f;
        QString row1, row5;
        // Records rows 1 and 5 as read from the device. Every row is then replaced by a good "
        // J-Odjel n ", except the bad one.
        f.ui.formAnswers.enqueue([&](Form& form) {
            row1 = form.field(GroupListForm::key(1));
            row5 = form.field(GroupListForm::key(5));
            for (int n = 1; n <= 50; ++n)
                form.setField(GroupListForm::key(n), n == c.badRow ? c.badText : QStringLiteral(" J-Odjel %1 ").arg(n));
            return true;
        });
        EXPECT_EQ(VntUnosGrupaRoba(f.app), c.memo.isEmpty() ? Outcome::Done : Outcome::Failed) << c.what;
        // The form shows each department as its tax letter, a hyphen and its name.
        EXPECT_EQ(row1, QStringLiteral("A-Prehrana")) << c.what;
        EXPECT_EQ(row5, QStringLiteral("K-Štampa")) << c.what;
        const QList<SentRequest> requests = f.sent();
        ASSERT_EQ(requests.size(), 50 + c.written) << c.what;
        // All 50 departments are read first, numbered in two digits.
        for (int n = 1; n <= 50; ++n)
            EXPECT_EQ(requests[n - 1], (SentRequest{131, "R" + QByteArray::number(n).rightJustified(2, '0')}));
        if (c.written > 0)
            EXPECT_EQ(requests[50], (SentRequest{131, "P01,Odjel 1\n\xA3,0.00,0000"})) << c.what;
        if (!c.memo.isEmpty()) EXPECT_EQ(f.ui.memo2Lines.last(), c.memo) << c.what;
    }
}

TEST_F(Procedures, TaxRateEditShowsTheDeviceRatesAndWritesTheTypedOnes) {
    QString shown;
    ui.formAnswers.enqueue([&](Form& form) {
        // The form shows the device's four rates; "**.**" marks a rate that is not set.
        for (int i = 0; i < 4; ++i) shown += form.field(TaxRateForm::me(i)) + u' ';
        form.setField(TaxRateForm::me(0), QStringLiteral("7.5"));
        // A typed "**.**" goes out as -1. Rate 2 was left at its shown "**.**", so it is sent as
        // -1 too.
        form.setField(TaxRateForm::me(1), QStringLiteral("**.**"));
        form.setField(TaxRateForm::me(3), QStringLiteral("0"));
        return true;
    });
    ASSERT_EQ(VntUpisPoreskihStopa(app), Outcome::Done);
    EXPECT_EQ(shown, QStringLiteral("17.00 00.00 **.** **.** "));
    // Read (97), write (96), then read again. The first read fills the form.
    EXPECT_EQ(sent(), (QList<SentRequest>{{97, {}}, {96, "7.5,-1,-1,0"}, {97, {}}}));
    EXPECT_EQ(clock.waits().size(), 1);
    EXPECT_FALSE(clock.waits().first().processing);
    // The stored rates follow what was written, with kTaxRateUnset wherever -1 was sent.
    EXPECT_EQ(s.taxRates, (std::array<double, 4>{7.5, kTaxRateUnset, kTaxRateUnset, 0}));
}

TEST_F(Procedures, TaxRateEditWithLettersInARateSendsNothing) {
    // A rate that is not a number stops the run as Cancelled with the parser's message. Only the
    // first read has been sent.
    answerForm({{TaxRateForm::me(2), QStringLiteral("abc")}});
    EXPECT_EQ(VntUpisPoreskihStopa(app), Outcome::Cancelled);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("'abc' is not a valid floating point value")});
    EXPECT_EQ(sent(), (QList<SentRequest>{{97, {}}}));
}

// The confirmation on its own, for the outcomes a write step can report.
TEST(ArticleConfirmation, OnlyAnAcknowledgedWriteThatReadsBackEqualConfirms) {
    // Article 9 with group 2, tax index 1 and price 1.345 (the fields are named below). The write
    // is compared with the copy the device can hold: bar code "38", price 1.35.
    const ArticleValues typed{9, QStringLiteral("Sok od jabuke"), QStringLiteral(" 0038 "), 2, 1, 1.345};
    ArticleValues written = typed;  // as the device can hold it
    written.barCode = QStringLiteral("38");
    written.price = 1.35;
    ArticleValues centsApart = written;
    // This price rounds to the same cent as 1.35, so it still confirms.
    centsApart.price = 1.3499999999;  // the same cent
    ArticleValues emptied = written;
    emptied.name.clear();
    ArticleValues otherGroup = written;
    otherGroup.group = 12;
    otherGroup.taxIndex = 3;
    otherGroup.barCode = QStringLiteral("0");

    const QString failed = QStringLiteral("Ne može se upisati artikl broj=9  Sok od jabuke");
    struct Case {
        const char* what;
        ArticleWriteOutcome outcome;
        bool confirmed;
        QStringList memo;
    };
    // Each outcome pairs the device's acknowledgement with the read-back, if any. Only an
    // acknowledged write that reads back equal to the cent confirms.
    const Case cases[] = {
        {"acknowledged, equal", {true, written}, true, {}},
        {"acknowledged, equal to the cent", {true, centsApart}, true, {}},
        {"carried out but unacknowledged", {false, written}, false, {failed}},
        {"acknowledged, nothing read back", {true, std::nullopt}, false, {failed}},
        {"acknowledged, slot reads back empty", {true, emptied}, false,
         {failed, QStringLiteral("Artikl broj=9 u uredjaju: naziv  (upisano Sok od jabuke)")}},
        {"acknowledged, three fields differ", {true, otherGroup}, false,
         {failed, QStringLiteral("Artikl broj=9 u uredjaju: grupa 12 (upisano 2); poreska stopa 3 (upisano 1); "
                                 "bar kod 0 (upisano 38)")}},
    };
    for (const Case& c : cases) {
        VntMenuFixture f;
        EXPECT_EQ(confirmArticleWrite(f.app, typed, written, c.outcome), c.confirmed) << c.what;
        EXPECT_EQ(f.ui.memo2Lines, c.memo) << c.what;
        if (c.confirmed) {
            // The read-back stores what the device holds; the confirmation adds nothing.
            EXPECT_EQ(f.articleValue(9, f_roba::F_NW), std::nullopt) << c.what;
            continue;
        }
        // An unconfirmed write stores the typed values unchanged, with F_NW 1.
        EXPECT_EQ(f.articleText(9, f_roba::F_NAZIV_ROBE), QStringLiteral("Sok od jabuke")) << c.what;
        EXPECT_EQ(f.articleText(9, f_roba::F_BAR_CODE), QStringLiteral(" 0038 ")) << c.what;
        EXPECT_EQ(f.articleValue(9, f_roba::F_CIJENA_ROBE), 1.345) << c.what;
        EXPECT_EQ(f.articleValue(9, f_roba::F_NW), 1) << c.what;
    }

    // With the tables closed the user still learns of it; nothing is stored.
    VntMenuFixture closed;
    // With the tables closed, the failure still appears in the memo, and there is no row to check.
    closed.tables.databaseOpen = false;
    EXPECT_FALSE(confirmArticleWrite(closed.app, typed, written, {true, std::nullopt}));
    EXPECT_EQ(closed.ui.memo2Lines, QStringList{failed});
}

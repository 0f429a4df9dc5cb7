// The article tab's reads and removals in the FAV family, against the
// emulator's FAV device in process, with the article table open.
#include <gtest/gtest.h>

#include <optional>

#include "codelists/article_reads.h"
#include "fav/fav_codelist_procedures.h"
#include "link/fav_link.h"
#include "procedures/codelists/article_reads_rows.h"
#include "procedures/fav/fav_device_fixture.h"
#include "shell/session.h"

namespace kovra::test {
namespace {

// A FAV device fixture with the article table open, built directly in each test: its port hands
// every request to the in-process device and queues the device's reply frames back, unless
// `answered` withholds them.
struct FavArticles : FavDeviceFixture {
    // Whether the device's answer to a request reaches us (all while unset);
    // the device carries the request out either way.
    std::function<bool(int command, int article)> answered;

    // An empty body lets the fixture be built as a plain object inside each TEST instead of
    // through TEST_F.
    void TestBody() override {}

    FavArticles() {
        openTables();
        s.FontCharset = 238;
        // The device always receives the request first, so a withheld request still changes the
        // device's state; only the reply frames are held back, and the procedure sees an
        // unanswered request.
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            // Byte 7 holds the command, and bytes 9 and 10 hold the article's place, low byte
            // first, one below its number: 0x05 0x00 names article 6. A short request gets command
            // -1 or article 0, so a filter that picks one command or article still answers it.
            const int command = request.size() > 7 ? quint8(request[7]) : -1;
            const int article = request.size() > 10 ? quint8(request[9]) + 256 * quint8(request[10]) + 1 : 0;
            const auto replies = device->receive(request);
            if (answered && !answered(command, article)) return;
            for (const emu::Reply& r : replies) p.queue(r.frame);
        };
    }

    // One article as deviceHolds writes it into the device state; `cents` is in hundredths, so 120
    // shows in the table as 1.2.
    struct DeviceArticle {
        int number;
        const char* name;
        int department, tax, cents;
    };
    // Replaces the device's whole article list, so any number left out is an empty place that the
    // device answers as missing.
    void deviceHolds(const QList<DeviceArticle>& articles) {
        editState([&](QJsonObject& st) {
            QJsonArray list;
            for (const DeviceArticle& a : articles)
                list.append(QJsonObject{{QStringLiteral("number"), a.number},
                                        {QStringLiteral("name"), QString::fromUtf8(a.name)},
                                        {QStringLiteral("tax"), a.tax},
                                        {QStringLiteral("department"), a.department},
                                        {QStringLiteral("price"), a.cents}});
            st[u"articles"] = list;
        });
    }
    // Reads the numbers back from the device state in stored order, to show what a deletion really
    // left there.
    QList<int> deviceNumbers() const {
        QList<int> out;
        for (const QJsonValue& v : device->state().value(u"articles").toArray())
            out << v.toObject().value(u"number").toInt();
        return out;
    }
    // Queues answers for the procedure's input dialogs in the order they are asked; std::nullopt
    // stands for the user cancelling, as the cancelled cases show.
    void answerInputs(const QList<std::optional<QString>>& answers) {
        for (const auto& a : answers) ui.inputAnswers.enqueue(a);
    }
    // One line per row, as articleLines formats it: number, name, group, tax, price and nw.
    QStringList table() { return articleLines(tables.f_roba); }
    // The article numbers of the requests of `command`, in order.
    QList<int> articlesOf(int command) const {
        QList<int> out;
        // Each request's data starts with the place, low byte first; data shorter than two bytes
        // names no article and is skipped.
        for (const QByteArray& d : requestData(command))
            if (d.size() >= 2) out << quint8(d[0]) + 256 * quint8(d[1]) + 1;
        return out;
    }
};

// Reads 1 to 4, with the device holding 2 and 4 and the table holding 2, 3 and 5. Row 5 lies
// outside the range and stays confirmed (nw 0) in every case. A row whose place goes unanswered
// keeps its old values with nw 1, and answered places replace or drop rows.
TEST(FavArticleRangeRead, ReplacesAnsweredRowsDropsEmptyPlacesKeepsUnansweredOnes) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> answered;
        Outcome outcome;  // an unanswered place fails the run
        Texts table;
    };
    const Case cases[] = {
        // The empty places 1 and 3 answer "missing": 3's row goes.
        {"device answers", nullptr, Outcome::Done, {"2 Mlijeko 2 1 1.2 0", "4 Sok 3 2 2.5 0", "5 Peti 1 0 7 0"}},
        {"115 unanswered", [](int command, int) { return command != 115; }, Outcome::Failed,
         {"2 Mlijeko staro 2 1 1 1", "3 Stari 1 0 5 1", "5 Peti 1 0 7 0"}},
        {"answer for 2 lost", [](int, int article) { return article != 2; }, Outcome::Failed,
         {"2 Mlijeko staro 2 1 1 1", "4 Sok 3 2 2.5 0", "5 Peti 1 0 7 0"}},
    };
    for (const Case& c : cases) {
        FavArticles f;
        f.deviceHolds({{2, "Mlijeko", 2, 1, 120}, {4, "Sok", 3, 2, 250}});
        putArticle(f.tables, 2, QStringLiteral("Mlijeko staro"), 2, 1, 1.0);
        putArticle(f.tables, 3, QStringLiteral("Stari"), 1, 0, 5.0);
        putArticle(f.tables, 5, QStringLiteral("Peti"), 1, 0, 7.0);
        f.answered = c.answered;
        f.answerInputs({QStringLiteral("1"), QStringLiteral("4")});
        EXPECT_EQ(ArticlesOcitajRobuOdDo(f.app), c.outcome) << c.what;
        // All four places are asked even when every answer is withheld, so an unanswered place
        // never stops the run.
        EXPECT_EQ(f.articlesOf(115), (QList<int>{1, 2, 3, 4})) << c.what;
        EXPECT_EQ(f.table(), texts(c.table)) << c.what;
    }
}

// A range past the device's last readable number ends there, with the
// device's message once.
TEST(FavArticleRangeRead, StopsAtTheLastReadableNumber) {
    FavArticles f;
    // The upper bound 20000 draws no input-error message; only two requests go out, and the run
    // still counts as done.
    f.answerInputs({QStringLiteral("11998"), QStringLiteral("20000")});
    EXPECT_EQ(ArticlesOcitajRobuOdDo(f.app), Outcome::Done);
    EXPECT_EQ(f.articlesOf(115), (QList<int>{11998, 11999}));
    EXPECT_EQ(f.ui.messages, QStringList{QStringLiteral("Nekorektna šifra artikla!")});
}

// An acknowledgement of another command that arrives while article 2 is
// asked is no answer for article 2: its row stays, marked unconfirmed, and
// the run fails.
TEST(FavArticleRangeRead, AnotherCommandsLateAnswerIsNoAnswer) {
    FavArticles f;
    f.deviceHolds({{2, "Mlijeko", 2, 1, 120}});
    putArticle(f.tables, 2, QStringLiteral("Mlijeko staro"), 2, 1, 1.0);
    // Replaces the fixture's handler. A 115 request for article 2 gets a command-31 frame with one
    // zero byte and the request's own sequence number from byte 6 instead of the device's reply,
    // so only the command sets it apart from a real answer.
    f.port.onWrite = [&f](const QByteArray& request, ScriptedSerialPort& p) {
        const auto replies = f.device->receive(request);
        if (quint8(request[7]) == 115 && quint8(request[9]) + 1 == 2) {
            // A copy, so the fixture's own session and its sequence number stay untouched.
            Session late = f.s;
            late.SeqNo = quint8(request[6]);
            p.queue(BuildFavFrame(late, 31, QByteArray(1, '\0')));
            return;
        }
        for (const emu::Reply& r : replies) p.queue(r.frame);
    };
    f.answerInputs({QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(ArticlesOcitajRobuOdDo(f.app), Outcome::Failed);
    // Article 3 is held by neither side, so the table is left with the single unconfirmed row.
    EXPECT_EQ(f.table(), texts({"2 Mlijeko staro 2 1 1 1"}));
}

// Device: 1, 7 and 11999. Table: 2 (gone from the device), 7 with older
// values, and 12500, a local entry past every number the device reads.
TEST(FavArticleFullRead, ReadsEveryPlaceAndKeepsWhatGoesUnanswered) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> answered;
        Outcome outcome;  // an unanswered place fails the run
        Texts table;
    };
    // In both cases 2 goes, 1 and 11999 come in, and 12500 stays confirmed because it is never
    // asked. Only 7 differs: the device's 7.5 replaces it, or it keeps its old 7 with nw 1 when
    // its answer is lost.
    const Case cases[] = {
        {"device answers", nullptr, Outcome::Done,
         {"1 Jedan 1 0 1 0", "7 Sedam 2 1 7.5 0", "11999 Zadnji 8 3 99.99 0", "12500 Lokalni 1 0 5 0"}},
        {"answer for 7 lost", [](int, int article) { return article != 7; }, Outcome::Failed,
         {"1 Jedan 1 0 1 0", "7 Sedam staro 2 1 7 1", "11999 Zadnji 8 3 99.99 0", "12500 Lokalni 1 0 5 0"}},
    };
    for (const Case& c : cases) {
        FavArticles f;
        f.deviceHolds({{1, "Jedan", 1, 0, 100}, {7, "Sedam", 2, 1, 750}, {11999, "Zadnji", 8, 3, 9999}});
        putArticle(f.tables, 2, QStringLiteral("Dva"), 1, 0, 2.0);
        putArticle(f.tables, 7, QStringLiteral("Sedam staro"), 2, 1, 7.0);
        putArticle(f.tables, 12500, QStringLiteral("Lokalni"), 1, 0, 5.0);
        f.answered = c.answered;
        EXPECT_EQ(ArticlesOcitajSve(f.app), c.outcome) << c.what;
        const QList<int> asked = f.articlesOf(115);
        // Every number from 1 through kFavLastReadableArticle is asked exactly once, whether or
        // not it is answered.
        ASSERT_EQ(asked.size(), kFavLastReadableArticle) << c.what;
        EXPECT_EQ(asked.front(), 1);
        EXPECT_EQ(asked.back(), kFavLastReadableArticle);
        EXPECT_EQ(f.table(), texts(c.table)) << c.what;
        // Unlike the range read past the last readable number, the full read stops there on its
        // own and shows no message.
        EXPECT_TRUE(f.ui.messages.isEmpty()) << c.what;
        // The fake clock's waits add up to 20 ms for each place asked, so a run over 100 places
        // would total 2000 ms.
        EXPECT_EQ(f.clock.totalWaitedMs(), 20LL * kFavLastReadableArticle) << c.what;
        ASSERT_GE(f.ui.progressSteps.size(), 2);
        // The next-to-last progress step pairs the last readable number with kFavArticlePlaces;
        // the final step is not checked.
        EXPECT_EQ(f.ui.progressSteps[f.ui.progressSteps.size() - 2],
                  qMakePair(kFavLastReadableArticle, kFavArticlePlaces));
    }
}

TEST(FavArticleRemoval, RangeBoundsRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        QList<std::optional<QString>> inputs;
        Outcome outcome;
        Texts messages;
    };
    const char* from = "Pogresan unos pocetne sifre robe - pokusaj ponovo";
    const char* to = "Pogresan unos krajnje sifre robe - pokusaj ponovo";
    // Accepted bounds run from 1 to 12000, with the upper bound no lower than the lower one. 12001
    // is refused on either side, as are 8 after 9 and a non-number upper bound. A refused lower
    // bound ends the run after its single answer, and a cancelled answer ends it with no message.
    const Case cases[] = {
        {"to 12001", {QStringLiteral("1"), QStringLiteral("12001")}, Outcome::Failed, {to}},
        {"to below from", {QStringLiteral("9"), QStringLiteral("8")}, Outcome::Failed, {to}},
        {"to not a number", {QStringLiteral("1"), QStringLiteral("sve")}, Outcome::Failed, {to}},
        {"from 0", {QStringLiteral("0")}, Outcome::Failed, {from}},
        {"from 12001", {QStringLiteral("12001")}, Outcome::Failed, {from}},
        {"to cancelled", {QStringLiteral("1"), std::nullopt}, Outcome::Cancelled, {}},
    };
    for (const Case& c : cases) {
        FavArticles f;
        f.deviceHolds({{5, "Peti", 1, 0, 700}});
        putArticle(f.tables, 5, QStringLiteral("Peti"), 1, 0, 7.0);
        // The confirmation is answered yes, so every refusal here comes from the bounds, and all
        // of them happen before any byte reaches the port.
        f.ui.confirmAnswers.enqueue(true);
        f.answerInputs(c.inputs);
        EXPECT_EQ(ArticlesUkloniOdDo(f.app), c.outcome) << c.what;
        EXPECT_TRUE(f.port.written.isEmpty()) << c.what;
        EXPECT_EQ(f.ui.messages, texts(c.messages)) << c.what;
        EXPECT_EQ(f.table(), texts({"5 Peti 1 0 7 0"})) << c.what;
        EXPECT_EQ(f.deviceNumbers(), QList<int>{5}) << c.what;
    }
    // A declined confirmation cancels the removal; only the wording of that confirmation is
    // checked.
    FavArticles f;
    f.ui.confirmAnswers.enqueue(false);
    EXPECT_EQ(ArticlesUkloniOdDo(f.app), Outcome::Cancelled);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("confirm")),
              QStringList{QStringLiteral("Da li ste sigurni da zelite da ukloniti robe iz kase")});
}

// Device: 5 and 7; table: 4, 5, 6, 7. Removing 4 to 6 with the answers to
// the deletion of 6 lost.
TEST(FavArticleRemoval, RangeDeletesReadsBackAndReportsUnacknowledgedDeletions) {
    FavArticles f;
    f.deviceHolds({{5, "Peti", 1, 0, 700}, {7, "Sedmi", 1, 0, 900}});
    for (int n : {4, 5, 6, 7}) putArticle(f.tables, n, QStringLiteral("Broj %1").arg(n), 1, 0, n);
    // The device carries out the 116 for article 6 but its answer is withheld. Since 6 was never
    // on the device, the 115 read-back that follows still reports the place empty.
    f.answered = [](int command, int article) { return !(command == 116 && article == 6); };
    f.ui.confirmAnswers.enqueue(true);
    f.answerInputs({QStringLiteral("4"), QStringLiteral("6")});
    EXPECT_EQ(ArticlesUkloniOdDo(f.app), Outcome::Done);
    // Each number gets a 116 deletion and then a 115 read-back, one pair per number, in order.
    EXPECT_EQ(f.commands(), (QList<int>{116, 115, 116, 115, 116, 115}));
    EXPECT_EQ(f.articlesOf(115), (QList<int>{4, 5, 6}));
    QStringList reported;
    for (const QString& line : f.memo2Texts())
        if (line.startsWith(QStringLiteral("Artikl broj="))) reported << line;
    // Only the deletion without an acknowledgement is reported, with its number padded to five
    // digits, and the run still ends done.
    EXPECT_EQ(reported, QStringList{QStringLiteral("Artikl broj=00006 nije obrisan !")});
    // Row 6 goes as well, because the read-back reported its place empty; row 7 lies outside the
    // range.
    EXPECT_EQ(f.table(), texts({"7 Broj 7 1 0 7 0"}));
    EXPECT_EQ(f.deviceNumbers(), QList<int>{7});
    // Each prompt is title, text and default joined by '|'; the defaults are 1 and 12000, not the
    // answers 4 and 6.
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")),
              (QStringList{QStringLiteral("BRISANJE ARTIKALA|Unesi od koje sifre robe.\r\nMora ostati bar jedan artikal!|1"),
                           QStringLiteral("BRISANJE ARTIKALA|Unesi do koje sifre robe|12000")}));
}

// The deletion reaches the device in both cases, so the row's fate rests only on the read-back: a
// missing answer removes it, while silence keeps it with nw 1. Both end done.
TEST(FavArticleRemoval, OneArticleKeepsItsRowUnlessTheDeviceReportsItMissing) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> answered;
        Texts table;
    };
    const Case cases[] = {
        {"removed", nullptr, {}},
        {"read-back unanswered", [](int command, int) { return command != 115; }, {"5 Peti 1 0 7 1"}},
    };
    for (const Case& c : cases) {
        FavArticles f;
        f.deviceHolds({{5, "Peti", 1, 0, 700}});
        putArticle(f.tables, 5, QStringLiteral("Peti"), 1, 0, 7.0);
        f.answered = c.answered;
        f.ui.confirmAnswers.enqueue(true);
        f.answerInputs({QStringLiteral("5")});
        EXPECT_EQ(ArticlesUkloni(f.app), Outcome::Done) << c.what;
        EXPECT_EQ(f.commands(), (QList<int>{116, 115})) << c.what;
        EXPECT_EQ(f.table(), texts(c.table)) << c.what;
        // The device is empty in both cases, since it carries out the deletion even when its
        // answers are withheld.
        EXPECT_TRUE(f.deviceNumbers().isEmpty()) << c.what;
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")),
                  QStringList{QStringLiteral("BRISANJE ARTIKLA|Obrisi fiskalnu sifru robe broj |5")})
            << c.what;
    }
}

// With the database closed the reads still ask the device and show what it
// holds, but the table and its file stay as they were.
TEST(FavArticleRangeRead, StoresNothingWhileTheDatabaseIsClosed) {
    FavArticles f;
    f.deviceHolds({{2, "Mlijeko", 2, 1, 120}});
    putArticle(f.tables, 3, QStringLiteral("Stari"), 1, 0, 5.0);
    // Saving first puts the row on disk, so the file's bytes can be compared after the run.
    f.tables.f_roba.save();
    const QString file = f.tables.f_roba.fileName();
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    // Only the flag is cleared; the table stays loaded, so table() still lists its rows.
    f.tables.databaseOpen = false;
    f.answerInputs({QStringLiteral("1"), QStringLiteral("3")});
    EXPECT_EQ(ArticlesOcitajRobuOdDo(f.app), Outcome::Done);
    EXPECT_EQ(f.articlesOf(115), (QList<int>{1, 2, 3}));
    bool shown = false;
    // The device's article 2 still reaches the memo, although the table never gets it.
    for (const QString& line : f.memo2Texts()) shown |= line.contains(QStringLiteral("CITANJE ARTIKLA 2"));
    EXPECT_TRUE(shown);
    // Row 3 survives even though the device answered its place as missing.
    EXPECT_EQ(f.table(), texts({"3 Stari 1 0 5 0"}));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

}  // namespace
}  // namespace kovra::test

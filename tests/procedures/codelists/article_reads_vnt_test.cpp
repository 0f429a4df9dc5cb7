// The article tab's reads and removals in the VNT family, against the
// emulator's VNT device in process, with the article table open.
#include <gtest/gtest.h>

#include <optional>

#include "codelists/article_reads.h"
#include "procedures/codelists/article_reads_rows.h"
#include "procedures/vnt/vnt_device_fixture.h"
#include "shell/session.h"

namespace kovra::test {
namespace {

// A VNT device fixture with the article table open, built directly in each test. The base
// fixture's `answers` hook decides which requests the device answers, and deviceHolds swaps the
// emulated articles.
struct VntArticles : VntDeviceFixture {
    // An empty body lets the fixture be built as a plain object inside each TEST.
    void TestBody() override {}

    VntArticles() { openTables(); }

    // Rewrites the device state with only the given articles, keyed by number, so any number not
    // listed is an empty place.
    void deviceHolds(const QList<emu::vnt::Article>& articles) {
        emu::vnt::VntState st = deviceState();
        st.articles.clear();
        for (const emu::vnt::Article& a : articles) st.articles.insert(a.number, a);
        setDeviceState(st);
    }
    void answerInputs(const QList<std::optional<QString>>& answers) {
        for (const auto& a : answers) ui.inputAnswers.enqueue(a);
    }
    // The data of every article request, in order: "R0003", "F", "N", "D5".
    QStringList articleRequests() const {
        QStringList out;
        // Command-107 requests are listed by their data, except that a find request is cut to its
        // leading F so the cases do not depend on what follows it.
        for (const Heard& h : heardOf(107)) out << QString::fromLatin1(h.data.left(1) == "F" ? "F" : h.data);
        return out;
    }
    QStringList table() { return articleLines(db.f_roba); }
};

// Builds a device article; `cents` is in hundredths, so 120 becomes 1.2 in the table.
emu::vnt::Article article(int number, const char* name, int group, int tax, qint64 cents) {
    emu::vnt::Article a;
    a.number = number;
    a.name = name;
    a.group = group;
    a.tax = tax;
    a.priceCents = cents;
    return a;
}

// Articles 1, 2 and 4, which leaves place 3 empty.
const QList<emu::vnt::Article> kDevice{article(1, "Hljeb", 1, 0, 100), article(2, "Mlijeko", 2, 1, 120),
                                       article(4, "Sok", 3, 2, 250)};

// Local rows 2 (older values), 3 (gone from the device) and 5 (never asked).
void putLocalRows(Tables& db) {
    putArticle(db, 2, QStringLiteral("Mlijeko staro"), 2, 1, 1.0);
    putArticle(db, 3, QStringLiteral("Stari"), 1, 0, 5.0);
    putArticle(db, 5, QStringLiteral("Peti"), 1, 0, 7.0);
}

// Reads 1 to 5. Unlike the FAV read, the first empty place ends a VNT range read, so numbers past
// it are neither asked nor touched. When the device is silent, every number is asked and every
// asked row is kept with nw 1.
TEST(VntArticleRangeRead, ReplacesAnsweredRowsDropsEmptyPlacesKeepsUnansweredOnes) {
    struct Case {
        const char* what;
        std::function<bool(const Heard&)> answered;
        Outcome outcome;  // an unanswered number fails the run
        Texts requests;
        Texts table;
    };
    const Case cases[] = {
        // The empty place 3 ends the read: 4 is not asked, 5 stays as it was.
        {"device answers",
         nullptr,
         Outcome::Done,
         {"R0001", "R0002", "R0003"},
         {"1 Hljeb 1 0 1 0", "2 Mlijeko 2 1 1.2 0", "5 Peti 1 0 7 0"}},
        {"device silent",
         [](const Heard&) { return false; },
         Outcome::Failed,
         {"R0001", "R0002", "R0003", "R0004", "R0005"},
         {"2 Mlijeko staro 2 1 1 1", "3 Stari 1 0 5 1", "5 Peti 1 0 7 1"}},
        {"answer to 2 lost",
         [](const Heard& h) { return h.data != "R0002"; },
         Outcome::Failed,
         {"R0001", "R0002", "R0003"},
         {"1 Hljeb 1 0 1 0", "2 Mlijeko staro 2 1 1 1", "5 Peti 1 0 7 0"}},
    };
    for (const Case& c : cases) {
        VntArticles f;
        f.deviceHolds(kDevice);
        putLocalRows(f.db);
        if (c.answered) f.answers = [&](const Heard& h, int) { return c.answered(h); };
        f.answerInputs({QStringLiteral("1"), QStringLiteral("5")});
        EXPECT_EQ(ArticlesOcitajRobuOdDo(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.articleRequests(), texts(c.requests)) << c.what;
        EXPECT_EQ(f.table(), texts(c.table)) << c.what;
        // Neither an empty place nor silence shows a message.
        EXPECT_TRUE(f.ui.messages.isEmpty()) << c.what;
    }
}

TEST(VntArticleRangeRead, QuestionsAndBoundCorrections) {
    struct Case {
        const char* what;
        QList<std::optional<QString>> inputs;
        Outcome outcome;
        Texts requests;
        Texts messages;
    };
    // A bound below 1 is raised to 1, and an upper bound below the lower one is raised to it, so 0
    // then -3 reads only 1, and 5 then 2 reads only 5. A non-integer answer, 1.5 included, fails
    // before any request.
    const Case cases[] = {
        {"bounds below 1", {QStringLiteral("0"), QStringLiteral("-3")}, Outcome::Done, {"R0001"}, {}},
        {"to below from", {QStringLiteral("5"), QStringLiteral("2")}, Outcome::Done, {"R0005"}, {}},
        {"not a number", {QStringLiteral("x")}, Outcome::Failed, {}, {"Pogresan unos sifre  - pokusaj ponovo"}},
        {"to not a number", {QStringLiteral("1"), QStringLiteral("1.5")}, Outcome::Failed, {},
         {"Pogresan unos sifre  - pokusaj ponovo"}},
        {"cancelled", {std::nullopt}, Outcome::Cancelled, {}, {}},
    };
    for (const Case& c : cases) {
        VntArticles f;
        f.deviceHolds({article(1, "Hljeb", 1, 0, 100), article(5, "Peti", 1, 0, 700)});
        f.answerInputs(c.inputs);
        EXPECT_EQ(ArticlesOcitajRobuOdDo(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.articleRequests(), texts(c.requests)) << c.what;
        EXPECT_EQ(f.ui.messages, texts(c.messages)) << c.what;
    }
    // The prompts carry title, text and default: 1 for the lower bound and 100 for the upper.
    VntArticles f;
    f.answerInputs({QStringLiteral("1"), QStringLiteral("1")});
    ArticlesOcitajRobuOdDo(f.app);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")),
              (QStringList{QStringLiteral("Ucitavanje iz kase|Unesi od koje sifre robe|1"),
                           QStringLiteral("Ucitavanje iz kase|Unesi do koje sifre robe|100")}));
}

// The device holds 2, 4 and 6; the table 1 and 3 (gone from the device), 4
// with older values and 8 (gone too, above every article of the device).
TEST(VntArticleFullRead, SettlesRowsByHowTheRunEnded) {
    struct Case {
        const char* what;
        QList<emu::vnt::Article> device;
        // Whether the device answers the n-th find request (F counts as 1).
        std::function<bool(int n)> answered;
        Outcome outcome;  // done only when the device itself ended the run
        // F asks for the first article and each N for the one after it. With 2, 4 and 6 held, the
        // fourth request draws the device's end answer.
        Texts requests;
        // One wait follows each request: p300 after F and p20 after each N.
        Texts waits;
        Texts messages;
        Texts table;
    };
    const QList<emu::vnt::Article> device{article(2, "Dva", 1, 0, 200), article(4, "Cetiri", 2, 1, 400),
                                          article(6, "Sest", 3, 2, 600)};
    const char* ended = "Ocitavanje programiranih artikala zavrseno";
    const char* noFirst = "Ne moze se pronaci prvi artikl!";
    // A run cut short by silence still shows the ended message. When F finds nothing, the no-first
    // message appears; an empty device still ends done and clears the table, while no answer at
    // all fails and keeps every row with nw 1.
    const Case cases[] = {
        // The device's own end answer: every row it did not name is gone.
        {"device's end answer", device, nullptr, Outcome::Done, {"F", "N", "N", "N"}, {"p300", "p20", "p20", "p20"}, {ended},
         {"2 Dva 1 0 2 0", "4 Cetiri 2 1 4 0", "6 Sest 3 2 6 0"}},
        // Silent after naming 2 and 4: 1 and 3 were skipped, so missing; 8
        // lies beyond what the device named and stays, unconfirmed.
        {"device falls silent", device, [](int n) { return n <= 2; }, Outcome::Failed, {"F", "N", "N"}, {"p300", "p20", "p20"},
         {ended}, {"2 Dva 1 0 2 0", "4 Cetiri 2 1 4 0", "8 Osam 1 0 8 1"}},
        {"no answer at all", device, [](int) { return false; }, Outcome::Failed, {"F"}, {"p300"}, {noFirst},
         {"1 Jedan 1 0 1 1", "3 Tri 1 0 3 1", "4 Cetiri staro 2 1 3 1", "8 Osam 1 0 8 1"}},
        {"device empty", {}, nullptr, Outcome::Done, {"F"}, {"p300"}, {noFirst}, {}},
    };
    for (const Case& c : cases) {
        VntArticles f;
        f.deviceHolds(c.device);
        putArticle(f.db, 1, QStringLiteral("Jedan"), 1, 0, 1.0);
        putArticle(f.db, 3, QStringLiteral("Tri"), 1, 0, 3.0);
        putArticle(f.db, 4, QStringLiteral("Cetiri staro"), 2, 1, 3.0);
        putArticle(f.db, 8, QStringLiteral("Osam"), 1, 0, 8.0);
        if (c.answered) f.answers = [&](const Heard&, int n) { return c.answered(n); };
        EXPECT_EQ(ArticlesOcitajSve(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.articleRequests(), texts(c.requests)) << c.what;
        EXPECT_EQ(f.waits(), texts(c.waits)) << c.what;
        EXPECT_EQ(f.ui.messages, texts(c.messages)) << c.what;
        EXPECT_EQ(f.table(), texts(c.table)) << c.what;
    }
}

// The device holds 5 (and the table too); the removal asks, deletes, reads
// back, and only the device's "missing" answer removes the row.
TEST(VntArticleRemoval, OneArticle) {
    struct Case {
        const char* what;
        std::function<bool(const Heard&)> answered;
        QList<std::optional<QString>> inputs;
        Outcome outcome;
        Texts requests;
        Texts messages;
        Texts table;
    };
    const Texts kept{"5 Peti 1 0 7 0"};
    // A read-back left unanswered keeps the row with nw 1 yet ends done. A number that is not
    // numeric fails with a message, and neither bad input nor a cancel sends any request.
    const Case cases[] = {
        {"removed", nullptr, {QStringLiteral("5")}, Outcome::Done, {"D5", "R0005"}, {}, {}},
        {"read-back unanswered", [](const Heard& h) { return h.data.startsWith('D'); }, {QStringLiteral("5")},
         Outcome::Done, {"D5", "R0005"}, {}, {"5 Peti 1 0 7 1"}},
        {"not a number", nullptr, {QStringLiteral("pet")}, Outcome::Failed, {},
         {"Greska unosa sifre robe - mora biti broj"}, kept},
        {"number cancelled", nullptr, {std::nullopt}, Outcome::Cancelled, {}, {}, kept},
    };
    for (const Case& c : cases) {
        VntArticles f;
        f.deviceHolds({article(5, "Peti", 1, 0, 700)});
        putArticle(f.db, 5, QStringLiteral("Peti"), 1, 0, 7.0);
        if (c.answered) f.answers = [&](const Heard& h, int) { return c.answered(h); };
        f.ui.confirmAnswers.enqueue(true);
        f.answerInputs(c.inputs);
        EXPECT_EQ(ArticlesUkloni(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.articleRequests(), texts(c.requests)) << c.what;
        EXPECT_EQ(f.ui.messages, texts(c.messages)) << c.what;
        EXPECT_EQ(f.table(), texts(c.table)) << c.what;
        // The number prompt appears in every case, including the refused and cancelled ones.
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")),
                  QStringList{QStringLiteral("BRISANJE ARTIKLA|Obrisi fiskalnu sifru robe broj |5")})
            << c.what;
    }
}

TEST(VntArticleRemoval, RangeBoundsAndRun) {
    struct Case {
        const char* what;
        QList<std::optional<QString>> inputs;
        Outcome outcome;
        Texts requests;
        Texts messages;
    };
    // VNT removal accepts numbers from 1 to 7100, with the upper bound no lower than the lower
    // one. Each number in range is deleted with D and then read back with R, in turn, whether or
    // not the device holds it.
    const Case cases[] = {
        {"from 0", {QStringLiteral("0")}, Outcome::Failed, {}, {"Pogresan unos pocetne sifre robe - pokusaj ponovo"}},
        {"to 7101", {QStringLiteral("1"), QStringLiteral("7101")}, Outcome::Failed, {},
         {"Pogresan unos krajnje sifre robe - pokusaj ponovo"}},
        {"to below from", {QStringLiteral("6"), QStringLiteral("5")}, Outcome::Failed, {},
         {"Pogresan unos krajnje sifre robe - pokusaj ponovo"}},
        {"4 to 6", {QStringLiteral("4"), QStringLiteral("6")}, Outcome::Done,
         {"D4", "R0004", "D5", "R0005", "D6", "R0006"}, {}},
    };
    for (const Case& c : cases) {
        VntArticles f;
        f.deviceHolds({article(5, "Peti", 1, 0, 700), article(7, "Sedmi", 1, 0, 900)});
        putArticle(f.db, 5, QStringLiteral("Peti"), 1, 0, 7.0);
        putArticle(f.db, 7, QStringLiteral("Sedmi"), 1, 0, 9.0);
        f.ui.confirmAnswers.enqueue(true);
        f.answerInputs(c.inputs);
        EXPECT_EQ(ArticlesUkloniOdDo(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.articleRequests(), texts(c.requests)) << c.what;
        EXPECT_EQ(f.ui.messages, texts(c.messages)) << c.what;
        // A refused bound leaves both rows. The 4 to 6 run removes 5, while 4 and 6 are absent on
        // both sides and 7 lies outside the range.
        EXPECT_EQ(f.table(), c.outcome == Outcome::Done ? texts({"7 Sedmi 1 0 9 0"})
                                                        : texts({"5 Peti 1 0 7 0", "7 Sedmi 1 0 9 0"}))
            << c.what;
    }
    VntArticles f;
    f.ui.confirmAnswers.enqueue(true);
    f.answerInputs({QStringLiteral("1"), QStringLiteral("1")});
    ArticlesUkloniOdDo(f.app);
    // The upper default is 7100, the highest number the removal accepts.
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")),
              (QStringList{QStringLiteral("BRISANJE ARTIKALA|Unesi od koje sifre robe.\r\nMora ostati bar jedan artikl!|1"),
                           QStringLiteral("BRISANJE ARTIKALA|Unesi do koje sifre robe|7100")}));
}

}  // namespace
}  // namespace kovra::test

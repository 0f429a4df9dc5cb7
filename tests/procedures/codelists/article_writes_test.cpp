// The articles tab's writes of both families against the device model: which
// rows each run writes, what a failing or losing device leaves in the table,
// the stop button, and the forms of the single-article buttons.
#include <gtest/gtest.h>

#include "codelists/article_writes.h"
#include "procedures/codelists/article_writes_fixture.h"
#include "shell/session.h"

namespace kovra::test {
namespace {

const Fam kFamilies[] = {Fam::Vnt, Fam::Fav};

QList<Art> numbered(int count, double price, int nw) {
    QList<Art> out;
    for (int n = 1; n <= count; ++n) out << Art{n, QStringLiteral("Artikl %1").arg(n), 2, 1, price + n, nw};
    return out;
}

TEST(ArticleWrites, UnwrittenWithNoMarkedRowSendsNothing) {
    for (Fam fam : kFamilies) {
        ArticleTab f(fam);
        f.addRows(numbered(3, 1.0, 0));
        EXPECT_EQ(ArticlesUpisiNeupisano(f.app), Outcome::Failed) << famName(fam);
        EXPECT_EQ(f.ui.messages, QStringList{QStringLiteral("Nema artikala za upisati!")}) << famName(fam);
        EXPECT_EQ(f.requests, 0) << famName(fam);
        EXPECT_TRUE(f.ui.stopButtonStates.isEmpty()) << famName(fam);
        // The grid shows the whole register again.
        EXPECT_EQ(f.tables.f_roba.filter(), Tables::registerFilter(1)) << famName(fam);
        EXPECT_EQ(f.tables.f_roba.recordCount(), 3) << famName(fam);
    }
}

// Only the marked rows go out, each read back after its 10 ms pause; the
// grid is filtered to them while the run lasts and shows the whole register
// again on its last row afterwards.
TEST(ArticleWrites, UnwrittenWritesTheMarkedRowsOnly) {
    for (Fam fam : kFamilies) {
        ArticleTab f(fam);
        const QList<Art> arts = {Art{1, QStringLiteral("Hljeb"), 2, 1, 1.1, 1}, Art{2, QStringLiteral("Mlijeko"), 2, 1, 1.2, 0},
                                 Art{3, QStringLiteral("Sir"), 2, 1, 7.3, 1}};
        f.addRows(arts);
        QStringList filtersSeen;
        f.ui.onProcessMessages = [&] { filtersSeen << f.tables.f_roba.filter(); };
        EXPECT_EQ(ArticlesUpisiNeupisano(f.app), Outcome::Done) << famName(fam);
        EXPECT_EQ(f.writtenNumbers(), (QList<int>{1, 3})) << famName(fam);
        EXPECT_EQ(filtersSeen, QStringList(2, QStringLiteral("F_NW=1 and F_ID_KASE=1"))) << famName(fam);
        EXPECT_EQ(f.tables.f_roba.filter(), Tables::registerFilter(1)) << famName(fam);
        EXPECT_EQ(f.tables.f_roba.recNo(), 2) << famName(fam);
        EXPECT_EQ(f.rows(), (QStringList{ArticleTab::row(arts[0], 0), ArticleTab::row(arts[1], 0),
                                         ArticleTab::row(arts[2], 0)}))
            << famName(fam);
        EXPECT_EQ(f.ui.stopButtonStates, (QList<bool>{true, false})) << famName(fam);
        const QStringList waits =
            fam == Fam::Vnt ? QStringList{QStringLiteral("p10"), QStringLiteral("p10")}
                            : QStringList{QStringLiteral("p200"), QStringLiteral("p200")};
        EXPECT_EQ(f.waits(), waits) << famName(fam);
    }
}

// The device loses every third write: it answers it as done but keeps what
// it held. Exactly those rows stay unconfirmed, with the user's values, also
// while the user moves the grid's cursor and sorts the grid during the run.
TEST(ArticleWrites, EveryThirdWriteLostLeavesExactlyThoseRowsUnwritten) {
    for (Fam fam : kFamilies) {
        for (bool userMovesTheGrid : {false, true}) {
            ArticleTab f(fam);
            f.setDeviceArticles(numbered(9, 0.5, 0));  // the old prices
            const QList<Art> arts = numbered(9, 2.0, 0);
            f.addRows(arts);
            f.loses = [](int n) { return n % 3 == 0; };
            int step = 0;  // outlives the run, which calls the hook
            if (userMovesTheGrid) {
                f.ui.onProcessMessages = [&] {
                    Table& t = f.tables.f_roba;
                    t.setIndexName(++step % 2 ? QStringLiteral("I_ASC_F_CIJENA_ROBE") : QString());
                    t.first();
                };
                // Sorted by name from the start: the run keeps that order.
                f.tables.f_roba.setIndexName(QStringLiteral("I_ASC_F_NAZIV_ROBE"));
            }
            EXPECT_EQ(ArticlesUpisiSve(f.app), Outcome::Failed) << famName(fam);
            EXPECT_EQ(f.writtenNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << famName(fam);
            QStringList expected;
            for (const Art& a : arts) expected << ArticleTab::row(a, a.number % 3 == 0 ? 1 : 0);
            EXPECT_EQ(f.rows(), expected) << famName(fam) << userMovesTheGrid;
            EXPECT_EQ(f.savedRows(), expected) << famName(fam) << userMovesTheGrid;
            QStringList failures;
            for (const QString& line : f.ui.memo2Lines)
                if (line.startsWith(QStringLiteral("Ne može se upisati"))) failures << line;
            EXPECT_EQ(failures, (QStringList{QStringLiteral("Ne može se upisati artikl broj=3  Artikl 3"),
                                             QStringLiteral("Ne može se upisati artikl broj=6  Artikl 6"),
                                             QStringLiteral("Ne može se upisati artikl broj=9  Artikl 9")}))
                << famName(fam);
        }
    }
}

// A write or a read-back the device leaves unanswered marks its row; the run
// goes on with the next article. A VNT write that was not acknowledged is
// not read back.
TEST(ArticleWrites, UnansweredRequestsMarkTheirRowsAndTheRunGoesOn) {
    for (Fam fam : kFamilies) {
        ArticleTab f(fam);
        const QList<Art> arts = numbered(4, 3.0, 1);
        f.addRows(arts);
        // Requests: 1 write, 2 read-back of article 1; 3 write of 2 (lost
        // answer); then 4, 5 for article 3, whose read-back (5) goes
        // unanswered; the FAV family reads back every write.
        f.unanswered = [&](int request) { return request == 3 || request == (fam == Fam::Vnt ? 5 : 6); };
        EXPECT_EQ(ArticlesUpisiSve(f.app), Outcome::Failed) << famName(fam);
        EXPECT_EQ(f.rows(), (QStringList{ArticleTab::row(arts[0], 0), ArticleTab::row(arts[1], 1),
                                         ArticleTab::row(arts[2], 1), ArticleTab::row(arts[3], 0)}))
            << famName(fam);
        EXPECT_EQ(f.requests, fam == Fam::Vnt ? 7 : 8) << famName(fam);
    }
}

TEST(ArticleWrites, FavGroupZeroEndsTheRunAndKeepsTheRowsBefore) {
    ArticleTab f(Fam::Fav);
    QList<Art> arts = numbered(4, 1.0, 1);
    arts[2].group = 0;
    f.addRows(arts);
    EXPECT_EQ(ArticlesUpisiSve(f.app), Outcome::Failed);
    EXPECT_EQ(f.ui.messages,
              QStringList{QStringLiteral("Šifra odjeljenja/podgrupe ne može biti manja od 1!\r\nArtikl broj 3")});
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{1, 2}));
    EXPECT_EQ(f.deviceArticles().keys(), (QList<int>{1, 2}));
    const QStringList expected{ArticleTab::row(arts[0], 0), ArticleTab::row(arts[1], 0), ArticleTab::row(arts[2], 1),
                               ArticleTab::row(arts[3], 1)};
    EXPECT_EQ(f.rows(), expected);
    EXPECT_EQ(f.savedRows(), expected);
    EXPECT_EQ(f.ui.stopButtonStates, (QList<bool>{true, false}));
}

// The VNT runs over a range or the whole list send only tax indexes 0 to 3
// and groups 1 to 49; a held-back row is marked and named in the memo.
TEST(ArticleWrites, VntAllHoldsBackWhatTheDeviceCannotFile) {
    ArticleTab f(Fam::Vnt);
    const QList<Art> arts = {Art{1, QStringLiteral("A"), 2, 0, 1, 0},  Art{2, QStringLiteral("B"), 2, 4, 1, 0},
                             Art{3, QStringLiteral("C"), 0, 1, 1, 0},  Art{4, QStringLiteral("D"), 49, 3, 1, 0},
                             Art{5, QStringLiteral("E"), 50, 1, 1, 0}, Art{6, QStringLiteral("F"), 2, -1, 1, 0}};
    f.addRows(arts);
    EXPECT_EQ(ArticlesUpisiSve(f.app), Outcome::Failed);
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{1, 4}));
    QStringList expected;
    for (const Art& a : arts) expected << ArticleTab::row(a, a.number == 1 || a.number == 4 ? 0 : 1);
    EXPECT_EQ(f.rows(), expected);
    QStringList failures;
    for (const QString& line : f.ui.memo2Lines)
        if (line.startsWith(QStringLiteral("Ne može"))) failures << line;
    EXPECT_EQ(failures, (QStringList{QStringLiteral("Ne može se upisati artikl broj=2  B"),
                                     QStringLiteral("Ne može se upisati artikl broj=3  C"),
                                     QStringLiteral("Ne može se upisati artikl broj=5  E"),
                                     QStringLiteral("Ne može se upisati artikl broj=6  F")}));
    EXPECT_TRUE(f.waits().isEmpty()) << f.waits().join(u' ').toStdString();
}

// "Prekid upisa" pressed while the second article is written: the run ends
// after that article, the rest stay as they were, and the table is saved.
TEST(ArticleWrites, StopDuringAllEndsAfterTheArticleInHandAndSaves) {
    for (Fam fam : kFamilies) {
        ArticleTab f(fam);
        const QList<Art> arts = numbered(5, 1.0, 1);
        f.addRows(arts);
        f.ui.onProcessMessages = [&] {
            if (f.ui.processed == 2) f.s.AbortFlag = true;
        };
        EXPECT_EQ(ArticlesUpisiSve(f.app), Outcome::Cancelled) << famName(fam);
        EXPECT_EQ(f.writtenNumbers(), (QList<int>{1, 2})) << famName(fam);
        QStringList expected;
        for (const Art& a : arts) expected << ArticleTab::row(a, a.number <= 2 ? 0 : 1);
        EXPECT_EQ(f.savedRows(), expected) << famName(fam);
        EXPECT_EQ(f.ui.stopButtonStates, (QList<bool>{true, false})) << famName(fam);
        EXPECT_EQ(f.ui.progressSteps,
                  (QList<QPair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {0, 5}}))
            << famName(fam);
        // The next run starts with the stop flag cleared.
        f.ui.onProcessMessages = nullptr;
        EXPECT_EQ(ArticlesUpisiNeupisano(f.app), Outcome::Done) << famName(fam);
        EXPECT_EQ(f.writtenNumbers(), (QList<int>{1, 2, 3, 4, 5})) << famName(fam);
    }
}

// A bar-code search shows the articles of every register; a run writes only
// the register's own, once each.
TEST(ArticleWrites, AllWritesOnlyTheRegistersOwnArticles) {
    ArticleTab f(Fam::Vnt);
    f.addRows(numbered(3, 1.0, 1));
    Table& t = f.tables.f_roba;
    t.setFilter(QString());
    for (int n : {2, 7})
        storeRow(t, 2, f_roba::F_SIFRA_ROBE, n, [&](Table& row) {
            row.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Druga kasa %1").arg(n));
            row.setInteger(f_roba::F_NW, 1);
        });
    EXPECT_EQ(ArticlesUpisiSve(f.app), Outcome::Done);
    EXPECT_EQ(f.writtenNumbers(), (QList<int>{1, 2, 3}));
}

// The range run asks its two questions and visits the numbers in the range
// in ascending order, whatever order the grid shows.
TEST(ArticleWrites, RangeWritesTheNumbersInTheRangeInOrder) {
    for (Fam fam : kFamilies) {
        ArticleTab f(fam);
        QList<Art> arts = numbered(6, 1.0, 1);
        arts[3].name = QStringLiteral("AAA");  // first by name
        f.addRows(arts);
        f.tables.f_roba.setIndexName(QStringLiteral("I_ASC_F_NAZIV_ROBE"));
        f.ui.inputAnswers << QStringLiteral("2") << QStringLiteral("5");
        EXPECT_EQ(ArticlesUpisiOdDo(f.app), Outcome::Done) << famName(fam);
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")),
                  (QStringList{QStringLiteral("Upis u kasu|Unesi od koje sifre robe|1"),
                               QStringLiteral("Upis u kasu|Unesi do koje sifre robe|100")}))
            << famName(fam);
        EXPECT_EQ(f.writtenNumbers(), (QList<int>{2, 3, 4, 5})) << famName(fam);
    }
}

struct FormCase {
    const char* what;
    QList<Art> rows;
    int current;  // row position the grid's cursor stands on
    bool edit;
    QList<QPair<QString, QString>> fields;  // as the form opens
};

TEST(ArticleWrites, TheFormsOpenAsTheRowsSay) {
    const QList<Art> rows = {Art{3, QStringLiteral("Hljeb"), 4, 2, 1.5, 0}, Art{7, QStringLiteral("Sir"), 5, 3, 12.25, 1}};
    const auto fields = [](const char* esr, const char* enr, const char* egr, const char* ecr, const char* etg,
                           const char* cb) {
        return QList<QPair<QString, QString>>{{ArticleForm::ESR, QString::fromUtf8(esr)},
                                              {ArticleForm::ENR, QString::fromUtf8(enr)},
                                              {ArticleForm::EGR, QString::fromUtf8(egr)},
                                              {ArticleForm::ECR, QString::fromUtf8(ecr)},
                                              {ArticleForm::ETG, QString::fromUtf8(etg)},
                                              {ArticleForm::cbUnos, QString::fromUtf8(cb)}};
    };
    const FormCase cases[] = {
        {"edit a confirmed row", rows, 0, true, fields("3", "Hljeb", "4", "1.50", "2", "0")},
        {"edit an unwritten row ticks the box", rows, 1, true, fields("7", "Sir", "5", "12.25", "3", "1")},
        {"add after the highest number", rows, 0, false, fields("8", "", "4", "0.00", "2", "0")},
        {"add to an empty list", {}, 0, false, fields("1", "", "", "0.00", "", "0")},
    };
    for (const FormCase& c : cases) {
        ArticleTab f(Fam::Vnt);
        f.addRows(c.rows);
        f.tables.f_roba.setIndexName(QStringLiteral("I_ASC_F_NAZIV_ROBE"));  // "Sir" after "Hljeb"
        if (!c.rows.isEmpty()) f.tables.f_roba.moveTo(c.current);
        QList<QPair<QString, QString>> seen;
        f.ui.formAnswers.enqueue([&](Form& form) {
            for (const auto& [name, text] : c.fields) seen << qMakePair(name, form.field(name));
            return false;
        });
        EXPECT_EQ(c.edit ? ArticlesPrepravi(f.app) : ArticlesDodajNovu(f.app), Outcome::Cancelled) << c.what;
        EXPECT_EQ(seen, c.fields) << c.what;
        EXPECT_EQ(f.requests, 0) << c.what;
    }
}

void fillForm(ArticleTab& f, const Art& a, bool localOnly) {
    f.ui.formAnswers.enqueue([=](Form& form) {
        form.setField(ArticleForm::ESR, QString::number(a.number));
        form.setField(ArticleForm::ENR, a.name);
        form.setField(ArticleForm::EGR, QString::number(a.group));
        form.setField(ArticleForm::ETG, QString::number(a.tax));
        form.setField(ArticleForm::ECR, QString::number(a.price, 'f', 2));
        form.setField(ArticleForm::cbUnos, localOnly ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    });
}

// The single buttons write once with their own pause, or store locally only
// with the box ticked; either way the file is saved.
TEST(ArticleWrites, SingleButtonsWriteOnceOrStoreLocally) {
    struct Case {
        const char* what;
        Fam fam;
        bool edit;
        bool localOnly;
        Outcome outcome;
        int nw;
        QList<int> written;
        QStringList waits;
    };
    const Case cases[] = {
        {"VNT add", Fam::Vnt, false, false, Outcome::Done, 0, {9}, {QStringLiteral("p200")}},
        {"VNT edit", Fam::Vnt, true, false, Outcome::Done, 0, {9}, {QStringLiteral("p50")}},
        {"FAV add", Fam::Fav, false, false, Outcome::Done, 0, {9}, {QStringLiteral("p200")}},
        {"VNT local only", Fam::Vnt, true, true, Outcome::Done, 1, {}, {}},
        {"FAV local only", Fam::Fav, false, true, Outcome::Done, 1, {}, {}},
    };
    const Art art{9, QStringLiteral("Kafa"), 3, 1, 4.8, 0};
    for (const Case& c : cases) {
        ArticleTab f(c.fam);
        fillForm(f, art, c.localOnly);
        EXPECT_EQ(c.edit ? ArticlesPrepravi(f.app) : ArticlesDodajNovu(f.app), c.outcome) << c.what;
        EXPECT_EQ(f.writtenNumbers(), c.written) << c.what;
        EXPECT_EQ(f.waits(), c.waits) << c.what;
        EXPECT_EQ(f.savedRows(), QStringList{ArticleTab::row(art, c.nw)}) << c.what;
    }
}

// A VNT edit that empties the name deletes the article in the device; the
// local row goes only when the device acknowledged that.
TEST(ArticleWrites, VntEditWithoutANameDeletesTheArticle) {
    const Art kept{4, QStringLiteral("Sok"), 2, 1, 2.5, 0};
    const Art art{9, QStringLiteral("Kafa"), 3, 1, 4.8, 0};
    for (bool answered : {true, false}) {
        ArticleTab f(Fam::Vnt);
        f.setDeviceArticles({kept, art});
        f.addRows({kept, art});
        f.unanswered = [&](int request) { return !answered && request == 1; };
        fillForm(f, Art{9, QString(), 3, 1, 4.8, 0}, false);
        EXPECT_EQ(ArticlesPrepravi(f.app), answered ? Outcome::Done : Outcome::Failed);
        EXPECT_EQ(f.deviceArticles().keys(), QList<int>{4}) << answered;
        EXPECT_EQ(f.waits(), QStringList{QStringLiteral("p50")}) << answered;
        const QStringList rows = answered ? QStringList{ArticleTab::row(kept, 0)}
                                          : QStringList{ArticleTab::row(kept, 0), ArticleTab::row(art, 0)};
        EXPECT_EQ(f.savedRows(), rows) << answered;
    }
}

TEST(ArticleWrites, FavFormWithGroupZeroIsRefusedBeforeAnythingIsSent) {
    ArticleTab f(Fam::Fav);
    fillForm(f, Art{9, QStringLiteral("Kafa"), 0, 1, 4.8, 0}, false);
    EXPECT_EQ(ArticlesDodajNovu(f.app), Outcome::Failed);
    EXPECT_EQ(f.ui.messages,
              QStringList{QStringLiteral("Šifra odjeljenja/podgrupe ne može biti manja od 1!\r\nArtikl broj 9")});
    EXPECT_EQ(f.requests, 0);
    EXPECT_TRUE(f.rows().isEmpty());
}

}  // namespace
}  // namespace kovra::test

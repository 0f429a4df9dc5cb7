// The code-list tabs' controls on the offscreen platform: ordering a grid by a
// click on a column title, the register number of a row inserted in a grid,
// "Prekid upisa" following the run's requests, and a button of a one-family
// row following the selected family.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <QTabWidget>

#include "gui/entry_runner.h"
#include "shell/errors.h"
#include "tables/tables.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

struct ArticleRow {
    int number;
    const char* barCode;
    const char* name;
    int group;
    int tax;
    double price;
};

void addArticle(Table& t, const ArticleRow& a) {
    t.append();
    t.setFloat(f_roba::F_SIFRA_ROBE, a.number);
    t.setString(f_roba::F_BAR_CODE, QString::fromLatin1(a.barCode));
    t.setString(f_roba::F_NAZIV_ROBE, QString::fromLatin1(a.name));
    t.setFloat(f_roba::F_SIFRA_GRUPA, a.group);
    t.setFloat(f_roba::F_SIFRA_POR_STOPE, a.tax);
    t.setFloat(f_roba::F_CIJENA_ROBE, a.price);
    t.setInteger(f_roba::F_NW, 0);
    t.post();
}

void clickTitle(QTableView* grid, int column) {
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 4, h->height() / 2));
}

// What a column of the grid shows, top to bottom.
QStringList shownColumn(QTableView* grid, int column) {
    QStringList texts;
    const QAbstractItemModel* m = grid->model();
    for (int row = 0; row < m->rowCount(); ++row) texts << m->index(row, column).data().toString();
    return texts;
}

QStringList numbers(std::initializer_list<int> list) {
    QStringList out;
    for (int n : list) out << QString::number(n);
    return out;
}

}  // namespace

class TabControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleClickOrdersTheArticles();
    void titleClickOnOtherGrids();
    void numberSearchFindsTheSameRowInEveryOrder();
    void insertedRowsKeepTheViewsRegisterNumber();
    void stopButtonLiveOnlyWhileTheRunAsks();
    void oneFamilyButtonFollowsTheFamily();
};

void TabControlsTest::titleClickOrdersTheArticles() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    // Each column orders these five differently.
    const ArticleRow rows[] = {
        {1, "300", "Mlijeko", 3, 2, 1.50}, {2, "100", "Hljeb", 1, 3, 0.90},
        {3, "500", "Cokolada", 2, 1, 2.45}, {4, "200", "Sir", 5, 0, 14.99},
        {5, "400", "Kafa", 4, 4, 6.75},
    };
    for (const ArticleRow& a : rows) addArticle(db.f_roba, a);
    h.find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(5);
    h.ui().processMessages();
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridRoba"));
    QCOMPARE(grid->model()->rowCount(), 5);

    struct Case {
        int column;
        QString index;
        QStringList order;  // the article numbers down the grid
    };
    const QList<Case> cases = {
        {2, QStringLiteral("I_ASC_F_NAZIV_ROBE"), numbers({3, 2, 5, 1, 4})},
        {1, QStringLiteral("I_ASC_F_BAR_CODE"), numbers({2, 4, 1, 5, 3})},
        {3, QStringLiteral("I_ASC_F_SIFRA_GRUPA"), numbers({2, 3, 1, 5, 4})},
        {4, QStringLiteral("I_ASC_F_SIFRA_POR_STOPE"), numbers({4, 3, 1, 2, 5})},
        {5, QStringLiteral("I_ASC_F_CIJENA_ROBE"), numbers({2, 1, 3, 5, 4})},
        {0, QStringLiteral("PK_F_ROBA"), numbers({1, 2, 3, 4, 5})},
    };
    for (const Case& c : cases) {
        clickTitle(grid, c.column);
        QCOMPARE(db.f_roba.indexName(), c.index);
        QCOMPARE(shownColumn(grid, 0), c.order);
        QVERIFY(grid->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), c.column);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    }
    // A second click on the same title keeps the ascending order.
    clickTitle(grid, 0);
    QCOMPARE(shownColumn(grid, 0), numbers({1, 2, 3, 4, 5}));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // With the database closed a click changes nothing.
    db.databaseOpen = false;
    clickTitle(grid, 2);
    QCOMPARE(db.f_roba.indexName(), QStringLiteral("PK_F_ROBA"));
    QCOMPARE(shownColumn(grid, 0), numbers({1, 2, 3, 4, 5}));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 0);
    db.databaseOpen = true;
    // Nor while a procedure runs.
    h.window->runner().run([&] { clickTitle(grid, 2); });
    QCOMPARE(db.f_roba.indexName(), QStringLiteral("PK_F_ROBA"));
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message), QStringList());
}

void TabControlsTest::titleClickOnOtherGrids() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    Table& customers = db.f_kupci;
    for (int n : {3, 1, 2}) {
        customers.append();
        customers.setFloat(f_kupci::F_SIFRA_KUPCA, n);
        customers.setString(f_kupci::F_NAZIV_KUPCA, QStringLiteral("Kupac %1").arg(4 - n));
        customers.post();
    }
    auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(3);
    h.ui().processMessages();
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridKupci"));
    QCOMPARE(shownColumn(grid, 0), numbers({1, 2, 3}));
    // The name has no index: the order stays, and so does the arrow on the
    // number column, whose index orders the view.
    clickTitle(grid, 1);
    QCOMPARE(shownColumn(grid, 0), numbers({1, 2, 3}));
    QCOMPARE(customers.indexName(), QStringLiteral("PK_F_KUPCI"));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 0);
    clickTitle(grid, 0);
    QCOMPARE(shownColumn(grid, 0), numbers({1, 2, 3}));
    QCOMPARE(customers.indexName(), QStringLiteral("PK_F_KUPCI"));

    // The leveling list lists by key without a chosen index; its first
    // column's title chooses the key.
    pages->setCurrentIndex(6);
    auto* leveling = h.find<QTableView>(QStringLiteral("DBGridNivelacija"));
    QCOMPARE(db.f_nivelacija.indexName(), QString());
    clickTitle(leveling, 3);
    QCOMPARE(db.f_nivelacija.indexName(), QString());
    clickTitle(leveling, 0);
    QCOMPARE(db.f_nivelacija.indexName(), QStringLiteral("PK_F_NIVELACIJA"));
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message), QStringList());
}

void TabControlsTest::numberSearchFindsTheSameRowInEveryOrder() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    const ArticleRow rows[] = {
        {5, "1", "Mlijeko", 1, 0, 1}, {12, "2", "Hljeb", 1, 0, 1}, {20, "3", "Cokolada", 1, 0, 1},
        {31, "4", "Sir", 1, 0, 1},
    };
    for (const ArticleRow& a : rows) addArticle(db.f_roba, a);
    // Another register number's article beyond them all: not in the view.
    db.f_roba.setRegisterNumber(2);
    addArticle(db.f_roba, {40, "5", "Kafa", 1, 0, 1});
    db.f_roba.setRegisterNumber(1);
    h.find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(5);
    h.ui().processMessages();
    auto* box = h.find<QLineEdit>(QStringLiteral("EditSearch"));
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridRoba"));
    // Typed text, and the article it leads to whatever the grid's order.
    const QList<std::pair<QString, double>> cases = {
        {QStringLiteral("1"), 5}, {QStringLiteral("5"), 5},   {QStringLiteral("6"), 12},
        {QStringLiteral("20"), 20}, {QStringLiteral("21"), 31}, {QStringLiteral("99"), 31},
        {QStringLiteral(" 13 "), 20},
    };
    for (int title : {0, 2, 5}) {
        clickTitle(grid, title);
        const QString order = db.f_roba.indexName();
        for (const auto& [typed, article] : cases) {
            box->clear();
            box->setText(typed);
            QCOMPARE(db.f_roba.asFloat(f_roba::F_SIFRA_ROBE), article);
            QCOMPARE(grid->currentIndex().row(), db.f_roba.recNo());
            QCOMPARE(db.f_roba.indexName(), order);
        }
    }
}

void TabControlsTest::insertedRowsKeepTheViewsRegisterNumber() {
    WindowHome h;
    h.set("FID_KUPACA", "3");
    h.set("FID_ROBA", "2");
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    struct Case {
        const char* grid;
        Table* table;
        QString keyField;
        int registerNumber;
    };
    const QList<Case> cases = {
        {"DBGridKupci", &db.f_kupci, f_kupci::F_SIFRA_KUPCA, 3},
        {"DBGridNivelacija", &db.f_nivelacija, f_nivelacija::F_RBR, 2},
    };
    for (const Case& c : cases) {
        Table& t = *c.table;
        // A procedure left the table stamping no number of its own: the
        // grid's row still belongs to the view.
        t.setRegisterNumber(std::nullopt);
        auto* grid = h.find<QTableView>(QString::fromLatin1(c.grid));
        QWidget* navigator = h.find<QWidget>(QString::fromLatin1(c.grid) + QStringLiteral("Navigator"));
        QAbstractItemModel* m = grid->model();
        QCOMPARE(m->rowCount(), 0);
        QTest::mouseClick(navigator->findChild<QToolButton*>(QStringLiteral("Insert")), Qt::LeftButton);
        QCOMPARE(m->rowCount(), 1);
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("7")));
        QTest::mouseClick(navigator->findChild<QToolButton*>(QStringLiteral("First")), Qt::LeftButton);
        QCOMPARE(t.state(), Table::State::Browse);
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(t.asFloat(c.keyField), 7.0);
        QCOMPARE(t.asFloat(columns::F_ID_KASE), double(c.registerNumber));
    }
}

void TabControlsTest::stopButtonLiveOnlyWhileTheRunAsks() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    auto* prekid = h.find<QPushButton>(QStringLiteral("btnPrekid"));
    QVERIFY(prekid);
    // Outside a run a request changes nothing.
    h.ui().stopButton(true);
    QVERIFY(!prekid->isEnabled());

    QList<bool> states;
    h.app().s.AbortFlag = false;
    h.window->runner().run([&] {
        states << prekid->isEnabled();  // a run of its own: not live
        h.ui().stopButton(true);
        states << prekid->isEnabled();
        QTest::mouseClick(prekid, Qt::LeftButton);
        h.ui().stopButton(false);
        states << prekid->isEnabled();
        h.ui().stopButton(true);
        states << prekid->isEnabled();
        // A run that raises before it takes the button back.
        throw Error(QStringLiteral("Greska u koraku"));
    });
    states << prekid->isEnabled();
    QCOMPARE(states, (QList<bool>{false, true, false, true, false}));
    QVERIFY(h.app().s.AbortFlag);

    // The next run starts with it off.
    bool next = true;
    h.window->runner().run([&] { next = prekid->isEnabled(); });
    QVERIFY(!next);
}

void TabControlsTest::oneFamilyButtonFollowsTheFamily() {
    // A row of the operators' tab that only the VNT family offers, and one
    // both offer (they outlive the window that binds them).
    const Entry vntOnly{Family::Vnt, QStringLiteral("Oprerateri /Samo VNT"), -1,
                        [](App&) { return Outcome::Done; }};
    const Entry both{Family::Both, QStringLiteral("Oprerateri /Oba"), -1,
                     [](App&) { return Outcome::Done; }};
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    QWidget* page = h.find<QWidget>(QStringLiteral("T_operateri"));
    auto* vntButton = new QPushButton(QStringLiteral("Samo VNT"), page);
    auto* bothButton = new QPushButton(QStringLiteral("Oba"), page);
    h.window->runner().bind(vntButton, vntOnly);
    h.window->runner().bind(bothButton, both);
    auto states = [&] { return QList<bool>{vntButton->isEnabled(), bothButton->isEnabled()}; };
    QCOMPARE(states(), (QList<bool>{true, true}));

    h.window->rgTipKaseClick(1);
    QCOMPARE(h.app().s.DeviceType, 2);
    QCOMPARE(states(), (QList<bool>{false, true}));
    // A run in the FAV family keeps it off when it ends.
    QList<bool> during;
    h.window->runner().run([&] { during = states(); });
    QCOMPARE(during, (QList<bool>{false, false}));
    QCOMPARE(states(), (QList<bool>{false, true}));

    h.window->rgTipKaseClick(0);
    QCOMPARE(h.app().s.DeviceType, 3);
    QCOMPARE(states(), (QList<bool>{true, true}));
}

QTEST_MAIN(TabControlsTest)
#include "tab_controls_test.moc"

// The code-list tabs on the offscreen platform: the window's keys, the
// article search boxes, the article grid's colours, and editing in the grids.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "access/logon.h"
#include "gui/entry_runner.h"
#include "tables/tables.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// Appends and posts one f_roba row. idKase fills F_ID_KASE, the register number, which defaults to
// 1; nw goes into F_NW, which the article grid colours by.
void addArticle(Tables& db, int number, const QString& barCode, int nw, double idKase = 1) {
    Table& t = db.f_roba;
    t.append();
    t.setFloat(QStringLiteral("F_ID_KASE"), idKase);
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), number);
    t.setString(QStringLiteral("F_BAR_CODE"), barCode);
    t.setString(QStringLiteral("F_NAZIV_ROBE"), QStringLiteral("Artikl %1").arg(number));
    t.setInteger(QStringLiteral("F_NW"), nw);
    t.post();
}

}  // namespace

class CodeListGridsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysOnTheArticlesAndOtherPages();
    void searchBoxes();
    void articleGridColoursFromNewFlag();
    void gridEditsArePostedOnLeavingTheRow();
    void gridsFollowWhatAProcedureDid();
};

// Each case resets the article index to PK_F_ROBA, switches the page, clears the shown boxes and
// presses the key on the window. It then checks the article index and the message, if any, that
// the key left behind.
void CodeListGridsTest::keysOnTheArticlesAndOtherPages() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Table& roba = h.app().db->f_roba;
    auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
    struct Case {
        int page;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString index;    // the article view's index afterwards
        QString message;  // a box shown, if any
    };
    const QString pk = QStringLiteral("PK_F_ROBA");
    const QString cannot = QStringLiteral("Cannot focus a disabled or invisible window");
    // On page 5, Ctrl+F3 sorts by name and Ctrl+F6 by price; on page 1, Ctrl+F3 does nothing, and
    // Ctrl+Shift+F1 does nothing. F4, F7 and F8 pressed off page 5 each show the same "Cannot
    // focus" message and leave the index as it was.
    const QList<Case> cases = {
        {1, Qt::Key_F3, Qt::ControlModifier, pk, {}},  // the tax page: nothing
        {5, Qt::Key_F3, Qt::ControlModifier, QStringLiteral("I_ASC_F_NAZIV_ROBE"), {}},
        {5, Qt::Key_F6, Qt::ControlModifier, QStringLiteral("I_ASC_F_CIJENA_ROBE"), {}},
        {5, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier, pk, {}},  // not Ctrl alone
        {1, Qt::Key_F4, Qt::NoModifier, pk, cannot},
        {0, Qt::Key_F7, Qt::NoModifier, pk, cannot},
        {3, Qt::Key_F8, Qt::NoModifier, pk, cannot},
    };
    for (const Case& c : cases) {
        roba.setIndexName(pk);
        pages->setCurrentIndex(c.page);
        h.ui().clearShown();
        QTest::keyClick(h.window.get(), c.key, c.modifiers);
        QCOMPARE(roba.indexName(), c.index);
        QCOMPARE(h.ui().shownTexts(QtUi::Box::Message),
                 c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }

    // On the articles page F4, F7 and F8 focus the boxes and the grid; a box
    // with the focus changes colour.
    pages->setCurrentIndex(5);
    h.ui().clearShown();
    // The window is made active so that focus can move on the offscreen platform; QTRY_VERIFY then
    // waits for the focus change to arrive.
    QApplication::setActiveWindow(h.window.get());
    auto* barCode = h.find<QLineEdit>(QStringLiteral("EditS"));
    auto* number = h.find<QLineEdit>(QStringLiteral("EditSearch"));
    auto base = [](QLineEdit* box) { return box->palette().color(QPalette::Base); };
    // An unfocused box is light blue and a focused one orange. Moving the focus to another box
    // turns the first one back to blue.
    QCOMPARE(base(barCode), QColor(162, 221, 253));
    QTest::keyClick(h.window.get(), Qt::Key_F4);
    QTRY_VERIFY(barCode->hasFocus());
    QCOMPARE(base(barCode), QColor(251, 222, 164));
    QTest::keyClick(h.window.get(), Qt::Key_F7);
    QTRY_VERIFY(number->hasFocus());
    QCOMPARE(base(number), QColor(251, 222, 164));
    QCOMPARE(base(barCode), QColor(162, 221, 253));
    QTest::keyClick(h.window.get(), Qt::Key_F8);
    QTRY_VERIFY(h.find<QTableView>(QStringLiteral("DBGridRoba"))->hasFocus());
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message), QStringList());
}

// There are four articles; three bar codes start with 387, and one of those, article 30, belongs
// to register 2. The test covers prefix filtering, clearing by F9 or by the button, and number
// search under a register filter.
void CodeListGridsTest::searchBoxes() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    addArticle(db, 5, QStringLiteral("3871111"), 0);
    addArticle(db, 12, QStringLiteral("3872222"), 0);
    addArticle(db, 20, QStringLiteral("4001111"), 0);
    addArticle(db, 30, QStringLiteral("3873333"), 0, 2);  // another register number
    auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(5);
    auto* barCode = h.find<QLineEdit>(QStringLiteral("EditS"));
    auto* number = h.find<QLineEdit>(QStringLiteral("EditSearch"));
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridRoba"));

    // Bar-code prefix: matches of every register number; a quote is text.
    barCode->setText(QStringLiteral("387"));
    // The "387" prefix matches 3871111, 3872222 and 3873333; register 2's article is counted too,
    // because this filter does not check F_ID_KASE.
    QVERIFY(db.f_roba.filtered());
    QCOMPARE(db.f_roba.recordCount(), 3);
    QCOMPARE(grid->model()->rowCount(), 3);
    // A quote in the box shows no error box and matches nothing.
    barCode->setText(QStringLiteral("38'7"));
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message), QStringList());
    QCOMPARE(db.f_roba.recordCount(), 0);
    // The box keeps at most 14 characters, so 18 digits set into it are cut to "12345678901234".
    barCode->setText(QStringLiteral("123456789012345678"));
    QCOMPARE(barCode->text(), QStringLiteral("12345678901234"));

    // F9 on another page clears it all.
    number->setText(QStringLiteral("7"));
    pages->setCurrentIndex(1);
    // F9 on page 1 drops the filter, restores PK_F_ROBA and empties both boxes, so the grid shows
    // all four rows again.
    QTest::keyClick(h.window.get(), Qt::Key_F9);
    QVERIFY(!db.f_roba.filtered());
    QCOMPARE(db.f_roba.indexName(), QStringLiteral("PK_F_ROBA"));
    QCOMPARE(barCode->text(), QString());
    QCOMPARE(number->text(), QString());
    QCOMPARE(grid->model()->rowCount(), 4);

    // Number search: the nearest row at or after; a letter goes again.
    db.f_roba.setFilter(Tables::registerFilter(1));
    db.f_roba.setFiltered(true);
    pages->setCurrentIndex(5);
    number->setText(QStringLiteral("12a"));
    QCOMPARE(number->text(), QStringLiteral("12"));
    QCOMPARE(db.f_roba.asFloat(QStringLiteral("F_SIFRA_ROBE")), 12.0);
    QCOMPARE(grid->currentIndex().row(), db.f_roba.recNo());
    number->setText(QStringLiteral("13"));
    QCOMPARE(db.f_roba.asFloat(QStringLiteral("F_SIFRA_ROBE")), 20.0);
    // Sorted by name, the number still finds by number, and the order stays.
    db.f_roba.setIndexName(QStringLiteral("I_ASC_F_NAZIV_ROBE"));
    // Under the name index, "6" still finds by number: 5 is below 6, so the cursor lands on 12,
    // and the name index stays set.
    number->setText(QStringLiteral("6"));
    QCOMPARE(db.f_roba.asFloat(QStringLiteral("F_SIFRA_ROBE")), 12.0);
    QCOMPARE(db.f_roba.indexName(), QStringLiteral("I_ASC_F_NAZIV_ROBE"));

    // The "..." button clears like F9.
    barCode->setText(QStringLiteral("4"));
    // btnClearSearch is the "..." button.
    QTest::mouseClick(h.find<QToolButton>(QStringLiteral("btnClearSearch")), Qt::LeftButton);
    QVERIFY(!db.f_roba.filtered());
    QCOMPARE(barCode->text(), QString());
}

// The background in column 2 follows F_NW: 0 gives cyan (169,250,250), 1 gives red (255,147,147),
// and 7 gives no colour. The current row is yellow, which is why article 4, with F_NW 0, shows
// yellow.
void CodeListGridsTest::articleGridColoursFromNewFlag() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    addArticle(db, 1, QStringLiteral("1"), 0);
    addArticle(db, 2, QStringLiteral("2"), 1);
    addArticle(db, 3, QStringLiteral("3"), 7);
    addArticle(db, 4, QStringLiteral("4"), 0);
    db.f_roba.last();  // the cursor on article 4
    h.ui().processMessages();
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridRoba"));
    QAbstractItemModel* m = grid->model();
    QCOMPARE(m->rowCount(), 4);
    const QList<QVariant> expected = {QColor(169, 250, 250), QColor(255, 147, 147), QVariant(),
                                      QColor(255, 255, 0)};
    for (int row = 0; row < 4; ++row) {
        const QVariant bg = m->data(m->index(row, 2), Qt::BackgroundRole);
        QCOMPARE(bg.isValid() ? QVariant(bg.value<QBrush>().color()) : QVariant(), expected[row]);
    }
    QCOMPARE(grid->currentIndex().row(), 3);
    // Picking a row moves the table's cursor there, and the yellow with it.
    grid->setCurrentIndex(m->index(0, 0));
    // QTRY_COMPARE waits until the table's cursor has followed the grid; then row 0 turns yellow
    // and row 3 goes back to cyan.
    QTRY_COMPARE(db.f_roba.recNo(), 0);
    QCOMPARE(m->data(m->index(0, 0), Qt::BackgroundRole).value<QBrush>().color(),
             QColor(255, 255, 0));
    QCOMPARE(m->data(m->index(3, 0), Qt::BackgroundRole).value<QBrush>().color(),
             QColor(169, 250, 250));
    // Titles of the article grid.
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{QStringLiteral("Sifra robe"), QStringLiteral("Bar kod"),
                          QStringLiteral("Naziv robe"), QStringLiteral("Sifra grupe/Odjelj."),
                          QStringLiteral("Por. stopa"), QStringLiteral("Cijena robe")}));
    // Prices show as money; editing starts from the plain number.
    db.f_roba.first();
    db.f_roba.edit();
    db.f_roba.setFloat(QStringLiteral("F_CIJENA_ROBE"), 1.2);
    db.f_roba.post();
    h.ui().processMessages();
    // The price shows with two decimals, "1.20", while EditRole gives the plain "1.2" for the
    // editor to start from.
    QCOMPARE(m->data(m->index(0, 5)).toString(), QStringLiteral("1.20"));
    QCOMPARE(m->data(m->index(0, 5), Qt::EditRole).toString(), QStringLiteral("1.2"));
}

// setData puts the current row into Edit state, and the change is posted only when the grid moves
// to another row. While runner().run is working, cells are not editable and setData refuses. A
// duplicate key shows "Key violation." and the cell shows the table's value again.
void CodeListGridsTest::gridEditsArePostedOnLeavingTheRow() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    Table& rates = db.f_por_stope;
    for (int code : {1, 2}) {
        rates.append();
        rates.setFloat(QStringLiteral("F_SIFRA_POR_STOPE"), code);
        rates.setString(QStringLiteral("F_NAZIV_POR_STOPE"), QStringLiteral("Stopa %1").arg(code));
        rates.post();
    }
    h.ui().processMessages();
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridPorStope"));
    QAbstractItemModel* m = grid->model();
    QCOMPARE(m->rowCount(), 2);
    grid->setCurrentIndex(m->index(0, 1));
    QTRY_COMPARE(rates.recNo(), 0);

    // Typed text waits in the row until the row is left.
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("PDV 17")));
    QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("PDV 17"));
    QCOMPARE(rates.state(), Table::State::Edit);
    grid->setCurrentIndex(m->index(1, 1));
    QTRY_COMPARE(rates.state(), Table::State::Browse);
    QCOMPARE(rates.rowAt(0)[size_t(rates.fieldIndex(QStringLiteral("F_NAZIV_POR_STOPE")))].str,
             QStringLiteral("PDV 17"));
    QTRY_COMPARE(rates.recNo(), 1);

    // While a procedure runs, nothing is typed into its tables.
    h.window->runner().run([&] {
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!m->setData(m->index(0, 1), QStringLiteral("x")));
    });
    // Once run returns, the cells are editable again and the refused "x" left the table in Browse.
    QCOMPARE(rates.state(), Table::State::Browse);
    QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);

    // A key another row has: the table's text is shown and the edit dropped.
    QVERIFY(m->setData(m->index(1, 0), QStringLiteral("1")));
    grid->setCurrentIndex(m->index(0, 0));
    QTRY_COMPARE(rates.state(), Table::State::Browse);
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message), QStringList{QStringLiteral("Key violation.")});
    QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("2"));

    // The customers' navigator inserts a row stamped with the register number.
    auto* customers = h.find<QTableView>(QStringLiteral("DBGridKupci"));
    // The navigator's Insert adds an empty row, and clicking First leaves that row and posts it.
    // The posted customer's F_ID_KASE equals db.FID_KUPACA.
    QAbstractItemModel* cm = customers->model();
    QCOMPARE(cm->rowCount(), 0);
    QTest::mouseClick(h.find<QWidget>(QStringLiteral("DBGridKupciNavigator"))
                          ->findChild<QToolButton*>(QStringLiteral("Insert")),
                      Qt::LeftButton);
    QCOMPARE(cm->rowCount(), 1);
    QVERIFY(cm->setData(cm->index(0, 0), QStringLiteral("5")));
    QVERIFY(cm->setData(cm->index(0, 1), QStringLiteral("Kupac d.o.o.")));
    QTest::mouseClick(h.find<QWidget>(QStringLiteral("DBGridKupciNavigator"))
                          ->findChild<QToolButton*>(QStringLiteral("First")),
                      Qt::LeftButton);
    QCOMPARE(db.f_kupci.state(), Table::State::Browse);
    QCOMPARE(db.f_kupci.recordCount(), 1);
    QCOMPARE(db.f_kupci.asString(QStringLiteral("F_NAZIV_KUPCA")), QStringLiteral("Kupac d.o.o."));
    QCOMPARE(db.f_kupci.asFloat(QStringLiteral("F_ID_KASE")), double(db.FID_KUPACA));
    QCOMPARE(cm->rowCount(), 1);
}

// Without a logon, the rights check refuses "Obrisi sve" with the session's refusal message and
// keeps the three articles. After CheckAccount returns 40 for this account, the same click empties
// f_roba and the grid. Ctrl+Delete on the operators' grid then deletes its row without adding a
// Confirm box.
void CodeListGridsTest::gridsFollowWhatAProcedureDid() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    Tables& db = *h.app().db;
    for (int n = 1; n <= 3; ++n) addArticle(db, n, QString::number(n), 0);
    h.ui().processMessages();
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridRoba"));
    QCOMPARE(grid->model()->rowCount(), 3);

    // Nobody logged on: the rights check refuses, and nothing changes.
    auto* deleteAll = h.find<QPushButton>(QStringLiteral("Robe - Atrikli/Obrisi sve"));
    deleteAll->click();
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message).value(0), h.app().s.refusalMessage);
    QCOMPARE(grid->model()->rowCount(), 3);

    QCOMPARE(CheckAccount(h.app(), QStringLiteral("SERVISER1"), QStringLiteral("QqghfHZftz")), 40);
    deleteAll->click();
    QCOMPARE(db.f_roba.recordCount(), 0);
    QCOMPARE(grid->model()->rowCount(), 0);
    // The operators' grid deletes with Ctrl+Delete, without asking.
    db.f_operateri.append();
    db.f_operateri.setFloat(QStringLiteral("F_SIFRA_OPERATERA"), 3);
    db.f_operateri.post();
    h.ui().processMessages();
    auto* operators = h.find<QTableView>(QStringLiteral("DBGridOperateri"));
    QCOMPARE(operators->model()->rowCount(), 1);
    // The number of Confirm texts is taken before the key press, so an unchanged count proves that
    // no confirmation was asked for.
    const int confirmations = h.ui().shownTexts(QtUi::Box::Confirm).size();
    QTest::keyClick(operators, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(db.f_operateri.recordCount(), 0);
    QCOMPARE(operators->model()->rowCount(), 0);
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm).size(), confirmations);
}

QTEST_MAIN(CodeListGridsTest)
#include "code_list_grids_test.moc"

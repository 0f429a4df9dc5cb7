// What a desktop user meets around the window's own work: the status line
// (port, family, speed, whether the device answers, the hint of a menu item,
// "radim..." with the wait cursor), balloons on a desktop without a tray,
// read-only memos that Tab leaves, F10, the name order of the article grid
// in the layout's language, F9 keeping the article, and the message boxes'
// titles and icons.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "gui/code_list_pages.h"
#include "gui/dialogs/comm_dialog.h"
#include "gui/entry_runner.h"
#include "gui/keyboard_layouts.h"
#include "gui/status_line.h"
#include "integration/link/linked_ports.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "tables/tables.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

struct DesktopHome : WindowHome {
    LinkedPorts ports{folder.path()};

    QString exchange() const { return window->statusLine().exchangeLabel()->text(); }
    QString portLine() const { return window->statusLine().portLabel()->text(); }
    QString note() const { return window->statusBar()->currentMessage(); }
};

// Adds articles (number, bar code, name) to the open article table.
void addArticles(App& app, const QList<std::tuple<int, QString, QString>>& rows) {
    Table& t = app.db->f_roba;
    for (const auto& [number, barCode, name] : rows) {
        t.append();
        t.setFloat(f_roba::F_ID_KASE, app.db->FID_ROBA);
        t.setFloat(f_roba::F_SIFRA_ROBE, number);
        t.setString(f_roba::F_BAR_CODE, barCode);
        t.setString(f_roba::F_NAZIV_ROBE, name);
        t.post();
    }
}

QStringList gridColumn(QTableView* grid, int column) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString().trimmed();
    return out;
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusLineSaysWhetherTheDeviceAnswers_data();
    void statusLineSaysWhetherTheDeviceAnswers();
    void switchToAFamilyThatDoesNotAnswerSaysSo();
    void balloonWithoutTrayReachesTheStatusLine();
    void menuItemsExplainWhyTheyDoNotRun();
    void aRunningStepShowsTheWaitCursorAndRadim();
    void memosAreReadOnlyAndTabLeavesThem();
    void f10OpensTheMenuBar();
    void namesSortInTheLayoutsLanguage_data();
    void namesSortInTheLayoutsLanguage();
    void f9KeepsTheCurrentArticle();
    void boxesCarryTheProgramTitleAndAFittingIcon();
    void discoveryLabelsSayWhyAPortCannotBeUsed();
    void escapeInTheDiscoveryListGivesThePortFieldBack();
    void layoutChoiceFindsTheDesktopsGroup();
    void windowFitsSmallAndScaledScreens();
};

void DesktopTest::statusLineSaysWhetherTheDeviceAnswers_data() {
    QTest::addColumn<bool>("device");
    QTest::addColumn<QString>("exchangeStart");  // the exchange label after creation
    QTest::newRow("emulated VNT device") << true << "odgovor ";
    QTest::newRow("nobody on the line") << false << "nema odgovora (";
}

void DesktopTest::statusLineSaysWhetherTheDeviceAnswers() {
    QFETCH(bool, device);
    QFETCH(QString, exchangeStart);
    DesktopHome h;
    if (device) {
        QVERIFY(h.startDevice("vnt"));
    } else {
        QVERIFY(h.ports.silentPort(1));
        h.set("F_REC_TIMEOUT", "40");  // the program's default, as a user has it
    }
    QElapsedTimer t;
    t.start();
    h.open();
    const qint64 took = t.elapsed();
    // The program folder's own link, named as the user made it.
    const QString path = QStringLiteral("ports/com1");
    QCOMPARE(h.portLine(), QStringLiteral("VNT  COM1 (") + path + QStringLiteral(")  9600 bit/s"));
    QVERIFY2(h.exchange().startsWith(exchangeStart), qPrintable(h.exchange()));
    if (!device) {
        QCOMPARE(h.exchange(), QStringLiteral("nema odgovora (") + path + u')');
        qInfo("a silent device was reported after %lld ms", took);
    }
}

void DesktopTest::switchToAFamilyThatDoesNotAnswerSaysSo() {
    // A FAV device answers the FAV probe; after the switch to VNT nothing
    // answers, and the line must not go on saying that it did.
    DesktopHome h;
    h.set("F_FISKUREDJ", "2");
    QVERIFY(h.startDevice("fav"));
    h.openShown();
    QVERIFY2(h.exchange().startsWith(QStringLiteral("odgovor ")), qPrintable(h.exchange()));
    QVERIFY(h.portLine().startsWith(QStringLiteral("FAV  COM1 (")));
    h.window->rgTipKaseClick(0);
    QVERIFY(h.portLine().startsWith(QStringLiteral("VNT  COM1 (")));
    QCOMPARE(h.exchange(), QStringLiteral("nema odgovora (ports/com1)"));
}

void DesktopTest::balloonWithoutTrayReachesTheStatusLine() {
    // A port number no device answers to: the FAV address button's probe
    // fails in the port layer, whose balloon has no tray to go to here.
    DesktopHome h;
    h.set("F_FISKUREDJ", "2");
    h.set("F_COMPORTNUMBER", "200");
    h.openShown();
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    h.window->Button2Click();
    QCOMPARE(h.note(), QStringLiteral("Greska!! Greska comm Komunikacije: Cannot open device COM200"));
    QCOMPARE(h.exchange(), QStringLiteral("Cannot open device COM200"));
}

void DesktopTest::menuItemsExplainWhyTheyDoNotRun() {
    DesktopHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    auto* vnt = h.find<QMenuBar>(QStringLiteral("MainMenu3"));
    // A built item above the logged-on level (104, nobody) names the level
    // it needs; hovering it puts that in the status line.
    auto* comm = vnt->findChild<QAction*>(QStringLiteral("Komunikacija1"));
    QVERIFY(comm);
    const QString needed = QStringLiteral("Potreban nivo prava 98 (prijavljen: Nepoznat, nivo 104)");
    QCOMPARE(comm->statusTip(), needed);
    comm->showStatusText(vnt);
    QCOMPARE(h.note(), needed);
    // A logon with enough rights takes the hint away.
    h.app().s.userLevel = 40;
    h.window->redrawState();
    QCOMPARE(comm->statusTip(), QString());
    // An item not built yet says so, greyed.
    for (QAction* a : vnt->findChildren<QAction*>()) {
        if (a->property("kovraLevel").isValid() || !a->objectName().contains(u'/')) continue;
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(a->statusTip(), EntryRunner::notBuiltHint());
    }
}

void DesktopTest::aRunningStepShowsTheWaitCursorAndRadim() {
    DesktopHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    QTRY_VERIFY(!h.window->runner().busy());
    QVERIFY(!QApplication::overrideCursor());
    Qt::CursorShape during = Qt::ArrowCursor;
    QString noteDuring;
    QVERIFY(h.window->runner().run([&] {
        during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        noteDuring = h.note();
    }));
    QCOMPARE(during, Qt::WaitCursor);
    QCOMPARE(noteDuring, QStringLiteral("radim..."));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(h.note(), QString());
}

void DesktopTest::memosAreReadOnlyAndTabLeavesThem() {
    DesktopHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    for (const char* name : {"Memo1", "Memo2"}) {
        auto* memo = h.find<QPlainTextEdit>(QString::fromLatin1(name));
        const QString before = memo->toPlainText();
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClicks(memo, QStringLiteral("abc"));
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(memo->toPlainText(), before);
        QVERIFY2(!memo->hasFocus(), name);
    }
}

void DesktopTest::f10OpensTheMenuBar() {
    DesktopHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    auto* vnt = h.find<QMenuBar>(QStringLiteral("MainMenu3"));
    QTest::keyClick(h.window.get(), Qt::Key_F10);
    // Nobody logged on: "Logovanje" is the only item shown.
    QVERIFY(vnt->activeAction());
    QCOMPARE(vnt->activeAction()->objectName(), QStringLiteral("Logovanje1"));
    if (QMenu* open = vnt->activeAction()->menu()) open->close();
}

void DesktopTest::namesSortInTheLayoutsLanguage_data() {
    QTest::addColumn<int>("fontCharset");
    QTest::addColumn<QStringList>("names");  // in the grid's order after Ctrl+F3
    // The region's Latin alphabet has Č and Š as letters of their own after
    // C and S; English sorts them as accented C and S. Either way they stand
    // among their own letters, never after "Voda".
    QTest::newRow("Latin (238)") << 238
                                 << QStringList{QStringLiteral("Banana"), QStringLiteral("Cedevita"),
                                                QStringLiteral("Čokolada"), QStringLiteral("Sok"),
                                                QStringLiteral("Šećer"), QStringLiteral("Voda")};
    QTest::newRow("English (1)") << 1
                                 << QStringList{QStringLiteral("Banana"), QStringLiteral("Cedevita"),
                                                QStringLiteral("Čokolada"), QStringLiteral("Šećer"),
                                                QStringLiteral("Sok"), QStringLiteral("Voda")};
}

void DesktopTest::namesSortInTheLayoutsLanguage() {
    QFETCH(int, fontCharset);
    QFETCH(QStringList, names);
    DesktopHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    QTRY_VERIFY(!h.window->runner().busy());
    addArticles(h.app(), {{1, QStringLiteral("1"), QStringLiteral("Voda")},
                          {2, QStringLiteral("2"), QStringLiteral("Šećer")},
                          {3, QStringLiteral("3"), QStringLiteral("Čokolada")},
                          {4, QStringLiteral("4"), QStringLiteral("Sok")},
                          {5, QStringLiteral("5"), QStringLiteral("Cedevita")},
                          {6, QStringLiteral("6"), QStringLiteral("Banana")}});
    h.app().s.FontCharset = fontCharset;
    h.window->redrawState();
    h.find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(kArticlesPage);
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridRoba"));
    QTest::keyClick(grid, Qt::Key_F3, Qt::ControlModifier);
    QCOMPARE(gridColumn(grid, 2), names);
}

void DesktopTest::f9KeepsTheCurrentArticle() {
    DesktopHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    QTRY_VERIFY(!h.window->runner().busy());
    addArticles(h.app(), {{1, QStringLiteral("3870001"), QStringLiteral("Voda")},
                          {2, QStringLiteral("9990002"), QStringLiteral("Sok")},
                          {3, QStringLiteral("3870003"), QStringLiteral("Kafa")},
                          {4, QStringLiteral("3870004"), QStringLiteral("Caj")}});
    h.window->redrawState();
    h.find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(kArticlesPage);
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridRoba"));
    // Filtered by the bar-code prefix, the user stands on article 3.
    h.find<QLineEdit>(QStringLiteral("EditS"))->setText(QStringLiteral("387"));
    QCOMPARE(gridColumn(grid, 0), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    Table& t = h.app().db->f_roba;
    QVERIFY(t.locate(QStringList{f_roba::F_SIFRA_ROBE}, {3.0}));
    h.window->redrawState();
    QTest::keyClick(grid, Qt::Key_F9);
    QCOMPARE(gridColumn(grid, 0),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    QCOMPARE(t.asInteger(f_roba::F_SIFRA_ROBE), 3);
    QCOMPARE(grid->currentIndex().row(), 2);
}

void DesktopTest::boxesCarryTheProgramTitleAndAFittingIcon() {
    QtUi::setApplicationTitle(QStringLiteral("KOVRA CASH SETUP"));
    QtUi ui;  // no answer hook: the real boxes
    struct Case {
        const char* name;
        std::function<void()> ask;
        QMessageBox::Icon icon;
    };
    const QList<Case> cases = {
        {"plain message", [&] { ui.message(QStringLiteral("Upis zavrsen")); }, QMessageBox::NoIcon},
        {"error", [&] { ui.errorMessage(QStringLiteral("Cannot open device COM3")); }, QMessageBox::Warning},
        {"information", [&] { ui.information(QStringLiteral("Info")); }, QMessageBox::Information},
        {"question", [&] { ui.confirm(QStringLiteral("Da li?")); }, QMessageBox::Question},
        {"warning question", [&] { ui.confirm(QStringLiteral("Da li stvarno?"), true); }, QMessageBox::Warning},
    };
    for (const Case& c : cases) {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            title = box->windowTitle();
            icon = box->icon();
            box->done(QMessageBox::No);
        });
        c.ask();
        QVERIFY2(seen, c.name);
        QCOMPARE(title, QStringLiteral("KOVRA CASH SETUP"));
        QVERIFY2(icon == c.icon, c.name);
    }
    // Qt appends no display name to the dialogs' captions.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

void DesktopTest::discoveryLabelsSayWhyAPortCannotBeUsed() {
    // Held by another program and not open to this user are different
    // troubles with different cures.
    const QList<std::pair<FoundPort, QString>> cases = {
        {{3, QStringLiteral("/dev/ttyS2"), false, false}, QStringLiteral("3  /dev/ttyS2")},
        {{34, QStringLiteral("/dev/ttyUSB1"), true, false}, QStringLiteral("34  /dev/ttyUSB1  (zauzet)")},
        {{1, QStringLiteral("/dev/ttyS0"), false, true}, QStringLiteral("1  /dev/ttyS0  (nema pristupa)")},
    };
    for (const auto& [port, text] : cases) QCOMPARE(CommDialog::discoveryText(port), text);
}

void DesktopTest::escapeInTheDiscoveryListGivesThePortFieldBack() {
    DesktopHome h;
    QVERIFY(h.ports.silentPort(3));
    Form form = CommForm::spec().make();
    form.setField(CommForm::lePort, QStringLiteral("1"));
    form.setField(CommForm::leBR, QStringLiteral("9600"));
    FormContext context;
    context.programFolder = h.folder.path();
    CommDialog dialog(form, context);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* lePort = dialog.findChild<QLineEdit*>(QStringLiteral("lePort"));
    auto* cbPort = dialog.findChild<QComboBox*>(QStringLiteral("cbPort"));
    auto* button3 = dialog.findChild<QPushButton*>(QStringLiteral("Button3"));
    QTest::mouseClick(button3, Qt::LeftButton);
    QVERIFY(!cbPort->isHidden());
    QTRY_VERIFY(cbPort->view()->isVisible());
    // One Escape in the dropped-down list.
    QTest::keyClick(cbPort->view(), Qt::Key_Escape);
    QTRY_VERIFY(cbPort->isHidden());
    QVERIFY(!lePort->isHidden());
    QVERIFY(!button3->isHidden());
    QCOMPARE(lePort->text(), QStringLiteral("1"));
    QVERIFY(dialog.isVisible());  // the dialog itself stays
    // The list open again without its drop-down: Escape gives the field back
    // rather than closing the dialog.
    QTest::mouseClick(button3, Qt::LeftButton);
    QTRY_VERIFY(cbPort->view()->isVisible());
    cbPort->QComboBox::hidePopup();  // closed without telling the dialog
    QVERIFY(!cbPort->isHidden());
    QTest::keyClick(cbPort, Qt::Key_Escape);
    QTRY_VERIFY(cbPort->isHidden());
    QVERIFY(!lePort->isHidden());
    QVERIFY(dialog.isVisible());
}

void DesktopTest::layoutChoiceFindsTheDesktopsGroup() {
    const QList<KeyboardLayout>& list = KeyboardLayouts::builtIn();
    const KeyboardLayout& enu = list[0];
    const KeyboardLayout& srl = list[1];  // rs, latin
    const KeyboardLayout& srb = list[2];  // rs
    struct Case {
        const char* query;
        QList<int> groups;  // for ENU, SRL, SRB
    };
    const QList<Case> cases = {
        {"rules:      evdev\nmodel:      pc105\nlayout:     us,rs,rs\nvariant:    ,latin,\n", {0, 1, 2}},
        {"layout:     rs,us\nvariant:    latin,\noptions:    grp:alt_shift_toggle\n", {1, 0, -1}},
        {"layout:     us\n", {0, -1, -1}},
        // X11 switches among four groups at most.
        {"layout:     de,fr,it,ru,rs\nvariant:    ,,,,latin\n", {-1, -1, -1}},
        {"", {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        const QList<int> groups = {KeyboardLayouts::xkbGroupFor(c.query, enu),
                                   KeyboardLayouts::xkbGroupFor(c.query, srl),
                                   KeyboardLayouts::xkbGroupFor(c.query, srb)};
        QCOMPARE(groups, c.groups);
    }
    // Off X11 nothing is switched.
    QVERIFY(!KeyboardLayouts::lockDesktopGroup(0));
}

void DesktopTest::windowFitsSmallAndScaledScreens() {
    // The largest the window gets: the FAV address shown and every menu of
    // a technician. It must fit 800x600, and 1920x1080 at scale 2 (960x540
    // logical), with room left for a title bar.
    DesktopHome h;
    h.set("F_FISKUREDJ", "2");
    QVERIFY(h.startDevice("fav"));
    h.openShown();
    Session::MenuVisibility all;
    all.sistem = all.sifarnici = all.artikli = all.fiskalneFunkcije = all.komunikacija = true;
    h.app().s.menus = all;
    h.window->redrawState();
    const QSize least = h.window->minimumSizeHint().expandedTo(h.window->minimumSize());
    QVERIFY2(least.width() <= 780 && least.height() <= 500,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    // Squeezed to that, nothing the user needs is cut off: the page's last
    // button column and the progress bar lie inside the window.
    h.window->resize(780, 500);
    QTest::qWait(50);
    // The first page's button column shows its buttons whole, "Obrisi sve"
    // among them.
    h.find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
    auto* column = h.find<QScrollArea>(QStringLiteral("T_NazivObjektaButtonsScroll"));
    QVERIFY(column);
    QTRY_VERIFY(column->viewport()->width() >= column->widget()->sizeHint().width());
    auto* deleteAll = h.find<QPushButton>(QStringLiteral("Naziv Objekta/Obrisi sve"));
    QVERIFY(deleteAll);
    const QRect shown(deleteAll->mapTo(column->viewport(), QPoint(0, 0)), deleteAll->size());
    QVERIFY2(column->viewport()->rect().contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    for (const char* name : {"ProgressBar1", "Memo2", "PageControl1"}) {
        auto* w = h.find<QWidget>(QString::fromLatin1(name));
        const QRect inWindow(w->mapTo(h.window.get(), QPoint(0, 0)), w->size());
        QVERIFY2(h.window->rect().contains(inWindow), name);
        QVERIFY2(w->width() > 0 && w->height() > 0, name);
    }
}

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"

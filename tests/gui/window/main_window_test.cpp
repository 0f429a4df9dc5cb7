// The main window on the offscreen platform: creation per family against
// kovra-emu, the family switch, the tab guard, menus after logons, the
// splash, the stop command, the busy guard, the FAV address and the
// keyboard-language indicator.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "access/logon.h"
#include "gui/entry_runner.h"
#include "gui/keyboard_layouts.h"
#include "gui/splash.h"
#include "gui/table_model.h"
#include "gui/tray.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "stores/protected_store.h"
#include "tables/tables.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

QMenuBar* bar(WindowHome& h, const char* name) {
    // Menu bars are found by object name, so a renamed bar makes this return null and the test
    // that uses it fail.
    return h.find<QMenuBar>(QString::fromLatin1(name));
}

// Which top-level items of a main menu show, in menu order.
QStringList visibleTopItems(QMenuBar* menuBar) {
    // Top items are read in the bar's action order, so a reordered menu fails the comparisons as
    // well as a changed visibility.
    QStringList out;
    for (QAction* a : menuBar->actions())
        if (a->isVisible()) out << QString(a->text()).remove(u'&');  // the bar's Alt letters
    return out;
}

QString serviceLogin(const QString& name, const QString& password) {
    // The form hook in menusFollowTheLogon splits this value at the tab, so a password may be
    // empty but a name may not hold a tab.
    return name + u'\t' + password;
}

}  // namespace

// Each case builds its own WindowHome, so settings, the emulated device and the tables do not
// carry over from one case to the next.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void creationDrawsTheFamily_data();
    void creationDrawsTheFamily();
    void switchingToFavAndBackStoresAndProbes();
    void menusFollowTheLogon_data();
    void menusFollowTheLogon();
    void tabGuardKeepsLevel100OffTheOperators();
    void splashOnlyAtTheFirstShowing();
    void stopAsksFirst();
    void busyGuardRefusesASecondStart();
    void favAddressButtonStoresAndProbes();
    void keyboardLanguageChangesFont();
    void everyComponentIsNamed();
};

void MainWindowTest::creationDrawsTheFamily_data() {
    QTest::addColumn<QString>("fiskuredj");
    QTest::addColumn<QString>("device");
    // Index 0 is the VNT button and 1 the FAV button. The value -1 expects both to be unchecked.
    QTest::addColumn<int>("radio");  // -1 none
    QTest::addColumn<bool>("favMenu");
    QTest::addColumn<QStringList>("memo2");  // the probe's first and last lines
    QTest::addColumn<QString>("memo1First");
    QTest::newRow("VNT") << "3"
                         << "vnt" << 0 << false << QStringList() << "Saljem funkciju DP_74";
    QTest::newRow("FAV") << "2"
                         << "fav" << 1 << true
                         << QStringList{QStringLiteral("Saljem test komandu 103!"),
                                        QStringLiteral("Komunikacija sa kasom uspostavljena")}
                         << "";
    // Family 5 is neither VNT nor FAV. It checks no radio button, shows the non-FAV bar and leaves
    // both memos without probe lines.
    QTest::newRow("neither") << "5"
                             << "vnt" << -1 << false << QStringList() << "";
}

void MainWindowTest::creationDrawsTheFamily() {
    QFETCH(QString, fiskuredj);
    QFETCH(QString, device);
    QFETCH(int, radio);
    QFETCH(bool, favMenu);
    QFETCH(QStringList, memo2);
    QFETCH(QString, memo1First);

    WindowHome h;
    h.set("F_FISKUREDJ", fiskuredj.toLatin1().constData());
    h.set("F_IDKASA", "1");
    h.set("F_VERZDRZ", "17");
    QVERIFY(h.startDevice(device.toLatin1().constData()));
    // open leaves the window unshown, unlike openShown. Everything below is what creation alone
    // produces.
    h.open();

    // Creation must end without any message box, including for a family that has no probe.
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message), QStringList());
    auto* group = h.find<QGroupBox>(QStringLiteral("rgTipKase"));
    QCOMPARE(group->title(), QStringLiteral("TIP KASE"));
    QCOMPARE(h.find<QRadioButton>(QStringLiteral("rgTipKaseVNT"))->isChecked(), radio == 0);
    QCOMPARE(h.find<QRadioButton>(QStringLiteral("rgTipKaseFAV"))->isChecked(), radio == 1);

    // Exactly one of the two bars shows: MainMenu2 for FAV and MainMenu3 otherwise.
    QCOMPARE(bar(h, "MainMenu2")->isHidden(), !favMenu);
    QCOMPARE(bar(h, "MainMenu3")->isHidden(), favMenu);
    // Nobody is logged on: only "Logovanje" shows.
    QCOMPARE(visibleTopItems(bar(h, favMenu ? "MainMenu2" : "MainMenu3")),
             QStringList{QStringLiteral("Logovanje")});

    auto* address = h.find<QLineEdit>(QStringLiteral("leIBFM"));
    QCOMPARE(address->isHidden(), !favMenu);
    QCOMPARE(h.find<QPushButton>(QStringLiteral("Button2"))->isHidden(), !favMenu);
    // With F_BROJ_KASE left unset, the address field shows six zeros.
    if (favMenu) QCOMPARE(address->text(), QStringLiteral("000000"));

    QStringList lines = h.memo("Memo2");
    // Memo2 keeps an empty first line, so the probe's own lines start at index 1.
    QCOMPARE(lines.value(0), QString());  // the memo's own empty first line
    if (!memo2.isEmpty()) {
        // The probe's first and last lines; the device's answer lines between.
        QCOMPARE(lines.value(1), memo2.first());
        while (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        // Trailing empty lines are dropped first, so the last line compared is the probe's final
        // text.
        QCOMPARE(lines.last(), memo2.last());
    }
    // On VNT, the probe's first Memo2 line is the status reply itself.
    if (fiskuredj == QStringLiteral("3"))
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("MorlaStatus=$")),
                 qPrintable(lines.join(u'|')));
    // With no probe at all, Memo2 holds only its empty first line.
    if (fiskuredj == QStringLiteral("5")) QCOMPARE(lines, QStringList{QString()});
    if (!memo1First.isEmpty()) QCOMPARE(h.memo("Memo1").value(1), memo1First);
}

void MainWindowTest::switchingToFavAndBackStoresAndProbes() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.open();
    // The device logon after the switch sends the stored IBSA number.
    QVERIFY(WriteIbsaStore(h.app(), QStringLiteral("1234567890123456")));
    auto* fav = h.find<QRadioButton>(QStringLiteral("rgTipKaseFAV"));
    auto* vnt = h.find<QRadioButton>(QStringLiteral("rgTipKaseVNT"));

    // The click both stores F_FISKUREDJ and redraws the window for FAV, without the window being
    // reopened.
    fav->click();
    QCOMPARE(h.setting("F_FISKUREDJ"), QStringLiteral("2"));
    QVERIFY(fav->isChecked());
    QVERIFY(!bar(h, "MainMenu2")->isHidden());
    QVERIFY(bar(h, "MainMenu3")->isHidden());
    QVERIFY(!h.find<QLineEdit>(QStringLiteral("leIBFM"))->isHidden());
    // Memo1's length is taken before switching back, so only the notes written by the switch to
    // VNT are checked.
    const int before = h.memo("Memo1").size();

    vnt->click();
    QCOMPARE(h.setting("F_FISKUREDJ"), QStringLiteral("3"));
    QVERIFY(vnt->isChecked());
    QVERIFY(bar(h, "MainMenu2")->isHidden());
    QVERIFY(h.find<QLineEdit>(QStringLiteral("leIBFM"))->isHidden());
    QStringList notes;
    for (const QString& line : h.memo("Memo1").mid(before))
        if (line.startsWith(QStringLiteral("Saljem funkciju"))) notes << line;
    // The switch back sends DP_74 and then DP_163, in that order and with no other function
    // between them.
    QCOMPARE(notes, (QStringList{QStringLiteral("Saljem funkciju DP_74"),
                                 QStringLiteral("Saljem funkciju DP_163")}));
}

void MainWindowTest::menusFollowTheLogon_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("login");  // name TAB password; empty: no form
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("shown");
    const QString logon = QStringLiteral("Logovanje");
    const QStringList all = {QStringLiteral("Sistem"),       QStringLiteral("Sifarnici"),
                             QStringLiteral("Artikli"),      QStringLiteral("Fiskalne Funkcije"),
                             QStringLiteral("Komunikacija"), logon};
    const QStringList lists = {QStringLiteral("Sifarnici"), QStringLiteral("Artikli"), logon};
    // Operator 7 with this password only logs on because of the operator row appended after the
    // window opens.
    QTest::newRow("operator 100") << "Logovanje/Korisnicki pristup" << serviceLogin("7", "4321")
                                  << 100 << lists;
    QTest::newRow("owner 99") << "Logovanje/Korisnicki pristup" << serviceLogin("vlasnik", "") << 99
                              << lists;
    QTest::newRow("service 79") << "Logovanje/Servisni pristup" << serviceLogin("SRV001", "K22190")
                                << 79 << all;
    QTest::newRow("service 40") << "Logovanje/Servisni pristup"
                                << serviceLogin("SERVISER1", "QqghfHZftz") << 40 << all;
    // An empty login marks the log-off row. The form hook then fills no form, and the level is
    // expected to fall back to 100.
    QTest::newRow("log off") << "Logovanje/Log Off" << QString() << 100 << QStringList{logon};
}

void MainWindowTest::menusFollowTheLogon() {
    QFETCH(QString, entry);
    QFETCH(QString, login);
    QFETCH(int, level);
    QFETCH(QStringList, shown);

    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    // The hook fills only the logon form and only when a login is given. It returns false for
    // every other form and for the log-off row.
    h.forms = [login](Form& f) {
        if (f.name != QStringLiteral("TF_Logon") || login.isEmpty()) return false;
        f.setField(QStringLiteral("Ime"), login.section(u'\t', 0, 0));
        f.setField(QStringLiteral("Lozinka"), login.section(u'\t', 1));
        return true;
    };
    h.openShown();
    Tables& db = *h.app().db;
    QVERIFY(db.databaseOpen);
    // Operator 7 of the register's own operator list.
    db.f_operateri.append();
    db.f_operateri.setFloat(QStringLiteral("F_SIFRA_OPERATERA"), 7);
    db.f_operateri.setString(QStringLiteral("F_LOZINKA_OPERATERA"), QStringLiteral("4321"));
    db.f_operateri.post();
    // A logged-on technician first, so "Log Off" has something to hide.
    if (login.isEmpty()) {
        // CheckAccount returns the level it grants. This technician account gets 0, under which
        // every top item shows.
        QCOMPARE(CheckAccount(h.app(), QStringLiteral("PROIZVODJAC"), QStringLiteral("TZ49jXs7Yy")),
                 0);
        // The redraw is called here so the menus reflect level 0 before their six top items are
        // counted.
        h.window->redrawState();
        QCOMPARE(visibleTopItems(bar(h, "MainMenu3")).size(), 6);
        auto* memoLog = h.find<QCheckBox>(QStringLiteral("cbMemoLog"));
        QVERIFY(memoLog->isEnabled());
        // The memo log is ticked and a line is written to Memo2, so the log-off can be seen
        // clearing both the box and the memo.
        memoLog->setChecked(true);
        h.ui().memo2(QStringLiteral("rezultat"));
    }

    // Menu actions carry their menu path as object name, which is how the row's entry text finds
    // them.
    QAction* item = bar(h, "MainMenu3")->findChild<QAction*>(entry);
    QVERIFY2(item, qPrintable(entry));
    QVERIFY(item->isEnabled());
    item->trigger();

    QCOMPARE(h.app().s.userLevel, level);
    QCOMPARE(visibleTopItems(bar(h, "MainMenu3")), shown);
    // Both families' menus follow the same state.
    QCOMPARE(visibleTopItems(bar(h, "MainMenu2")), shown);
    // An item the logon showed can be used once the logon is over.
    if (shown.contains(QStringLiteral("Komunikacija")))
        QVERIFY(bar(h, "MainMenu3")->findChild<QAction*>(QStringLiteral("Komunikacija1"))->isEnabled());
    // After every row, whether a logon or the log-off, the memo log box ends up disabled.
    QVERIFY(!h.find<QCheckBox>(QStringLiteral("cbMemoLog"))->isEnabled());
    if (login.isEmpty()) {
        QCOMPARE(h.memo("Memo2"), QStringList{QString()});
        QVERIFY(!h.find<QCheckBox>(QStringLiteral("cbAutoLogin"))->isChecked());
        // The request dumps stop with the technician who started them.
        QVERIFY(!h.ui().ticked(kMemoLogBox));
    }
}

void MainWindowTest::tabGuardKeepsLevel100OffTheOperators() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
    struct Case {
        const char* name;
        const char* password;
        int level;
        int pageShown;
    };
    // The level-100 account is moved off tab 2 onto tab 5, while the level-99 account may stay on
    // tab 2.
    const Case cases[] = {{"KORISNIK", "KoeKBLNhCp", 100, 5}, {"VLASNIK", "VlnRRKaIcd", 99, 2}};
    for (const Case& c : cases) {
        // Each case starts from tab 0, so the switch to tab 2 is a real change that the guard
        // sees.
        pages->setCurrentIndex(0);
        QCOMPARE(
            CheckAccount(h.app(), QString::fromLatin1(c.name), QString::fromLatin1(c.password)),
            c.level);
        // Both case accounts and the showing below go through the same tab guard.
        pages->setCurrentIndex(2);
        QCOMPARE(pages->currentIndex(), c.pageShown);
    }
    // A showing applies the guard too.
    QCOMPARE(CheckAccount(h.app(), QStringLiteral("KORISNIK"), QStringLiteral("KoeKBLNhCp")), 100);
    h.window->hide();
    // Hiding does not apply the guard, so the tab stays at 2 until the window is shown again.
    QCOMPARE(pages->currentIndex(), 2);
    h.window->show();
    QCOMPARE(pages->currentIndex(), 5);
}

void MainWindowTest::splashOnlyAtTheFirstShowing() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.open();
    QString version;
    QSize size;
    bool closedByKey = false;
    // The hook runs while the splash is up, so its label and size are read before it closes.
    h.window->onSplashShown = [&](Tstartup& splash) {
        version = splash.findChild<QLabel*>(QStringLiteral("Verzija"))->text();
        size = splash.size();
        QTest::keyClick(&splash, Qt::Key_A);  // any key closes it; the showing goes on
        closedByKey = !splash.isVisible();
    };
    h.window->show();
    QCOMPARE(h.window->splashShownCount(), 1);
    // versionText starts with the five characters "Ver. ", so mid(5) leaves only the version part.
    // The label must show that part after its own prefix.
    QCOMPARE(version,
             QStringLiteral("Ver. ") + Tstartup::versionText(QStringLiteral(KOVRA_VERSION)).mid(5));
    // A three-part version is padded to four parts, so 0.1.0 becomes 0.1.0.0. A four-part version
    // is kept as it is.
    QCOMPARE(Tstartup::versionText(QStringLiteral("0.1.0")), QStringLiteral("Ver. 0.1.0.0"));
    QCOMPARE(Tstartup::versionText(QStringLiteral("1.1.0.791")), QStringLiteral("Ver. 1.1.0.791"));
    QCOMPARE(size, QSize(365, 293));
    QVERIFY(closedByKey);
    // The splash is gone once the first showing ends, and by then the database is open.
    QVERIFY(!h.window->findChild<Tstartup*>());  // destroyed at the end of the first showing
    QVERIFY(h.app().db->databaseOpen);

    h.window->hide();
    h.window->restoreFromTray();
    // Restoring from the tray is not a first showing. The splash count stays at 1, and the setup
    // start is logged only once.
    QCOMPARE(h.window->splashShownCount(), 1);
    QCOMPARE(h.log().count(QStringLiteral("Start KovraCash_setup")), 1);
}

void MainWindowTest::stopAsksFirst() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    QAction* zatvori = h.window->tray().closeAction();
    QCOMPARE(zatvori->objectName(), QStringLiteral("Zatvori1"));

    // h.yes answers the confirm box, so false refuses the stop.
    h.yes = false;
    zatvori->trigger();
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm).value(0),
             QStringLiteral("Da li stvarno zelis da zaustavis program "));
    // An exit code of -1 means nothing asked the program to end, and the stop line is not logged.
    QCOMPARE(h.exitCode, -1);
    QVERIFY(!h.log().contains(QStringLiteral("Regularano zaustavljanje programa")));

    h.yes = true;
    zatvori->trigger();
    // Only an answer of yes ends the program, with exit code 0 and the regular stop line in the
    // log.
    QCOMPARE(h.exitCode, 0);
    QVERIFY(h.log().contains(QStringLiteral("Regularano zaustavljanje programa")));
}

void MainWindowTest::busyGuardRefusesASecondStart() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    auto* prekid = h.find<QPushButton>(QStringLiteral("btnPrekid"));
    auto* readAll = h.find<QPushButton>(QStringLiteral("Robe - Atrikli/Obrisi sve"));
    QAction* logon =
        bar(h, "MainMenu3")->findChild<QAction*>(QStringLiteral("Logovanje/Servisni pristup"));
    QVERIFY(prekid && readAll && logon);
    QVERIFY(!prekid->isEnabled());
    QVERIFY(readAll->isEnabled());

    bool secondStarted = false, refused = false;
    // The flags start opposite to what is expected, so passing checks prove the run body set them.
    bool duringPrekid = false, duringButton = true, duringItem = true;
    const bool ran = h.window->runner().run([&] {
        duringPrekid = prekid->isEnabled();
        duringButton = readAll->isEnabled();
        duringItem = logon->isEnabled();
        // A second run started while one is under way is refused, and its body never executes.
        refused = !h.window->runner().run([&] { secondStarted = true; });
        // A multi-article write asks for the button; then it stops the run.
        h.ui().stopButton(true);
        QTest::mouseClick(prekid, Qt::LeftButton);
        // An error thrown from the body ends the run, yet run still returns true. The error text
        // is then shown as a message box.
        throw Error(QStringLiteral("Greska u koraku"));
    });
    QVERIFY(ran);
    QVERIFY(!duringPrekid);
    QVERIFY(!duringButton);
    QVERIFY(!duringItem);
    QVERIFY(refused);
    QVERIFY(!secondStarted);
    // The stop click during the run leaves AbortFlag set after the run has ended.
    QVERIFY(h.app().s.AbortFlag);
    // The error is shown, and everything is live again.
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message).value(0), QStringLiteral("Greska u koraku"));
    QVERIFY(!prekid->isEnabled());
    QVERIFY(readAll->isEnabled());
    QVERIFY(logon->isEnabled());
    // A row without a procedure stays disabled, with a hint, whatever the
    // busy state does (every row of the registry has its procedure now).
    QPushButton notBuilt;
    // An entry with -1 and no procedure is bound disabled, with the not-built hint as its tooltip.
    h.window->runner().bind(&notBuilt, Entry{Family::Both, QStringLiteral("Nivelacija/Nema"), -1, {}});
    QVERIFY(!notBuilt.isEnabled());
    QCOMPARE(notBuilt.toolTip(), EntryRunner::notBuiltHint());
}

void MainWindowTest::favAddressButtonStoresAndProbes() {
    WindowHome h;
    h.set("F_FISKUREDJ", "2");
    h.set("F_IDKASA", "1");
    h.set("F_VERZDRZ", "17");
    h.set("F_BROJ_KASE", "000001");  // nobody at this address: the creation's probe goes unanswered
    // A 40 ms read time-out keeps the unanswered creation probe short.
    h.set("F_REC_TIMEOUT", "40");
    QVERIFY(h.startDevice("fav"));
    h.open();
    QCOMPARE(h.memo("Memo2").value(2), QStringLiteral("Nema komunikacije sa kasom,"));
    auto* address = h.find<QLineEdit>(QStringLiteral("leIBFM"));
    QCOMPARE(address->text(), QStringLiteral("000001"));

    // The text " 0 " is trimmed and padded to six digits. The result is stored, written back into
    // the field and probed again, and this time the device answers.
    address->setText(QStringLiteral(" 0 "));
    h.find<QPushButton>(QStringLiteral("Button2"))->click();
    QCOMPARE(h.setting("F_BROJ_KASE"), QStringLiteral("000000"));
    QCOMPARE(address->text(), QStringLiteral("000000"));
    QStringList lines = h.memo("Memo2");
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QCOMPARE(lines.last(), QStringLiteral("Komunikacija sa kasom uspostavljena"));

    // "..." between the memos empties both.
    h.find<QToolButton>(QStringLiteral("Button3"))->click();
    // Both memos fall back to their single empty line.
    QCOMPARE(h.memo("Memo1"), QStringList{QString()});
    QCOMPARE(h.memo("Memo2"), QStringList{QString()});
    h.ui().memo2(QStringLiteral("prvi red"));
    // After clearing, the next Memo2 line replaces the empty first line instead of following it.
    QCOMPARE(h.memo("Memo2"), QStringList{QStringLiteral("prvi red")});
}

void MainWindowTest::keyboardLanguageChangesFont() {
    WindowHome h;
    // The charset is stored before opening, so the first showing picks a layout from it.
    h.set("F_FONT_CHARSET", "238");
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    auto* label = h.find<QLabel>(QStringLiteral("lblKeyboardLanguage"));
    // The first showing takes the stored character set (or the system's
    // layout of the same script).
    QCOMPARE(KeyboardLayouts::fontCharsetFor(label->text()), 238);
    // The factory builds a separate label for forms. With a null parent, unique_ptr owns it, and
    // it follows the window's choice below.
    std::unique_ptr<QWidget> formLabel(h.ui().keyboardLabelFactory()(nullptr));
    QVERIFY(formLabel);

    struct Case {
        QString name;
        QString label;
        int charset;
    };
    const QList<Case> cases = {
        {QStringLiteral("Српски (ћирилица)"), QStringLiteral("SRB"), 204},
        {QStringLiteral("Hrvatski"), QStringLiteral("HRV"), 238},
        {QStringLiteral("English (United States)"), QStringLiteral("ENU"), 1}};
    for (const Case& c : cases) {
        // Each choice updates F_FONT_CHARSET, the session's FontCharset, the label text and the
        // tooltip together.
        h.window->keyboardLanguage().choose(c.name);
        QCOMPARE(h.setting("F_FONT_CHARSET"), QString::number(c.charset));
        QCOMPARE(h.app().s.FontCharset, c.charset);
        QCOMPARE(label->text(), c.label);
        // The offscreen platform cannot switch the desktop's keyboard: the
        // hint says where to do it.
        QCOMPARE(label->toolTip(), c.name + u'\n' + KeyboardLanguage::switcherHint());
        QCOMPARE(static_cast<QLabel*>(formLabel.get())->text(), c.label);
    }
    // A press on the label lists the layouts, the active one checked; the
    // choice goes through ChangeFont.
    QStringList listed, checked;
    // The popup runs its own event loop inside mousePress, so this zero-delay timer fires while
    // the popup is open. If no popup shows, the lambda does nothing and the list checks fail.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return;
        QCOMPARE(popup->objectName(), QStringLiteral("PopupMenu2"));
        QAction* croatian = nullptr;
        for (QAction* a : popup->actions()) {
            listed << a->text();
            if (a->isChecked()) checked << a->text();
            if (a->text() == QStringLiteral("Hrvatski")) croatian = a;
        }
        if (croatian) croatian->trigger();
        popup->close();
    });
    QTest::mousePress(label, Qt::LeftButton);
    // The popup lists one action per built-in layout and checks only the active one, English after
    // the loop above.
    QCOMPARE(listed.size(), KeyboardLayouts::builtIn().size());
    QCOMPARE(checked, QStringList{QStringLiteral("English (United States)")});
    QCOMPARE(label->text(), QStringLiteral("HRV"));
    QCOMPARE(h.setting("F_FONT_CHARSET"), QStringLiteral("238"));

    // Abbreviations outside the cases map as well. SRN gives 204 and HRB gives 238, while DEU
    // belongs to neither and gives 1.
    QCOMPARE(KeyboardLayouts::fontCharsetFor(QStringLiteral("SRN")), 204);
    QCOMPARE(KeyboardLayouts::fontCharsetFor(QStringLiteral("HRB")), 238);
    QCOMPARE(KeyboardLayouts::fontCharsetFor(QStringLiteral("DEU")), 1);
}

void MainWindowTest::everyComponentIsNamed() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    // Both the object name and the title of the window are fixed texts that the test checks.
    QCOMPARE(h.window->objectName(), QStringLiteral("F_Sifarnici"));
    QCOMPARE(h.window->windowTitle(), QStringLiteral("SIFARNICI"));
    const char* widgets[] = {"lblKeyboardLanguage",
                             "PageControl1",
                             "T_NazivObjekta",
                             "T_PorStope",
                             "T_operateri",
                             "T_VP_Klijenti",
                             "T_GrupeOdelenja",
                             "TabSheet6",
                             "TabSheet1",
                             "btnPrekid",
                             "EditS",
                             "EditSearch",
                             "osve",
                             "Button23",
                             "Button24",
                             "cbMemoLog",
                             "cbPLULog",
                             "rgTipKase",
                             "leIBFM",
                             "Button2",
                             "cbAutoLogin",
                             "Memo1",
                             "Button3",
                             "Memo2",
                             "Image1",
                             "ProgressBar1",
                             "MainMenu3",
                             "MainMenu2"};
    // Each name must resolve to a widget under the window, and the failure message names the
    // missing one.
    for (const char* name : widgets) QVERIFY2(h.find<QWidget>(QString::fromLatin1(name)), name);
    const char* menus[] = {"MenuItem173",   "MenuItem221",     "MenuItem306",   "MenuItem316",
                           "Komunikacija1", "Logovanje1",      "MenuItem39",    "MenuItem62",
                           "MenuItem138",   "OstaleFunkcije2", "Komunikacija2", "Logovanje2"};
    // Menu items are actions, not widgets, so they are searched for as QAction children.
    for (const char* name : menus)
        QVERIFY2(h.window->findChild<QAction*>(QString::fromLatin1(name)), name);
    auto* pages = h.find<QTabWidget>(QStringLiteral("PageControl1"));
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
    QCOMPARE(captions,
             (QStringList{QStringLiteral("Naziv Objekta"), QStringLiteral("Poreske Stope"),
                          QStringLiteral("Oprerateri "), QStringLiteral("VP Klijenti - Kupci"),
                          QStringLiteral("Grupe - Odjeljenja"), QStringLiteral("Robe - Atrikli"),
                          QStringLiteral("Nivelacija")}));
    // Every registry row is a control of the window.
    for (const Entry& e : h.window->context().registry()) {
        // Panel rows and the stop row are not matched by path. The Komunikacija row is covered by
        // its action Komunikacija1.
        if (e.path.startsWith(QStringLiteral("Panel/")) ||
            e.path == QStringLiteral("Robe - Atrikli/Prekid upisa"))
            continue;
        QVERIFY2(h.window->findChild<QObject*>(e.path) ||
                     (e.path == QStringLiteral("Komunikacija") &&
                      h.window->findChild<QAction*>(QStringLiteral("Komunikacija1"))),
                 qPrintable(e.path));
    }
    TrayIcon& tray = h.window->tray();
    QCOMPARE(tray.icon()->objectName(), QStringLiteral("CoolTrayIcon1"));
    QCOMPARE(tray.icon()->toolTip(), QStringLiteral("KovraCash"));
    QCOMPARE(tray.menu()->objectName(), QStringLiteral("PopupMenu1"));
    QCOMPARE(tray.maximizeAction()->text(), QStringLiteral("Maximize"));
    QCOMPARE(tray.closeAction()->text(), QStringLiteral("Zatvori"));
    // Client area and place: as asked where the screen has room; inside the
    // screen where it has not (the offscreen screen is 800x600).
    const QRect room = h.window->screen()->availableGeometry();
    // The exact client size is required only when the available area exceeds it by 8 and 36
    // pixels. Otherwise the window need only fit inside that area.
    if (room.width() >= 1016 + 8 && room.height() >= 654 + 36)
        QCOMPARE(h.window->size(), QSize(1016, 654));
    else
        QVERIFY(room.contains(QRect(h.window->pos(), h.window->size())));
    h.window->resize(1016, 654);
    // The bottom panel reaches its height only after queued layout events, hence the retrying
    // compare.
    QTRY_COMPARE(h.find<QWidget>(QStringLiteral("PanelBottom"))->height(), 267);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

// Ending the program on the offscreen platform against kovra-emu: the close
// box, the tray's "Zatvori", the system's stop signals and the session
// manager's commit request write what was typed and changed; while a
// procedure runs they wait for it to stop after its current exchange, and
// the keyboard-language indicator rests.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <csignal>

#include "gui/entry_runner.h"
#include "gui/shutdown_requests.h"
#include "gui/tray.h"
#include "shell/session.h"
#include "tables/table_file.h"
#include "tables/tables.h"
#include "vnt/vnt_requests.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

enum class Stop { CloseBox, TrayYes, TrayNo, Sigterm, Sighup, Sigint, SessionCommit };

void ask(WindowHome& h, Stop stop) {
    switch (stop) {
        case Stop::CloseBox:
            h.window->close();
            break;
        case Stop::TrayYes:
        case Stop::TrayNo:
            h.window->tray().closeAction()->trigger();
            break;
        case Stop::Sigterm:
            ::raise(SIGTERM);
            break;
        case Stop::Sighup:
            ::raise(SIGHUP);
            break;
        case Stop::Sigint:
            ::raise(SIGINT);
            break;
        case Stop::SessionCommit:
            // What the commitDataRequest connection calls; Qt gives no way
            // to make a session manager for a test.
            h.window->commitData();
            break;
    }
}

// The tax-rate names as the file on disk holds them, in row order.
QStringList ratesOnDisk(WindowHome& h) {
    const TableDef& def = h.app().db->f_por_stope.def();
    const int name = def.fieldIndex(QStringLiteral("F_NAZIV_POR_STOPE"));
    QStringList out;
    for (const Row& r : loadTableFile(def, h.folder.file(QStringLiteral("f_por_stope.cds"))))
        out << r[size_t(name)].str;
    return out;
}

void addRate(Table& rates, int code, const QString& name) {
    rates.append();
    rates.setFloat(QStringLiteral("F_SIFRA_POR_STOPE"), code);
    rates.setString(QStringLiteral("F_NAZIV_POR_STOPE"), name);
    rates.post();
}

// Answers a layout list, should one open, with "Hrvatski": a label that is
// live during a run shows itself by rewriting settings.ini.
class LayoutListAnswerer {
public:
    LayoutListAnswerer() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            ++opened;
            for (QAction* a : popup->actions())
                if (a->text() == QStringLiteral("Hrvatski")) a->trigger();
            popup->close();
        });
        timer_.start();
    }
    int opened = 0;

private:
    QTimer timer_;
};

}  // namespace

Q_DECLARE_METATYPE(Stop)

class WindowCloseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closeWritesWhatWasTyped_data();
    void closeWritesWhatWasTyped();
    void stopsWaitForTheRunningProcedure_data();
    void stopsWaitForTheRunningProcedure();
};

void WindowCloseTest::closeWritesWhatWasTyped_data() {
    QTest::addColumn<Stop>("stop");
    QTest::newRow("close box") << Stop::CloseBox;
    QTest::newRow("SIGTERM") << Stop::Sigterm;
    QTest::newRow("SIGHUP") << Stop::Sighup;
    QTest::newRow("SIGINT") << Stop::Sigint;
    QTest::newRow("session commit") << Stop::SessionCommit;
}

void WindowCloseTest::closeWritesWhatWasTyped() {
    QFETCH(Stop, stop);
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    ShutdownRequests requests(h.window.get());
    QVERIFY(requests.active());
    QList<int> received;
    connect(&requests, &ShutdownRequests::requested, [&](int n) { received << n; });

    Table& rates = h.app().db->f_por_stope;
    addRate(rates, 1, QStringLiteral("Stopa 1"));
    rates.save();
    h.ui().processMessages();
    auto* grid = h.find<QTableView>(QStringLiteral("DBGridPorStope"));
    QAbstractItemModel* m = grid->model();
    grid->setCurrentIndex(m->index(0, 1));
    QTRY_COMPARE(rates.recNo(), 0);
    // Typed, and the row not left: the table holds it in its edit buffer only.
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("PDV 17")));
    QCOMPARE(rates.state(), Table::State::Edit);
    QCOMPARE(ratesOnDisk(h), QStringList{QStringLiteral("Stopa 1")});
    const QString logBefore = h.log();

    ask(h, stop);
    QTRY_COMPARE(ratesOnDisk(h), QStringList{QStringLiteral("PDV 17")});
    QCOMPARE(rates.state(), Table::State::Browse);
    // The commit request leaves the program running: a logout may still be
    // cancelled.
    QCOMPARE(h.window->isVisible(), stop == Stop::SessionCommit);
    // The tables stay open: whatever still runs before the process ends
    // finds them as they were.
    QVERIFY(h.app().db->databaseOpen);
    QCOMPARE(received, stop == Stop::CloseBox || stop == Stop::SessionCommit ? QList<int>()
                       : stop == Stop::Sigterm                               ? QList<int>{SIGTERM}
                       : stop == Stop::Sighup                                ? QList<int>{SIGHUP}
                                                                             : QList<int>{SIGINT});
    // A close leaves no line of its own in the activity log.
    QCOMPARE(h.log(), logBefore);
    QCOMPARE(h.exitCode, -1);
}

void WindowCloseTest::stopsWaitForTheRunningProcedure_data() {
    QTest::addColumn<Stop>("stop");
    QTest::newRow("close box") << Stop::CloseBox;
    QTest::newRow("tray Zatvori, yes") << Stop::TrayYes;
    QTest::newRow("tray Zatvori, no") << Stop::TrayNo;
    QTest::newRow("SIGTERM") << Stop::Sigterm;
    QTest::newRow("session commit") << Stop::SessionCommit;
}

void WindowCloseTest::stopsWaitForTheRunningProcedure() {
    QFETCH(Stop, stop);
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    ShutdownRequests requests(h.window.get());
    h.yes = stop != Stop::TrayNo;
    Table& rates = h.app().db->f_por_stope;
    addRate(rates, 1, QStringLiteral("Stopa 1"));
    auto* label = h.find<QLabel>(QStringLiteral("lblKeyboardLanguage"));
    QVERIFY(label->isEnabled());
    const QByteArray settingsBefore = h.folder.read(QStringLiteral("settings.ini"));
    const QString logBefore = h.log();
    h.ui().clearShown();
    LayoutListAnswerer layoutList;

    // A transfer as the long ones run: an exchange with the device, a Delay,
    // the stop flag checked.
    int exchanges = 0;
    bool visible = false, labelLive = true;
    QByteArray settingsDuring;
    int confirmsDuring = -1, exitDuring = 0;
    QVERIFY(h.window->runner().run([&] {
        QTimer::singleShot(0, h.window.get(), [&] {
            ask(h, stop);
            QTest::mouseClick(label, Qt::LeftButton);
        });
        while (!h.app().s.AbortFlag && exchanges < 20) {
            vnt74ReadStatus(h.app());
            ++exchanges;
            h.app().clock.delay(50);
        }
        visible = h.window->isVisible();
        labelLive = label->isEnabled();
        settingsDuring = h.folder.read(QStringLiteral("settings.ini"));
        confirmsDuring = int(h.ui().shownTexts(QtUi::Box::Confirm).size());
        exitDuring = h.exitCode;
    }));
    // The run stopped after the exchange under way (a signal is read one
    // turn of the event loop later), with the window up, nothing asked and
    // the indicator resting.
    QVERIFY2(exchanges >= 1 && exchanges <= (stop == Stop::Sigterm ? 2 : 1),
             qPrintable(QString::number(exchanges)));
    QVERIFY(visible);
    QVERIFY(!labelLive);
    QCOMPARE(layoutList.opened, 0);
    QCOMPARE(settingsDuring, settingsBefore);
    QCOMPARE(confirmsDuring, 0);
    QCOMPARE(exitDuring, -1);

    const QStringList stopQuestion{QStringLiteral("Da li stvarno zelis da zaustavis program ")};
    switch (stop) {
        case Stop::CloseBox:
        case Stop::Sigterm:
            QTRY_VERIFY(!h.window->isVisible());
            QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm), QStringList());
            QCOMPARE(h.log(), logBefore);
            QCOMPARE(h.exitCode, -1);
            QCOMPARE(ratesOnDisk(h), QStringList{QStringLiteral("Stopa 1")});
            break;
        case Stop::TrayYes:
            QTRY_COMPARE(h.exitCode, 0);
            QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm), stopQuestion);
            QVERIFY(h.log().endsWith(QStringLiteral(" : Regularano zaustavljanje programa\r\n")));
            QCOMPARE(ratesOnDisk(h), QStringList{QStringLiteral("Stopa 1")});
            break;
        case Stop::SessionCommit:
            QTRY_COMPARE(ratesOnDisk(h), QStringList{QStringLiteral("Stopa 1")});
            QVERIFY(h.window->isVisible());
            QVERIFY(!h.app().s.AbortFlag);
            QVERIFY(label->isEnabled());
            QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm), QStringList());
            QCOMPARE(h.exitCode, -1);
            QCOMPARE(h.log(), logBefore);
            break;
        case Stop::TrayNo:
            // Declined: the program goes on, and the next run is not cut short.
            QTRY_COMPARE(h.ui().shownTexts(QtUi::Box::Confirm), stopQuestion);
            QCOMPARE(h.exitCode, -1);
            QVERIFY(h.window->isVisible());
            QVERIFY(!h.app().s.AbortFlag);
            QVERIFY(label->isEnabled());
            QCOMPARE(h.log(), logBefore);
            break;
        default:
            QFAIL("no such case");
    }
    QCOMPARE(h.folder.read(QStringLiteral("settings.ini")), settingsBefore);
}

QTEST_MAIN(WindowCloseTest)
#include "window_close_test.moc"

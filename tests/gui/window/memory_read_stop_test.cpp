// The stop button of "MOLIM SACEKAJTE": a fiscal-memory read of the whole
// memory, started from the menu against kovra-emu, ends after the request on
// the line when "Prekid" is pressed, and keeps what it copied.
#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "gui/dialogs/progress_window.h"
#include "shell/session.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

class MemoryReadStopTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prekidEndsTheReadAndKeepsTheCopy();
};

void MemoryReadStopTest::prekidEndsTheReadAndKeepsTheCopy() {
    WindowHome h;
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    const QString report = h.folder.file(QStringLiteral("fm.txt"));
    int inputs = 0;
    h.ui().setAutoAnswer([&](QtUi::Box box, const QString&) {
        switch (box) {
        case QtUi::Box::SaveFile: return QtUi::Answer{false, report};
        case QtUi::Box::Input:
            return QtUi::Answer{false, inputs++ == 0 ? QStringLiteral("0") : QStringLiteral("2097152")};
        default: return QtUi::Answer{true, std::nullopt};
        }
    });
    // Press the button as a user would, once a few blocks have come.
    bool pressed = false;
    bool modal = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* play = h.window->findChild<ProgressWindow*>(QStringLiteral("FrmPlay"));
        if (!play || pressed) return;
        auto* pb1 = play->findChild<QProgressBar*>(QStringLiteral("pb1"));
        if (pb1->value() < 3 * 32) return;
        modal = play->isModal();
        QTest::mouseClick(play->findChild<QPushButton*>(QStringLiteral("btnPrekid")), Qt::LeftButton);
        pressed = true;
    });
    poll.start(20);
    QAction* item = h.window->findChild<QAction*>(QStringLiteral("Fiskalne Funkcije/CITANJE FISKALNE MEM."));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    poll.stop();

    QVERIFY(pressed);
    QVERIFY(!modal);
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Message), QStringList{QStringLiteral("Čitanje FM nije uspjelo!")});
    QFile copy(h.folder.file(QStringLiteral("dy.bin")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY2(copy.size() >= 3 * 32 && copy.size() < 2 * 1024 * 1024 && copy.size() % 32 == 0,
             qPrintable(QString::number(copy.size())));
    QVERIFY(QFile::exists(report));
    QCOMPARE(h.window->findChild<ProgressWindow*>(QStringLiteral("FrmPlay")), nullptr);
}

QTEST_MAIN(MemoryReadStopTest)
#include "memory_read_stop_test.moc"

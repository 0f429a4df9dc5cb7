// The window's exchanges against kovra-emu on the offscreen platform: an
// exchange ends when its answer is in.
#include <QElapsedTimer>
#include <QtTest>

#include "gui/entry_runner.h"
#include "shell/session.h"
#include "vnt/vnt_requests.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

class LiveWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answerEndsTheExchange();
};

// The status line watches the window's port: passing the reads on, it must
// keep their end test, or every exchange sits out the whole read time-out.
void LiveWindowTest::answerEndsTheExchange() {
    WindowHome h;
    h.set("F_REC_TIMEOUT", "2000");
    QVERIFY(h.startDevice("vnt"));
    h.openShown();
    qint64 took = -1;
    QVERIFY(h.window->runner().run([&] {
        QElapsedTimer t;
        t.start();
        vnt74ReadStatus(h.app());
        took = t.elapsed();
    }));
    QVERIFY(h.app().s.CmdDone);
    QVERIFY2(took < 1500, qPrintable(QString::number(took)));
}

QTEST_MAIN(LiveWindowTest)
#include "live_window_test.moc"

// The window stays live while a device is slow or silent: on the offscreen
// platform against kovra-emu, a timer keeps ticking during an unanswered
// read, "Prekid upisa" is heard there and ends a multi-article write after
// the exchange under way, and a close asked for during a run stops it, saves
// the article table and closes the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "gui/entry_runner.h"
#include "link/serial_port.h"
#include "shell/session.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/table_file.h"
#include "tables/tables.h"
#include "vnt/vnt_requests.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

constexpr int kArticles = 3;
const QString kWriteAll = QStringLiteral("Robe - Atrikli/Upisi sve");
const QString kWriteRange = QStringLiteral("Robe - Atrikli/Upisi robu od-do");
const QString kSent107 = QStringLiteral("Saljem funkciju DP_107");

// The window on a device with `faults`, the register's articles 1..3 in the
// table file, all unwritten, and a user whose rights allow the writes.
// Reads wait 50 ms each, so an unanswered VNT exchange (41 reads) takes
// about two seconds: long enough to act in, short enough for CI.
bool openWithArticles(WindowHome& h, const QString& faults) {
    h.set("F_REC_TIMEOUT", "50");
    const QString slave = h.emu.start({QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("--faults"),
                                       faults, QStringLiteral("--link"), h.folder.file(QStringLiteral("ports/com1"))});
    if (slave.isEmpty()) return false;
    h.openShown();
    QCoreApplication::processEvents();  // the automatic logon, if any, first
    h.app().s.userLevel = 40;
    Tables& db = *h.app().db;
    for (int n = 1; n <= kArticles; ++n)
        storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, n, [&](Table& t) {
            t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Artikl %1").arg(n));
            t.setFloat(f_roba::F_SIFRA_GRUPA, 1);
            t.setFloat(f_roba::F_SIFRA_POR_STOPE, 1);
            t.setFloat(f_roba::F_CIJENA_ROBE, 1.5 + n);
            t.setInteger(f_roba::F_NW, 1);
        });
    db.f_roba.save();
    h.ui().clearShown();
    return true;
}

// The unwritten flag of each article as the file on disk holds them, by
// number: 0 once the device confirmed the write.
QMap<int, int> unwrittenOnDisk(WindowHome& h) {
    const TableDef& def = h.app().db->f_roba.def();
    const int number = def.fieldIndex(f_roba::F_SIFRA_ROBE);
    const int unwritten = def.fieldIndex(f_roba::F_NW);
    QMap<int, int> out;
    for (const Row& r : loadTableFile(def, h.folder.file(QStringLiteral("f_roba.cds"))))
        out.insert(int(r[size_t(number)].num), int(r[size_t(unwritten)].num));
    return out;
}

int requestsOf107(WindowHome& h) { return int(h.memo("Memo1").count(kSent107)); }

// A 20 ms timer counting its ticks, and those that came while an exchange
// had the port open; `act` runs on each tick inside an exchange.
struct Ticker {
    explicit Ticker(WindowHome& h) : h_(h) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            if (!h_.app().port || !h_.app().port->isOpen()) return;
            ++ticksInExchange;
            if (act) act(ticksInExchange);
        });
        timer.start();
    }
    QTimer timer;
    int ticks = 0;
    int ticksInExchange = 0;
    std::function<void(int)> act;

private:
    WindowHome& h_;
};

}  // namespace

class LiveWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answerEndsTheExchange();
    void silentDeviceLeavesTimersAndPrekidLive();
    void closeDuringARunStopsSavesAndCloses_data();
    void closeDuringARunStopsSavesAndCloses();
    void stopMeetingALaterRunWaitsForItsEnd();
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

void LiveWindowTest::silentDeviceLeavesTimersAndPrekidLive() {
    WindowHome h;
    QVERIFY(openWithArticles(h, QStringLiteral("mute=107")));
    auto* prekid = h.find<QPushButton>(QStringLiteral("btnPrekid"));
    auto* writeAll = h.find<QPushButton>(kWriteAll);
    QVERIFY(prekid && writeAll && writeAll->isEnabled());

    Ticker ticker(h);
    bool prekidLive = false;
    int clickedAt = 0;
    ticker.act = [&](int n) {
        if (clickedAt || n < 5) return;
        clickedAt = n;
        prekidLive = prekid->isEnabled();
        QTest::mouseClick(prekid, Qt::LeftButton);
    };
    QTest::mouseClick(writeAll, Qt::LeftButton);  // returns when the run has ended
    ticker.timer.stop();

    // (a) The timer ran on while the device kept silent...
    QVERIFY2(ticker.ticksInExchange >= 10, qPrintable(QString::number(ticker.ticksInExchange)));
    // (b) ...the stop button was live and heard there, and the write ended
    // after the exchange under way: one request, no article confirmed.
    QVERIFY(clickedAt > 0);
    QVERIFY(prekidLive);
    QCOMPARE(requestsOf107(h), 1);
    QVERIFY(!prekid->isEnabled());
    QVERIFY(!h.window->runner().busy());
    QCOMPARE(unwrittenOnDisk(h), (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}}));
}

void LiveWindowTest::closeDuringARunStopsSavesAndCloses_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closeDuringQuestion");
    // The close comes while the first answer is awaited.
    QTest::newRow("during an exchange") << kWriteAll << false;
    // The close comes while the run still asks its range, before its loop
    // has begun and cleared the stop flag.
    QTest::newRow("during the run's question") << kWriteRange << true;
}

void LiveWindowTest::closeDuringARunStopsSavesAndCloses() {
    QFETCH(QString, button);
    QFETCH(bool, closeDuringQuestion);
    WindowHome h;
    // Every answer comes 300 ms late (the device sends SYN meanwhile).
    QVERIFY(openWithArticles(h, QStringLiteral("slow=300")));
    auto* start = h.find<QPushButton>(button);
    QVERIFY(start && start->isEnabled());

    int inputs = 0;
    bool closeRefused = false;
    h.ui().setAutoAnswer([&](QtUi::Box box, const QString&) {
        if (box != QtUi::Box::Input) return QtUi::Answer{true, std::nullopt};
        if (closeDuringQuestion && inputs == 0) closeRefused = !h.window->close();
        return QtUi::Answer{false, ++inputs == 1 ? QStringLiteral("1") : QString::number(kArticles)};
    });
    Ticker ticker(h);
    ticker.act = [&](int n) {
        if (!closeDuringQuestion && n == 3) closeRefused = !h.window->close();
    };
    QTest::mouseClick(start, Qt::LeftButton);
    ticker.timer.stop();

    // The close waited for the run: the window was still up when it ended.
    QVERIFY(closeRefused);
    QVERIFY(ticker.ticksInExchange >= 3);
    // The first article was written and read back, then the run stopped.
    QCOMPARE(requestsOf107(h), 2);
    // Then the window saved and closed; with no window left on the screen
    // the program's event loop ends.
    QTRY_VERIFY(!h.window->isVisible());
    QStringList visible;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) visible << w->objectName();
    QCOMPARE(visible, QStringList());
    QCOMPARE(unwrittenOnDisk(h), (QMap<int, int>{{1, 0}, {2, 1}, {3, 1}}));
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm), QStringList());
}

// A stop's end is queued when its run ends; a run started before it is
// delivered (the automatic logon, say) lets it through in its reads. The
// tables are then written when that run has ended, not in its middle.
void LiveWindowTest::stopMeetingALaterRunWaitsForItsEnd() {
    WindowHome h;
    QVERIFY(openWithArticles(h, QStringLiteral("slow=300")));
    Table& rates = h.app().db->f_por_stope;
    const auto ratesOnDisk = [&] {
        return int(loadTableFile(rates.def(), h.folder.file(QStringLiteral("f_por_stope.cds"))).size());
    };
    QCOMPARE(ratesOnDisk(), 0);
    // The session manager asks for the data while a run is under way.
    QVERIFY(h.window->runner().run([&] { h.window->commitData(); }));
    int onDiskDuring = -1;
    QVERIFY(h.window->runner().run([&] {
        rates.append();
        rates.setFloat(f_por_stope::F_SIFRA_POR_STOPE, 1);
        rates.setString(f_por_stope::F_NAZIV_POR_STOPE, QStringLiteral("PDV"));
        rates.post();
        vnt74ReadStatus(h.app());  // 300 ms of the window's turns
        onDiskDuring = ratesOnDisk();
    }));
    QCOMPARE(onDiskDuring, 0);
    QTRY_COMPARE(ratesOnDisk(), 1);
    QVERIFY(h.window->isVisible());
    QVERIFY(!h.app().s.AbortFlag);
}

QTEST_MAIN(LiveWindowTest)
#include "live_window_test.moc"

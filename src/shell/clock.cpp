/*
 * RealClock sleeps on the system and reads system time. FakeClock never sleeps: it records each
 * wait and adds it to its own elapsed count, and now() is its start time plus that count.
 */
#include "shell/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace kovra {

void RealClock::pause(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void RealClock::delay(int ms) {
    // A zero or negative ms gives a deadline already reached, yet the loop body still runs once,
    // so events are processed at least once.
    QDeadlineTimer deadline(ms > 0 ? ms : 0);
    do {
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents,
                                            int(qMax<qint64>(1, deadline.remainingTime())));
        }
        const qint64 left = deadline.remainingTime();
        // Sleeping at most 5 ms between event passes keeps the window responsive without spinning.
        if (left > 0) QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 5)));
    } while (!deadline.hasExpired());
}

QDateTime RealClock::now() const { return QDateTime::currentDateTime(); }

qint64 RealClock::monotonicMs() const {
    // Started on the first call, so values count from that moment and begin near zero.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

FakeClock::FakeClock(QDateTime start) : start_(std::move(start)) {}

void FakeClock::pause(int ms) {
    waits_.append({false, ms});
    // A negative wait is recorded as given but never moves time back; totalWaitedMs sums the
    // recorded values, so it can differ from the elapsed count.
    elapsedMs_ += qMax(ms, 0);
}

void FakeClock::delay(int ms) {
    waits_.append({true, ms});
    elapsedMs_ += qMax(ms, 0);
    if (onDelay) onDelay();
}

QDateTime FakeClock::now() const { return start_.addMSecs(elapsedMs_); }

void FakeClock::set(const QDateTime& t) {
    // Wall time jumps; the monotonic count never goes back.
    start_ = t.addMSecs(-elapsedMs_);
}

qint64 FakeClock::totalWaitedMs() const {
    qint64 sum = 0;
    for (const Wait& w : waits_) sum += w.ms;
    return sum;
}

}  // namespace kovra

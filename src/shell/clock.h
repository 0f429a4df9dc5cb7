#pragma once
#include <QDateTime>
#include <QList>
#include <functional>

namespace kovra {

// The program's two waits and its time. Procedures take a Clock so that tests
// run the long pauses of a transfer in no time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void pause(int ms) = 0;  // plain wait: no messages processed
    virtual void delay(int ms) = 0;  // Delay: the window keeps processing messages
    virtual QDateTime now() const = 0;
    virtual qint64 monotonicMs() const = 0;  // for read time-outs
};

class RealClock : public Clock {
public:
    void pause(int ms) override;
    void delay(int ms) override;
    QDateTime now() const override;
    qint64 monotonicMs() const override;
};

// Time moves only when someone waits or the test advances it.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(14, 22, 1)));
    void pause(int ms) override;
    void delay(int ms) override;
    QDateTime now() const override;
    qint64 monotonicMs() const override { return elapsedMs_; }

    void advance(qint64 ms) { elapsedMs_ += ms; }
    void set(const QDateTime& t);

    struct Wait {
        bool processing;  // delay() rather than pause()
        int ms;
    };
    const QList<Wait>& waits() const { return waits_; }
    qint64 totalWaitedMs() const;
    // Called on every delay(): lets a test act "while messages are processed",
    // for example press the abort button.
    std::function<void()> onDelay;

private:
    QDateTime start_;
    qint64 elapsedMs_ = 0;
    QList<Wait> waits_;
};

}  // namespace kovra

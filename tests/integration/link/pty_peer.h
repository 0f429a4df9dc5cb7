#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace kovra::test {

// The far end of a pseudo-terminal, played by a thread of the test: it waits
// for each request on the master side and hands it to `answer`, which writes
// back whatever it likes, whenever it likes (write() and sleepMs()).
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    QString slavePath() const { return slavePath_; }

    // Runs `answer` on the peer thread once per request read from the master.
    void serve(std::function<void(const QByteArray& request, PtyPeer& peer)> answer);
    void write(const QByteArray& bytes);
    static void sleepMs(int ms);
    // The line settings the port applied, as termios shows them on the pty.
    int outputSpeed() const;  // B9600, B57600, ...
    bool twoStopBits() const;
    // Closes the master: the port sees its peer vanish. hangUp() from the
    // test's thread, closeFromPeer() inside `answer`.
    void hangUp();
    void closeFromPeer();

private:
    int master_ = -1;
    int slaveKeep_ = -1;  // keeps the pty alive between opens of the port
    QString slavePath_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kovra::test

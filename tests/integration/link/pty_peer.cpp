/*
 * Opens a pseudo-terminal pair, makes the slave side raw and keeps its descriptor open, while a
 * background thread polls the master and passes each chunk it reads to a callback that can reply
 * through write(). The destructor and hangUp() both set stop_ and join the thread before closing
 * the master.
 */
#include "integration/link/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace kovra::test {

PtyPeer::PtyPeer() {
    char name[256] = {};
    int slave = -1;
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    // Raw mode on the slave turns off echo and line editing, so requests reach the master byte for
    // byte.
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    slaveKeep_ = slave;
    slavePath_ = QString::fromLocal8Bit(name);
}

PtyPeer::~PtyPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    if (slaveKeep_ >= 0) ::close(slaveKeep_);
}

void PtyPeer::serve(std::function<void(const QByteArray&, PtyPeer&)> answer) {
    thread_ = std::thread([this, answer = std::move(answer)] {
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            // The 20 ms timeout limits how long stop_ takes to be noticed; a timeout, an error or
            // any event other than POLLIN just loops back to the flag.
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
            char buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            // A read error or zero bytes is skipped rather than ending the thread.
            if (n <= 0) continue;
            answer(QByteArray(buf, int(n)), *this);
        }
    });
}

void PtyPeer::write(const QByteArray& bytes) {
    if (master_ >= 0) (void)!::write(master_, bytes.constData(), size_t(bytes.size()));
}

int PtyPeer::outputSpeed() const {
    termios t{};
    ::tcgetattr(slaveKeep_, &t);
    return int(::cfgetospeed(&t));
}

bool PtyPeer::twoStopBits() const {
    termios t{};
    ::tcgetattr(slaveKeep_, &t);
    return t.c_cflag & CSTOPB;
}

void PtyPeer::sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void PtyPeer::hangUp() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

}  // namespace kovra::test

namespace kovra::test {
void PtyPeer::closeFromPeer() {
    ::close(master_);
    master_ = -1;
}
}  // namespace kovra::test

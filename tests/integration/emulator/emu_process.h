#pragma once
// kovra-emu as the program meets it: a process that prints its terminal's
// path, and that terminal opened raw the way the serial layer opens it.
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kovra::test {

class EmuProcess {
public:
    ~EmuProcess() {
        closeLine();
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Starts kovra-emu and returns the path of its terminal (empty when the
    // program ended instead).
    QString start(const QStringList& args) {
        process_.start(QStringLiteral(KOVRA_EMU_PATH), args);
        if (!process_.waitForStarted(5000)) return {};
        QElapsedTimer t;
        t.start();
        while (!process_.canReadLine() && t.elapsed() < 10000 && process_.state() == QProcess::Running)
            process_.waitForReadyRead(200);
        return QString::fromLocal8Bit(process_.readLine()).trimmed();
    }

    bool openLine(const QString& path) {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) return false;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        return true;
    }
    void closeLine() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void write(const QByteArray& bytes) {
        for (int done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) done += int(n);
        }
    }

    // Reads until a byte `end` arrives or `timeoutMs` pass; `reads` counts the
    // pieces the bytes came in.
    QByteArray readUntil(char end, int timeoutMs, int* reads = nullptr) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[512];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) continue;
            if (reads) ++*reads;
            got.append(buffer, int(n));
            if (got.contains(end)) break;
        }
        return got;
    }
    QByteArray exchange(const QByteArray& request, int timeoutMs = 3000) {
        write(request);
        return readUntil(0x03, timeoutMs);
    }

    // SIGTERM (or another signal), then the exit code; -1 for a crash or a hang.
    int stop(int signal = SIGTERM) {
        closeLine();
        ::kill(pid_t(process_.processId()), signal);
        return waitExit();
    }
    int waitExit() {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(10000)) return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QByteArray errors() { return process_.readAllStandardError(); }
    // For a signal sent from another thread, where the QProcess is not to be
    // touched.
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    int fd_ = -1;
};

}  // namespace kovra::test

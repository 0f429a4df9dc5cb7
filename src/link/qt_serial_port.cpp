#include "link/qt_serial_port.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <cerrno>
#include <cstring>

#include "link/port_naming.h"
#include "shell/errors.h"

namespace kovra {
namespace {

[[noreturn]] void fail(const char* text) { throw Error(QString::fromLatin1(text)); }

QSerialPort::StopBits toQt(LineSettings::StopBits s) {
    switch (s) {
    case LineSettings::StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case LineSettings::StopBits::Two: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

QSerialPort::Parity toQt(LineSettings::Parity p) {
    switch (p) {
    case LineSettings::Parity::Odd: return QSerialPort::OddParity;
    case LineSettings::Parity::Even: return QSerialPort::EvenParity;
    case LineSettings::Parity::Mark: return QSerialPort::MarkParity;
    case LineSettings::Parity::Space: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

}  // namespace

QtSerialPort::QtSerialPort(QString programFolder)
    : folder_(std::move(programFolder)), port_(std::make_unique<QSerialPort>()) {
    sinceHook_.start();
}

QtSerialPort::~QtSerialPort() = default;

QString QtSerialPort::devicePath() const { return portDevicePath(folder_, settings_.portNumber); }

bool QtSerialPort::isOpen() const { return port_->isOpen(); }

void QtSerialPort::open() {
    if (port_->isOpen()) fail(PortText::kAlreadyOpen);
    const QString path = devicePath();
    const QString cannotOpen = QString::fromLatin1(PortText::kCannotOpen).arg(settings_.portName());
    if (path.isEmpty()) throw Error(cannotOpen);
    // The lock file is named after the real device, so a program that opens
    // the same pty by its own path meets the same lock.
    const QFileInfo info(path);
    port_->setPortName(info.isSymLink() ? info.canonicalFilePath() : path);
    if (!port_->open(QIODevice::ReadWrite)) {
        // The program's words stay first; the device and the system's reason
        // follow, so a Linux user learns which node to check and why.
        const QString reason = port_->error() == QSerialPort::PermissionError
                                   ? QString::fromLocal8Bit(std::strerror(EBUSY))
                                   : port_->errorString();
        port_->clearError();
        throw Error(portOpenFailureText(cannotOpen, path, portAccess(path, reason)));
    }
    try {
        applyLine();
    } catch (...) {
        port_->close();
        throw;
    }
}

void QtSerialPort::applyLine() {
    const bool ok = port_->setBaudRate(settings_.baudRate) &&
                    port_->setDataBits(settings_.dataBits == 7 ? QSerialPort::Data7
                                                                : QSerialPort::Data8) &&
                    port_->setParity(toQt(settings_.parity)) &&
                    port_->setStopBits(toQt(settings_.stopBits)) &&
                    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) fail(PortText::kControlBlock);
    // A pty refuses the modem lines without saying why; a device that needs
    // them is not one we talk to, so their failure is never fatal.
    port_->setDataTerminalReady(false);
    port_->setRequestToSend(false);
    port_->clearError();
    if (!port_->clear(QSerialPort::AllDirections)) fail(PortText::kIoBuffers);
}

void QtSerialPort::close() {
    if (!port_->isOpen()) fail(PortText::kNotOpen);
    port_->close();
    port_->clearError();
}

int QtSerialPort::write(const QByteArray& bytes) {
    if (!port_->isOpen()) fail(PortText::kNotOpen);
    QElapsedTimer timer;
    timer.start();
    const qint64 queued = port_->write(bytes);
    if (queued < 0) {
        port_->clearError();
        fail(PortText::kWrite);
    }
    // Hand the bytes to the driver at once; wait only for what did not fit.
    port_->flush();
    while (port_->bytesToWrite() > 0) {
        const qint64 left = kWriteTimeoutMs - timer.elapsed();
        if (left <= 0 || !port_->waitForBytesWritten(int(left))) {
            if (port_->error() != QSerialPort::TimeoutError &&
                port_->error() != QSerialPort::NoError) {
                port_->clearError();
                fail(PortText::kWrite);
            }
            port_->clearError();
            if (timer.elapsed() >= kWriteTimeoutMs) break;
        }
    }
    return int(queued - port_->bytesToWrite());
}

QByteArray QtSerialPort::read(int maximum, int timeoutMs) { return read(maximum, timeoutMs, {}); }

QByteArray QtSerialPort::read(int maximum, int timeoutMs, const ReadEnough& enough) {
    if (!port_->isOpen()) fail(PortText::kNotOpen);
    if (maximum <= 0) return {};
    QByteArray out(maximum, Qt::Uninitialized);
    qint64 have = 0;
    // Waits up to `ms` for bytes to come into the port's buffer.
    const auto waitForBytes = [this](qint64 ms) {
        if (port_->waitForReadyRead(int(ms))) return true;
        const auto err = port_->error();
        port_->clearError();
        // A peer that went away shows as a resource error (an "inappropriate
        // ioctl" on a pty): that is this layer's read failure.
        if (err != QSerialPort::TimeoutError && err != QSerialPort::NoError) fail(PortText::kRead);
        return false;
    };
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Straight into the answer: no chunk copies on the way.
        const qint64 got = port_->read(out.data() + have, maximum - have);
        if (got > 0) {
            have += got;
            if (have >= maximum) return out;
            if (enough && enough(QByteArrayView(out.constData(), have))) break;
            continue;
        }
        // The slices run on across reads: an exchange that waits in many
        // short reads still gives the window its turn every slice. Bytes the
        // driver holds already go first: an answer that is in costs no turn.
        if (whileWaiting_ && sinceHook_.elapsed() >= kWaitSliceMs) {
            if (waitForBytes(0)) continue;
            // Bytes that come meanwhile are taken on the next turn; the
            // time-out still counts from the start of the read.
            whileWaiting_();
            sinceHook_.restart();
            continue;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left < 0) break;  // "more than" the time-out: the read ends strictly after it
        qint64 wait = left + 1;
        if (whileWaiting_) wait = qMin(wait, qMax<qint64>(1, kWaitSliceMs - sinceHook_.elapsed()));
        waitForBytes(wait);
    }
    out.truncate(have);
    return out;
}

void QtSerialPort::purgeInput() {
    if (!port_->isOpen()) return;
    port_->clear(QSerialPort::Input);
    port_->readAll();
}

}  // namespace kovra

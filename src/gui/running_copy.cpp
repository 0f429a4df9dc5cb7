/*
 * Implements a single-instance handshake over a local socket kept in the program folder. The first
 * copy calls listen(), which serves each connection. A "raise" line calls raiseRequested and is
 * answered with "ok"; any other line only drops the connection. A second copy calls askToRaise(),
 * which waits up to timeoutMs at each step: connecting, writing and every read. So the whole
 * exchange can take longer than one timeout.
 */
#include "gui/running_copy.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace kovra {
namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kDone = QByteArrayLiteral("ok\n");
}  // namespace

RunningCopyChannel::RunningCopyChannel(const QString& programFolder, QObject* parent)
    : QObject(parent), path_(socketPath(programFolder)) {}

RunningCopyChannel::~RunningCopyChannel() {
    if (server_) server_->close();  // removes the socket file
}

QString RunningCopyChannel::socketPath(const QString& programFolder) {
    return QDir(programFolder).absoluteFilePath(QStringLiteral(".kovra-setup.socket"));
}

bool RunningCopyChannel::listen() {
    // A second call builds no new server and reports the first one's state.
    if (server_) return server_->isListening();
    server_ = new QLocalServer(this);
    // Only the owner may knock: the socket raises a window, nothing more,
    // but another user has no business with this one's desktop.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that died would make listen() fail, so it is deleted first.
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // A partial line stays buffered until a later readyRead completes it.
                if (!s->canReadLine()) return;
                if (s->readLine() == kRaise) {
                    if (raiseRequested) raiseRequested();
                    s->write(kDone);
                    s->flush();
                }
                s->disconnectFromServer();
            });
        }
    });
    return true;
}

bool RunningCopyChannel::askToRaise(const QString& programFolder, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath(programFolder));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Loops because the reply may arrive in pieces; every wait gets the full timeout.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine() == kDone;
}

}  // namespace kovra

#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace kovra {

// The running copy's door for a second start on the same program folder: a
// local socket in the folder. The second copy asks through it that the
// running window come to the front, then ends; a desktop user who started
// the program again sees the window that already runs instead of nothing.
class RunningCopyChannel : public QObject {
    Q_OBJECT
public:
    explicit RunningCopyChannel(const QString& programFolder, QObject* parent = nullptr);
    ~RunningCopyChannel() override;

    // Opens the socket. Only the copy that holds the folder lock calls this,
    // so a socket file left by a copy that died is removed first. False when
    // the folder takes no socket (read-only, path too long): a second start
    // then only ends.
    bool listen();
    // Called on the UI thread when a second start asks for the window.
    std::function<void()> raiseRequested;

    static QString socketPath(const QString& programFolder);
    // The second copy's side: true when the running copy confirmed it.
    static bool askToRaise(const QString& programFolder, int timeoutMs);

private:
    QString path_;
    QLocalServer* server_ = nullptr;
};

}  // namespace kovra

#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace kovra {

// The lock of one program folder: the file "VAVARIRUDERADI.lock" holding the
// owner's process id. The window and kovra-cli take it, so that two programs
// never share the serial port or write each other's table files. A lock
// whose holder no longer runs (killed, crashed) is recovered by the next
// taker; a lock is never taken over by age alone, except a lock file that
// names no holder at all (one left half-made).
class FolderLock {
public:
    enum class Result {
        Locked,  // ours until this object goes
        Held,    // another running program holds it: holderPid() says which
        Failed   // the lock file could not be made or read
    };

    explicit FolderLock(const QString& programFolder);
    ~FolderLock();

    // Tries to take the lock, waiting up to `waitMs` (0: not at all).
    Result take(int waitMs = 0);
    bool locked() const { return locked_; }
    // The process id of the holder after Held; 0 when it cannot be read.
    qint64 holderPid() const { return holderPid_; }
    void release();

    static QString fileName();  // "VAVARIRUDERADI.lock"

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
    qint64 holderPid_ = 0;
};

}  // namespace kovra

#include "shell/folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kovra {

namespace {
// The lock file is created first and its holder written into it after: a
// program killed between the two, or a machine that lost power before the
// text reached the disk, leaves a file that names nobody, and no holder's
// end will ever free it. A live taker locks the file (flock) right after
// creating it and writes its name within moments; a nameless file that
// nobody locks and that is older than this is nobody's.
constexpr qint64 kNamelessLockAgeMs = 1000;

bool nobodyLocks(const QString& path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);  // and with it our lock
    return free;
#else
    // Elsewhere a file another program holds open cannot be removed anyway.
    Q_UNUSED(path);
    return true;
#endif
}
}  // namespace

FolderLock::FolderLock(const QString& programFolder)
    : path_(QDir(programFolder).filePath(fileName())), lock_(std::make_unique<QLockFile>(path_)) {
    // Only a holder that no longer runs frees the lock, never its age: a
    // transfer of twelve thousand articles takes long.
    lock_->setStaleLockTime(0);
}

FolderLock::~FolderLock() { release(); }

QString FolderLock::fileName() { return QStringLiteral("VAVARIRUDERADI.lock"); }

FolderLock::Result FolderLock::take(int waitMs) {
    if (locked_) return Result::Locked;
    holderPid_ = 0;
    if (lock_->tryLock(waitMs)) {
        locked_ = true;
        return Result::Locked;
    }
    if (lock_->error() != QLockFile::LockFailedError) return Result::Failed;
    QString host, application;
    if (!lock_->getLockInfo(&holderPid_, &host, &application)) {
        holderPid_ = 0;
        const QDateTime written = QFileInfo(path_).lastModified();
        if (written.isValid() && qAbs(written.msecsTo(QDateTime::currentDateTime())) > kNamelessLockAgeMs &&
            nobodyLocks(path_) && lock_->removeStaleLockFile() && lock_->tryLock(0)) {
            locked_ = true;
            return Result::Locked;
        }
    }
    return Result::Held;
}

void FolderLock::release() {
    if (!locked_) return;
    lock_->unlock();
    locked_ = false;
}

}  // namespace kovra

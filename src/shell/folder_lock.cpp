#include "shell/folder_lock.h"

#include <QDir>

namespace kovra {

FolderLock::FolderLock(const QString& programFolder)
    : lock_(std::make_unique<QLockFile>(QDir(programFolder).filePath(fileName()))) {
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
    lock_->getLockInfo(&holderPid_, &host, &application);
    return Result::Held;
}

void FolderLock::release() {
    if (!locked_) return;
    lock_->unlock();
    locked_ = false;
}

}  // namespace kovra

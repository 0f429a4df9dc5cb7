#include "shell/single_instance.h"

#include <QDir>

#include "shell/activity_log.h"
#include "shell/errors.h"
#include "shell/settings.h"
#include "shell/ui.h"

namespace kovra {

SingleInstance::SingleInstance(const QString& programFolder) : folder_(programFolder) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::check(const Settings& settings, const ActivityLog& log, Ui& ui) {
    if (settings.SettingRead(QStringLiteral("PROVJERIISTANCU"), QStringLiteral("DA")) != QStringLiteral("DA"))
        return Outcome::Run;

    const QString path = QDir(folder_).filePath(QString::fromLatin1(kName) + QStringLiteral(".lock"));
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is never stale by age: only a holder that no longer runs frees it.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return Outcome::Run;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        try {
            log.LogWrite(QStringLiteral("Pokusaj startanja jos jedne istance programa"));
        } catch (const Error&) {
            // The second copy ends all the same; the log is only a trace of it.
        }
        ui.processMessages();
        return Outcome::SecondCopy;
    }
    ui.message(QStringLiteral("Greska u provjeri samo jedne istance programa!"));
    return Outcome::CheckFailed;
}

}  // namespace kovra

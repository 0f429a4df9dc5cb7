/*
 * Decides at start-up whether this copy may run. It uses a folder lock that the object owns for
 * its lifetime, and reads PROVJERIISTANCU from settings to decide whether a held lock turns the
 * copy away.
 */
#include "shell/single_instance.h"

#include "shell/activity_log.h"
#include "shell/errors.h"
#include "shell/folder_lock.h"
#include "shell/settings.h"
#include "shell/ui.h"

namespace kovra {

SingleInstance::SingleInstance(const QString& programFolder)
    : lock_(std::make_unique<FolderLock>(programFolder)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::check(const Settings& settings, const ActivityLog& log, Ui& ui) {
    // The lock is tried before the setting is read, so a free lock is taken and kept even when the
    // check is off.
    const FolderLock::Result result = lock_->take();
    if (settings.SettingRead(QStringLiteral("PROVJERIISTANCU"), QStringLiteral("DA")) != QStringLiteral("DA"))
        return Outcome::Run;
    if (result == FolderLock::Result::Locked) return Outcome::Run;
    if (result == FolderLock::Result::Held) {
        try {
            log.LogWrite(QStringLiteral("Pokusaj startanja jos jedne istance programa"));
        } catch (const Error&) {
            // The second copy ends all the same; the log is only a trace of it.
        }
        // Pending events are processed before SecondCopy is returned.
        ui.processMessages();
        return Outcome::SecondCopy;
    }
    // Any result other than Locked or Held ends here: the message is shown and CheckFailed is
    // returned.
    ui.message(QStringLiteral("Greska u provjeri samo jedne istance programa!"));
    return Outcome::CheckFailed;
}

}  // namespace kovra

#pragma once
#include <QString>
#include <memory>

namespace kovra {

class ActivityLog;
class FolderLock;
class Settings;
class Ui;

// One running copy per program folder. Two copies on one folder would share
// the serial port and overwrite each other's table files, so a second start
// is turned away. The lock is the folder lock (shell/folder_lock.h): it lives
// as long as this object, and the lock of a copy that died is recovered by
// the next start. kovra-cli takes the same lock.
class SingleInstance {
public:
    enum class Outcome {
        Run,         // this is the only copy, or the check is switched off
        SecondCopy,  // another copy holds the folder: end with exit code 1
        CheckFailed  // the lock could not be tried: say so and run
    };

    explicit SingleInstance(const QString& programFolder);
    ~SingleInstance();

    // Start-up's first step. The check runs only while PROVJERIISTANCU reads
    // exactly "DA" (the default). A second copy writes its log line and gets
    // SecondCopy; a lock that cannot be tried shows
    // "Greska u provjeri samo jedne istance programa!" and lets the copy run.
    // With the check off the lock is still taken when it is free, so that
    // kovra-cli finds the folder in use; a held one lets the copy run.
    Outcome check(const Settings& settings, const ActivityLog& log, Ui& ui);

private:
    std::unique_ptr<FolderLock> lock_;
};

}  // namespace kovra

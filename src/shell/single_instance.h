#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace kovra {

class ActivityLog;
class Settings;
class Ui;

// One running copy per program folder. Two copies on one folder would share
// the serial port and overwrite each other's table files, so a second start
// is turned away. The lock is a file "VAVARIRUDERADI.lock" in the program
// folder holding the owner's process id: it lives as long as this object, and
// the lock of a copy that died is recovered by the next start.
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
    Outcome check(const Settings& settings, const ActivityLog& log, Ui& ui);

    static constexpr const char* kName = "VAVARIRUDERADI";

private:
    std::unique_ptr<QLockFile> lock_;
    QString folder_;
};

}  // namespace kovra

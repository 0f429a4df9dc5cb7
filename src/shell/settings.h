#pragma once
#include <QString>

namespace kovra {

// settings.ini in the program folder: KEY=VALUE lines, no sections, no cache.
// Every read scans the file again, so an edit made while the program runs is
// seen at the next read. The writer only replaces a line that is already there.
class Settings {
public:
    explicit Settings(QString folder);

    // The value of the first line whose trimmed key matches, case-insensitively;
    // otherwise the default, upper-cased and trimmed.
    QString SettingRead(const QString& key, const QString& defaultValue) const;
    // Replaces the first line whose text before "=" is the key (no trimming) and
    // saves through a temporary file and a rename. False when the file or the
    // line is missing; then nothing is written. Throws on I/O errors.
    bool SettingWrite(const QString& key, const QString& value) const;

    // The existing file's path (its name matched without regard to case), or
    // the path the file would have.
    QString filePath() const;
    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

}  // namespace kovra

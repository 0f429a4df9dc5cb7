#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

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
    // Several keys in one save, as SettingWrite replaces each: values that
    // belong together (a port and its speed) are then all old or all new
    // when the program is killed during the save. Returns the keys that have
    // no line in the file (those are not written; the others are). Throws on
    // I/O errors.
    QStringList SettingsWrite(const QList<std::pair<QString, QString>>& values) const;

    // The existing file's path (its name matched without regard to case), or
    // the path the file would have.
    QString filePath() const;
    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

}  // namespace kovra

/*
 * Gives each test its own empty folder under the system temp path, removed when the object goes
 * away. Helpers build paths, write, read and check files by name inside it. Reading gives an empty
 * array when the file cannot be opened.
 */
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kovra::test {

// A fresh program folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/kovra-test-XXXXXX")) {}
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }

private:
    QTemporaryDir dir_;
};

}  // namespace kovra::test

#pragma once
// kovra-setup started as a user starts it: the program folder in KOVRA_HOME,
// the current folder the same (the activity log goes to the program folder),
// the offscreen platform.
#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "support/temp_folder.h"

namespace kovra::test {

inline void ensureCoreApplication() {
    static int argc = 1;
    static char name[] = "app_start_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

inline void startSetup(QProcess& p, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KOVRA_HOME"), home);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);  // as a user in the program folder would
    p.start(QStringLiteral(KOVRA_SETUP_PATH), {});
}

// Today's activity log.
inline QString logName() {
    return QStringLiteral("FISKAL_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".log");
}

// The log's lines without their mark and time ("R 05-03-2024 14:22:01 : "),
// the time of the file's first line cut off as well.
inline QStringList logMessages(const TempFolder& home) {
    QStringList out;
    for (const QString& line : QString::fromLatin1(home.read(logName()))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QString text = line.mid(line.indexOf(QStringLiteral(" : ")) + 3);
        if (text.startsWith(QStringLiteral("LOG file created : ")))
            text = QStringLiteral("LOG file created");
        out << text;
    }
    return out;
}

}  // namespace kovra::test

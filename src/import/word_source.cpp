#include "import/word_source.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

#include "import/word_document.h"
#include "shell/errors.h"

namespace kovra {
namespace {

constexpr int kConversionMs = 60000;

QString officeProgram() {
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return found;
    }
    return {};
}

// The old binary .doc is read the only way open software reads it: LibreOffice
// converts it to .docx in a private folder. Its own profile there keeps the
// conversion apart from a LibreOffice the user has open (which would otherwise
// take the job over and return at once without writing anything).
QByteArray convertedDoc(const QString& path) {
    const QString program = officeProgram();
    if (program.isEmpty())
        throw Error(
            QStringLiteral("Za citanje .doc dokumenta potreban je LibreOffice (soffice); snimite "
                           "dokument kao .docx ili .odt."));
    QTemporaryDir work;
    if (!work.isValid()) throw Error(work.errorString());
    const QString out = work.filePath(QStringLiteral("out"));
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // soffice is a launcher that starts the real office process: in a group
    // of their own, a conversion that hangs is ended whole, not just its launcher.
    office.setChildProcessModifier([] { ::setsid(); });
#endif
    office.start(program,
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("-env:UserInstallation=") +
                      QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                  QStringLiteral("--convert-to"), QStringLiteral("docx"),
                  QStringLiteral("--outdir"), out, QFileInfo(path).absoluteFilePath()});
    if (!office.waitForStarted())
        throw Error(QStringLiteral("Ne mogu pokrenuti LibreOffice: %1").arg(office.errorString()));
    if (!office.waitForFinished(kConversionMs)) {
#ifdef Q_OS_UNIX
        if (office.processId() > 0) ::kill(-pid_t(office.processId()), SIGKILL);
#endif
        office.kill();
        office.waitForFinished();
        throw Error(QStringLiteral("LibreOffice nije pretvorio .doc dokument u %1 s!")
                        .arg(kConversionMs / 1000));
    }
    const QStringList converted = QDir(out).entryList({QStringLiteral("*.docx")}, QDir::Files);
    if (converted.isEmpty()) {
        const QString said = QString::fromLocal8Bit(office.readAll()).trimmed();
        throw Error(QStringLiteral("LibreOffice nije pretvorio .doc dokument: %1")
                        .arg(said.isEmpty()
                                 ? QStringLiteral("izlazni kod %1").arg(office.exitCode())
                                 : said));
    }
    return readSourceFile(QDir(out).filePath(converted.first()));
}

}  // namespace

std::unique_ptr<SourceReader> openWordSource(const QString& path) {
    const QByteArray bytes = readSourceFile(path);
    if (isCompoundFile(bytes)) return wordSourceOf(convertedDoc(path));
    return wordSourceOf(bytes);
}

}  // namespace kovra

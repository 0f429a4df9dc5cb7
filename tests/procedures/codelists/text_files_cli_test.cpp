// "Export" of the bottom panel as a script runs it: kovra-cli on a program
// folder with one row in every table, answered with a folder.
#include <gtest/gtest.h>

#include <QDir>

#include "integration/cli/cli_run.h"
#include "shell/codepage.h"
#include "support/scripted_ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra::test {
namespace {

// Each of the six tables gets one row whose text holds letters such as Č, ć, đ and Š, so the
// export has to convert them to its code page.
void fillTables(Home& h) {
    ScriptedUi ui;
    Tables db{h.settings};
    ASSERT_TRUE(db.OtvoriBazuPodataka(h.folder.path(), ui));
    // The customer name is longer than the text checked below, which uses only its first 31
    // characters.
    storeRow(db.f_kupci, 1, f_kupci::F_SIFRA_KUPCA, 12, [](Table& t) {
        t.setString(f_kupci::F_NAZIV_KUPCA, QStringLiteral("Kupac Čađević i sinovi iz Šibenika"));
        t.setString(f_kupci::F_IBO_KUPCA, QStringLiteral("4200000000001"));
    });
    storeRow(db.f_objekat, 1, f_objekat::F_RBR, 1,
             [](Table& t) { t.setString(f_objekat::F_NAZIV_OBJEKTA, QStringLiteral("Prodavnica Šišmiš")); });
    storeRow(db.f_roba, 1, f_roba::F_SIFRA_ROBE, 5, [](Table& t) {
        t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Čokolada"));
        t.setFloat(f_roba::F_CIJENA_ROBE, 2.35);
    });
    storeRow(db.f_operateri, 1, f_operateri::F_SIFRA_OPERATERA, 2,
             [](Table& t) { t.setString(f_operateri::F_NAZIV_OPERATERA, QStringLiteral("Đorđe")); });
    storeRow(db.f_por_stope, 1, f_por_stope::F_SIFRA_POR_STOPE, 1, [](Table& t) {
        t.setString(f_por_stope::F_NAZIV_POR_STOPE, QStringLiteral("E"));
        t.setString(f_por_stope::F_STOPA_POREZA, QStringLiteral("17.00"));
    });
    storeRow(db.f_grupe_roba, 1, f_grupe_roba::F_SIFRA_GRUPA, 3,
             [](Table& t) { t.setString(f_grupe_roba::F_NAZIV_GRUPA, QStringLiteral("E-Pića")); });
    // The tables are closed before the CLI process starts, so that process reads the rows from the
    // folder.
    db.closeAll();
}

TEST(TextFilesCli, ExportWritesTheSixFilesInTheirWidths) {
    Home h;
    fillTables(h);
    h.startDevice("vnt");
    // The export target is a subfolder of the program folder. It is created first and then given
    // as the answer to the folder prompt.
    const QString out = h.folder.file(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(out));
    const CliRun r = h.run({QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                            out, QStringLiteral("run"), QStringLiteral("Panel/Export")});
    // On failure the error text and the output lines, joined with '|', are printed.
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();

    // The width is the byte length of the file's single line, without its CR LF.
    const struct {
        const char* file;
        int width;
        QString text;  // a text of the row, as code page 1250 writes it
    } files[] = {
        {"F_KUPCI.txt", 149, QStringLiteral("Kupac Čađević i sinovi iz Šiben")},
        {"F_OBJEKAT.txt", 160, QStringLiteral("Prodavnica Šišmiš")},
        {"F_ROBA.txt", 67, QStringLiteral("Čokolada")},
        {"F_OPERATERI.txt", 38, QStringLiteral("Đorđe")},
        {"F_PORESKE_STOPE.txt", 22, QStringLiteral("17.00")},
        {"F_GRUPEROBA.txt", 18, QStringLiteral("E-Pića")},
    };
    // The export folder must hold exactly these six files and nothing else.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name).size(), 6);
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        QFile file(QDir(out).filePath(QString::fromLatin1(f.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        // chopped(2) removes the CR LF; with Cp1250 each character is one byte, so the byte count
        // equals the width in characters.
        const QByteArray line = bytes.chopped(2);  // one line, one byte a character
        EXPECT_FALSE(line.contains('\n') || line.contains('\r'));
        EXPECT_EQ(line.size(), f.width);
        // The expected text is encoded to Cp1250 before the search, so the letters must appear in
        // the file as Cp1250 bytes.
        EXPECT_TRUE(line.contains(encodeCodePage(f.text, CodePage::Cp1250)));
    }
}

}  // namespace
}  // namespace kovra::test

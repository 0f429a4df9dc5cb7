// The VNT device-administration and memory-read items as a script runs them:
// kovra-cli against kovra-emu over a pty, the whole output compared.
#include <gtest/gtest.h>

#include "integration/cli/cli_run.h"

namespace kovra::test {
namespace {

// The status line the start-up probe prints, in the escaped form CliUi gives \r\n.
const QString kStatus = QStringLiteral("memo2: MorlaStatus=$808080808080 ;  ErrNumberFD=0\\r\\n");

// What a run shows from the device and the procedure, the start-up probe's
// status line left out.
QStringList afterProbe(const CliRun& r) {
    // Drops the first line only when it equals the probe's status, so any other first line stays
    // and makes the comparison fail.
    QStringList s = shown(r);
    if (!s.isEmpty() && s.first() == kStatus) s.removeFirst();
    return s;
}

TEST(CliVntAdmin, ProgramMemoryZeroTo64) {
    Home h;
    h.startDevice("vnt");
    const QString file = h.folder.file(QStringLiteral("prog.bin"));
    // The three answers are the file to write, the start address and the end address.
    const CliRun r = h.run({QStringLiteral("--answer"), file, QStringLiteral("--answer"), QStringLiteral("0"),
                            QStringLiteral("--answer"), QStringLiteral("64"), QStringLiteral("run"),
                            QStringLiteral("Fiskalne Funkcije/CITANJE PROGRAM MEM.")});
    ASSERT_EQ(r.exitCode, 0) << r.lines.join(u'|').toStdString() << r.errors.toStdString();
    EXPECT_EQ(afterProbe(r),
              (QStringList{QStringLiteral("file: Bin files (*.bin)|*.BIN -> ") + file,
                           QStringLiteral("input: UNOS ADRESE  | Unesi  pocetnu adresu  | 0 -> 0"),
                           QStringLiteral("input: UNOS ADRESE  | Unesi  krajnju adresu  | 0 -> 64"),
                           QStringLiteral("memo2: Adresa 00000000 ocitana  \\r\\n"),
                           QStringLiteral("memo2: Adresa 00000020 ocitana  \\r\\n"),
                           QStringLiteral("message: Čitanje programske memorije završeno uspješno!")}));
    EXPECT_EQ(h.folder.read(QStringLiteral("prog.bin")).size(), 64);
}

TEST(CliVntAdmin, DateTypedWithFourFigureYearGoesOutWithTwo) {
    Home h;
    h.startDevice("vnt");
    const CliRun r = h.run({QStringLiteral("--answer"), QStringLiteral("05-06-2024 07:08:09"), QStringLiteral("run"),
                            QStringLiteral("Sistem/Upis sistemskog datuma i vremena u fiskalni uredjaj"),
                            QStringLiteral("run"), QStringLiteral("Sistem/Citanje sistemskog sata i datuma")});
    ASSERT_EQ(r.exitCode, 0) << r.lines.join(u'|').toStdString() << r.errors.toStdString();
    const QStringList s = afterProbe(r);
    ASSERT_EQ(s.size(), 3) << s.join(u'|').toStdString();
    // The input line echoes the answer as typed, with a four-figure year.
    EXPECT_TRUE(s[0].endsWith(QStringLiteral(" -> 05-06-2024 07:08:09"))) << s[0].toStdString();
    EXPECT_EQ(s[1], QStringLiteral("memo2: Funkcija 61 UPIS DATUMA I VREMENA  je izvrsena  ;  ErrNumberFD=0 ; "
                                   "MorlaStatus=$808080808080\\r\\n"));
    // The device's clock now runs from what was sent: 05-06-24 07:08:09.
    EXPECT_TRUE(s[2].startsWith(QStringLiteral(
        "memo2: Funkcija 62- CITANJE DATUMA I VREMRNA  uspjesno izvrsena\\r\\nDatum i vrijeme = 05-06-24 07:0")))
        << s[2].toStdString();
}

TEST(CliVntAdmin, FiscalMemoryLeavesDyBinAndItsReport) {
    Home h;
    h.startDevice("vnt");
    const QString file = h.folder.file(QStringLiteral("fm.txt"));
    // The answers are the report file, the start address and the end address 1024.
    const CliRun r = h.run({QStringLiteral("--answer"), file, QStringLiteral("--answer"), QStringLiteral("0"),
                            QStringLiteral("--answer"), QStringLiteral("1024"), QStringLiteral("run"),
                            QStringLiteral("Fiskalne Funkcije/CITANJE FISKALNE MEM.")});
    ASSERT_EQ(r.exitCode, 0) << r.lines.join(u'|').toStdString() << r.errors.toStdString();
    EXPECT_EQ(afterProbe(r).last(), QStringLiteral("message: Čitanje FM završeno uspješno!"));
    // The raw memory goes to dy.bin in the folder, separate from the report file named in the
    // answer.
    EXPECT_EQ(h.folder.read(QStringLiteral("dy.bin")).size(), 1024);
    // Splitting on \n leaves each line's \r, so the report uses CRLF line ends.
    const QList<QByteArray> lines = h.folder.read(QStringLiteral("fm.txt")).split('\n');
    ASSERT_GE(lines.size(), 6);
    // Every block starts with an empty line and its name.
    EXPECT_EQ(lines.mid(0, 2), (QList<QByteArray>{"\r", "HEDER\r"}));
    EXPECT_EQ(lines.mid(4, 2), (QList<QByteArray>{"\r", "IBO/IPO\r"}));
}

}  // namespace
}  // namespace kovra::test

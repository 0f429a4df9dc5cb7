// kovra-cli as a script runs it: a real process, a program folder made by
// `init`, and kovra-emu on a pseudo-terminal linked as ports/com1.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include "integration/cli/cli_run.h"

namespace kovra::test {
namespace {

// With a VNT device on the port and no logon, the shown lines must start with the device status,
// while r.lines itself starts with the DP_74 request line, so the two views of the output differ
// in their first entry.
TEST(CliAgainstEmulator, VntStatusIsTheFirstThingShown) {
    Home h;
    h.startDevice("vnt");
    const CliRun r = h.run({QStringLiteral("run"), QStringLiteral("Robe - Atrikli/Prekid upisa")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // Guards the first() calls below, which must not run on an empty list.
    ASSERT_FALSE(shown(r).isEmpty()) << r.lines.join(u'|').toStdString();
    EXPECT_TRUE(shown(r).first().startsWith(QStringLiteral("memo2: MorlaStatus=$"))) << r.lines.join(u'|').toStdString();
    EXPECT_EQ(r.lines.first(), QStringLiteral("memo1: Saljem funkciju DP_74"));
    // Start-up and first showing both leave their line in the current folder's log.
    QString log;
    // Every *.log file in the folder is joined, read as Latin-1, so the check does not depend on
    // the log's file name. contains() is case-sensitive, so both the "Setup" and the "setup" line
    // must be present.
    for (const QString& name : QDir(h.folder.path()).entryList({QStringLiteral("*.log")}))
        log += QString::fromLatin1(h.folder.read(name));
    EXPECT_TRUE(log.contains(QStringLiteral("Start KovraCash_Setup")));
    EXPECT_TRUE(log.contains(QStringLiteral("Start KovraCash_setup")));
}

// The same item against a FAV device, with F_IDKASA and F_VERZDRZ set as well. The next test sets
// only F_FISKUREDJ and gets the no-connection text, so the two outcomes differ only by these two
// settings.
TEST(CliAgainstEmulator, FavProbeReachesTheDeviceWhenTheFrameBytesAreSetUp) {
    Home h;
    h.set("F_FISKUREDJ", "2");
    h.set("F_IDKASA", "1");
    h.set("F_VERZDRZ", "17");
    h.startDevice("fav");
    const CliRun r = h.run({QStringLiteral("run"), QStringLiteral("Robe - Atrikli/Prekid upisa")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QStringList s = shown(r);
    // At least two lines are needed because the probe line and the verdict are checked as first
    // and last, and with one line they would be the same entry.
    ASSERT_GE(s.size(), 2) << r.lines.join(u'|').toStdString();
    EXPECT_EQ(s.first(), QStringLiteral("memo2: Saljem test komandu 103!"));
    EXPECT_EQ(s.last(), QStringLiteral("memo2: Komunikacija sa kasom uspostavljena")) << s.join(u'|').toStdString();
}

TEST(CliAgainstEmulator, FavProbeWithDefaultFrameBytesReportsNoConnection) {
    Home h;
    h.set("F_FISKUREDJ", "2");
    h.startDevice("fav");
    const CliRun r = h.run({QStringLiteral("run"), QStringLiteral("Robe - Atrikli/Prekid upisa")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(shown(r).last(),
              QStringLiteral("memo2: Nema komunikacije sa kasom,\\r\\nprovjerite IBFM kao i mod rada kase-Veza sa PC!"));
}

TEST(CliAgainstEmulator, FamilyOptionSwitchesAsTheRadioGroupDoes) {
    Home h;
    h.set("F_FISKUREDJ", "5");  // neither family: nothing is probed at creation
    h.startDevice("vnt");
    const CliRun r = h.run({QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("run"),
                            QStringLiteral("Robe - Atrikli/Prekid upisa")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    // Only the switch sends the status request, and the device answers it.
    EXPECT_EQ(r.lines.count(QStringLiteral("memo1: Saljem funkciju DP_74")), 1) << r.lines.join(u'|').toStdString();
    // The status line may sit anywhere after the request, so every output line is scanned rather
    // than a fixed position.
    bool status = false;
    for (const QString& l : r.lines) status = status || l.startsWith(QStringLiteral("memo2: MorlaStatus=$"));
    EXPECT_TRUE(status) << r.lines.join(u'|').toStdString();
    // The switch is kept in settings: F_FISKUREDJ reads 3 after the run, where it was 5 before.
    EXPECT_EQ(h.settings.SettingRead(QStringLiteral("F_FISKUREDJ"), {}), QStringLiteral("3"));
}

// Both runs share one folder. The first run has no --answer and must stop at the confirmation; the
// second answers yes.
TEST(CliAgainstEmulator, EmptyingTheTablesAsksFirstAndKeepsTheFiles) {
    Home h;
    h.startDevice("vnt");
    // This is read before any run, so the later existence check concerns a file that held data
    // rather than one created empty.
    const QByteArray before = h.folder.read(QStringLiteral("f_roba.cds"));
    const CliRun no = h.run({QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("run"),
                             QStringLiteral("Panel/Isprazni tabele")});
    ASSERT_EQ(no.exitCode, 5);  // the confirmation found no answer: cancelled
    // The last output line is the confirmation itself, with the answer it got appended after " ->
    // ".
    EXPECT_TRUE(no.lines.last().startsWith(QStringLiteral("confirm: "))) << no.lines.join(u'|').toStdString();
    EXPECT_TRUE(no.lines.last().endsWith(QStringLiteral(" -> no")));
    const CliRun yes = h.run({QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                              QStringLiteral("yes"), QStringLiteral("run"), QStringLiteral("Panel/Isprazni tabele")});
    ASSERT_EQ(yes.exitCode, 0);
    EXPECT_TRUE(yes.lines.last().endsWith(QStringLiteral(" -> yes")));
    // Only existence is checked after a confirmed emptying; the file's contents are not compared
    // with before.
    EXPECT_TRUE(h.folder.exists(QStringLiteral("f_roba.cds")));
    EXPECT_FALSE(before.isEmpty());
}

// The list shows Log Off as allowed without a logon, so this run passes no --login and must still
// show the status first.
TEST(CliAgainstEmulator, LogOffShowsTheDeviceStatusFirst) {
    Home h;
    h.startDevice("vnt");
    const CliRun r = h.run({QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    ASSERT_FALSE(shown(r).isEmpty());
    EXPECT_TRUE(shown(r).first().startsWith(QStringLiteral("memo2: MorlaStatus=$"))) << r.lines.join(u'|').toStdString();
}

// Three runs share one folder and one device: the write, a read under the same logon, then a read
// with a wrong password that must not see the stored value.
TEST(CliAgainstEmulator, OwnerPasswordRoundTripUnderAServiceLogon) {
    Home h;
    h.startDevice("vnt");
    const QString login = credentials(QStringLiteral("SERVIS1"));
    // --answer 12345 supplies the password the item asks for. The information line checked below
    // is the service logon's own confirmation.
    const CliRun write = h.run({QStringLiteral("--login"), login, QStringLiteral("--answer"), QStringLiteral("12345"),
                                QStringLiteral("run"), QStringLiteral("Sistem/Upisi korisnicku lozinku")});
    ASSERT_EQ(write.exitCode, 0) << write.errors.toStdString();
    EXPECT_TRUE(write.lines.contains(
        QStringLiteral("information: Ime i lozinka verifikovani\\r\\nServiser uspjesno logovan na sistem")))
        << write.lines.join(u'|').toStdString();
    const CliRun read = h.run({QStringLiteral("--login"), login, QStringLiteral("run"),
                               QStringLiteral("Sistem/Ocitaj korisnicku lozinku")});
    ASSERT_EQ(read.exitCode, 0);
    bool shownPassword = false;
    // The password line may carry a prefix, so only its ending is matched against every output
    // line.
    for (const QString& l : read.lines) shownPassword = shownPassword || l.endsWith(QStringLiteral("Lozinka=12345"));
    EXPECT_TRUE(shownPassword) << read.lines.join(u'|').toStdString();

    // A wrong password logs nobody on: the guarded item asks, the answer
    // queue is empty, and the refusal names nobody.
    const CliRun wrong = h.run({QStringLiteral("--login"), QStringLiteral("SERVIS1:pogresno"), QStringLiteral("run"),
                                QStringLiteral("Sistem/Ocitaj korisnicku lozinku")});
    // 6 is the same exit code the no-logon refusal in the next test ends with.
    EXPECT_EQ(wrong.exitCode, 6);
    EXPECT_TRUE(wrong.lines.contains(QStringLiteral("message: Serviserska sifra nije ispravna")));
    // Joining all lines checks that the stored password appears nowhere in this run's output.
    EXPECT_FALSE(wrong.lines.join(u'|').contains(QStringLiteral("Lozinka=12345")));
}

// With no --login and no answers, the logon form is asked once and gets @cancel, and the refusal
// that follows names the user Nepoznat.
TEST(CliAgainstEmulator, WithoutALogonTheGuardedItemAsksOnceThenRefuses) {
    Home h;
    h.startDevice("vnt");
    const CliRun r = h.run({QStringLiteral("run"), QStringLiteral("Sistem/Ocitaj korisnicku lozinku")});
    ASSERT_EQ(r.exitCode, 6) << r.errors.toStdString();
    EXPECT_EQ(r.lines.count(QStringLiteral("form: TF_Logon -> @cancel")), 1) << r.lines.join(u'|').toStdString();
    // indexOf gives -1 when no line matches. value() returns an empty string for an index outside
    // the list instead of reading past it, so the next check fails cleanly.
    const qsizetype form = r.lines.indexOf(QStringLiteral("form: TF_Logon -> @cancel"));
    EXPECT_EQ(r.lines.value(form + 1),
              QStringLiteral("message: Korisnik Nepoznat nema pravo koristenja ove funkcije! \\r\\n Za informacije "
                             "pozovi ovlastenog proizvodjaca"));
    // No password line may appear at all, whatever its value.
    EXPECT_FALSE(r.lines.join(u'|').contains(QStringLiteral("Lozinka=")));
}

// Each list row is tab-separated: the family or families, the menu path, a number compared as
// printed, "built", and whether the current logon may run the item.
TEST(CliCommands, ListShowsBothMenusTabsAndPanel) {
    TempFolder folder;
    const CliRun r = runCli(folder.path(), {QStringLiteral("list")});
    ASSERT_EQ(r.exitCode, 0);
    for (const QString& row : {QStringLiteral("VNT\tSifarnici/Citanje poreskih stopa\t101\tbuilt\tlogon needed"),
                               QStringLiteral("FAV\tSifarnici/Citanje poreskih stopa\t99\tbuilt\tlogon needed"),
                               QStringLiteral("FAV\tSistem/Upisi vlasnicku lozinku\t98\tbuilt\tlogon needed"),
                               QStringLiteral("VNT+FAV\tLogovanje/Log Off\t-\tbuilt\tallowed"),
                               QStringLiteral("VNT+FAV\tRobe - Atrikli/Upisi sve\t99\tbuilt\tlogon needed"),
                               QStringLiteral("VNT+FAV\tRobe - Atrikli/Obrisi sve\t99\tbuilt\tlogon needed"),
                               QStringLiteral("VNT+FAV\tPanel/Export\t98\tbuilt\tlogon needed"),
                               QStringLiteral("VNT+FAV\tPanel/Isprazni tabele\t98\tbuilt\tlogon needed")})
        EXPECT_TRUE(r.lines.contains(row)) << row.toStdString();
    // A technician's account may run what its level reaches; a wrong
    // password lists nothing.
    const CliRun servis = runCli(folder.path(), {QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")),
                                                 QStringLiteral("list")});
    ASSERT_EQ(servis.exitCode, 0) << servis.errors.toStdString();
    // Under SERVIS1 the same Citanje poreskih stopa row changes from "logon needed" to "allowed".
    EXPECT_TRUE(servis.lines.contains(QStringLiteral("VNT\tSifarnici/Citanje poreskih stopa\t101\tbuilt\tallowed")));
    EXPECT_TRUE(servis.lines.contains(QStringLiteral("VNT+FAV\tRobe - Atrikli/Stampanje\t100\tbuilt\tallowed")));
    const CliRun wrong = runCli(folder.path(), {QStringLiteral("--login"), QStringLiteral("SERVIS1:nije"), QStringLiteral("list")});
    // A failed logon ends with 6 before a single row is listed.
    EXPECT_EQ(wrong.exitCode, 6);
    EXPECT_TRUE(wrong.lines.isEmpty());

    // forms prints each form name followed by its fields' starting values as compact JSON. The
    // exact strings fix the key order shown. Some entries are "box:" lines keyed by a menu path.
    const CliRun forms = runCli(folder.path(), {QStringLiteral("forms")});
    EXPECT_TRUE(forms.lines.contains(QStringLiteral("TF_Logon {\"Auto Login\":\"0\",\"Caption\":\"\",\"Ime\":\"\",\"Lozinka\":\"\"}")));
    EXPECT_TRUE(forms.lines.contains(QStringLiteral(
        "Tf_unos_sifre_robe {\"EBK\":\"\",\"ECR\":\"0.00\",\"EGR\":\"\",\"ENR\":\"\",\"ESR\":\"\",\"ETG\":\"\",\"cbUnos\":\"0\"}")))
        << forms.lines.join(u'\n').toStdString();
    EXPECT_TRUE(forms.lines.contains(QStringLiteral("box: Panel/Pisi memo log")));
}

// Exit code 2 is checked twice. The first run uses a path that no menu has, with no device
// started. The second uses an item only the FAV menu has, with the VNT device on the port.
TEST(CliCommands, UnknownEntryOrOtherFamilysItemEndsWithTwoBeforeAnythingRuns) {
    Home h;
    const CliRun unknown = h.run({QStringLiteral("run"), QStringLiteral("Sistem/Nepostojece")});
    EXPECT_EQ(unknown.exitCode, 2);
    // Nothing reaches the output lines; the complaint goes to the error stream and names the
    // entry.
    EXPECT_TRUE(unknown.lines.isEmpty());
    EXPECT_TRUE(unknown.errors.contains(QStringLiteral("Sistem/Nepostojece")));

    h.startDevice("vnt");
    const CliRun other = h.run({QStringLiteral("run"), QStringLiteral("Sistem/Ocitaj vlasnicku lozinku")});
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_TRUE(other.errors.contains(QStringLiteral("FAV"))) << other.errors.toStdString();
}

// init run again in a folder it already set up must print nothing and keep a value changed since
// then, here F_REC_TIMEOUT 77.
TEST(CliCommands, InitLeavesExistingFilesAlone) {
    Home h;
    h.set("F_REC_TIMEOUT", "77");
    const CliRun again = h.run({QStringLiteral("init")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.lines.isEmpty()) << again.lines.join(u'|').toStdString();
    EXPECT_EQ(h.settings.SettingRead(QStringLiteral("F_REC_TIMEOUT"), {}), QStringLiteral("77"));
}

// The FAV logo read and the fiscal-memory dump as a script runs them: files
// another program opens, and the texts the dump writes.
TEST(CliAgainstEmulator, FavLogoReadAndFiscalMemoryDump) {
    Home h;
    h.set("F_FISKUREDJ", "2");
    h.set("F_IDKASA", "1");
    h.set("F_VERZDRZ", "17");
    h.startDevice("fav");
    const QString login = credentials(QStringLiteral("SERVIS1"));
    const CliRun logo = h.run({QStringLiteral("--login"), login, QStringLiteral("run"),
                               QStringLiteral("Sistem/Citanje Grafickog loga")});
    ASSERT_EQ(logo.exitCode, 0) << logo.lines.join(u'|').toStdString();
    EXPECT_TRUE(logo.lines.contains(QStringLiteral("message: Ocitavanje grafickog loga zavrseno!")));
    QImage bmp;
    // The logo lands as Logo.bmp in the program folder. QImage must read it as a BMP 216 pixels
    // wide at one bit per pixel.
    ASSERT_TRUE(bmp.load(h.folder.file(QStringLiteral("Logo.bmp")), "BMP"));
    EXPECT_EQ(bmp.width(), 216);
    EXPECT_EQ(bmp.depth(), 1);

    const QString dump = h.folder.file(QStringLiteral("fm.bin"));
    // Two answers are passed in this order: the output file path, then 0.
    const CliRun fm = h.run({QStringLiteral("--login"), login, QStringLiteral("--answer"), dump, QStringLiteral("--answer"),
                             QStringLiteral("0"), QStringLiteral("run"), QStringLiteral("Fiskalne Funkcije/CITANJE FISKALNE MEM.")});
    ASSERT_EQ(fm.exitCode, 0) << fm.lines.join(u'|').toStdString();
    // The doubled space in the expected message is part of the exactly matched text.
    EXPECT_EQ(fm.lines.last(), QStringLiteral("message: Čitanje FM  završeno uspješno!"));
    // The dump is text despite its .bin name. Each record heading carries a four-digit number and
    // ends with a space and CRLF.
    const QByteArray text = h.folder.read(QStringLiteral("fm.bin"));
    EXPECT_TRUE(text.startsWith("ZAPIS BROJ 0000  ZAGLAVLJE \r\nIBFM=")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("ZAPIS BROJ 0001  PROMJENA PORESKE STOPE \r\n"));
}

// The FAV menu's IBSA items keep the number in the same store as the VNT ones.
TEST(CliAgainstEmulator, FavIbsaItemsShareTheStoreWithTheVntOnes) {
    // The number is written through the FAV item, then read back through the FAV item and, with
    // --family vnt, through the VNT one; the same number must come back both times.
    Home h;
    h.set("F_FISKUREDJ", "2");
    h.set("F_IDKASA", "1");
    h.set("F_VERZDRZ", "17");
    h.startDevice("fav");
    const QString login = credentials(QStringLiteral("SERVIS1"));
    const CliRun set = h.run({QStringLiteral("--login"), login, QStringLiteral("--answer"),
                              QStringLiteral("6543210987654321"), QStringLiteral("run"),
                              QStringLiteral("Sistem/Postavi IBSA broj")});
    ASSERT_EQ(set.exitCode, 0) << set.lines.join(u'|').toStdString();
    const CliRun fav = h.run({QStringLiteral("--login"), login, QStringLiteral("run"), QStringLiteral("Sistem/Ocitaj IBSA broj")});
    EXPECT_TRUE(fav.lines.contains(QStringLiteral("information: IBSA = 6543210987654321")))
        << fav.lines.join(u'|').toStdString();
    // --family changes the stored family, as FamilyOptionSwitchesAsTheRadioGroupDoes shows, and
    // this run comes after both FAV runs.
    const CliRun vnt = h.run({QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("--login"), login,
                              QStringLiteral("run"), QStringLiteral("Sistem/Ocitaj IBSA broj")});
    EXPECT_TRUE(vnt.lines.contains(QStringLiteral("information: IBSA = 6543210987654321")))
        << vnt.lines.join(u'|').toStdString();
}

// A printed list from a script: the PDF goes where the file answer says; a
// cancelled answer writes nothing, and a path that cannot be written fails
// the run with the file's text instead of passing as printed.
TEST(CliAgainstEmulator, PrintedListIsWrittenAsPdfToTheAnsweredPath) {
    Home h;
    h.startDevice("vnt");
    const QString pdf = h.folder.file(QStringLiteral("artikli.pdf"));
    const QString bad = h.folder.file(QStringLiteral("nema/artikli.pdf"));
    // Each case holds the entry to run, the file answer, the expected exit code, the expected last
    // line, and whether artikli.pdf must hold a PDF afterwards. An empty lastLine selects the
    // check for an error message naming the bad path.
    struct Case {
        const char* name;
        QString entry;
        QString answer;
        int exitCode;
        QString lastLine;
        bool written;
    };
    const QList<Case> cases = {
        {"articles", QStringLiteral("Robe - Atrikli/Stampanje"), pdf, 0,
         QStringLiteral("printout: Lista artikala fiskalne kase -> ") + pdf, true},
        {"customers", QStringLiteral("VP Klijenti - Kupci/Stampanje"), pdf, 0,
         QStringLiteral("printout: Lista kupaca -> ") + pdf, true},
        {"cancelled", QStringLiteral("Robe - Atrikli/Stampanje"), QStringLiteral("@cancel"), 0,
         QStringLiteral("file: PDF (*.pdf) -> @cancel"), false},
        {"unwritable", QStringLiteral("Robe - Atrikli/Stampanje"), bad, 4, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no artikli.pdf, so a PDF left by an earlier case cannot make
        // "written" pass.
        QFile::remove(pdf);
        const CliRun r = h.run({QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("--answer"),
                                c.answer, QStringLiteral("run"), c.entry});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.lines.join(u'|').toStdString() << r.errors.toStdString();
        if (c.lastLine.isEmpty())
            EXPECT_TRUE(r.lines.last().startsWith(QStringLiteral("message: ")) && r.lines.last().contains(bad))
                << r.lines.join(u'|').toStdString();
        else
            EXPECT_EQ(r.lines.last(), c.lastLine) << r.lines.join(u'|').toStdString();
        // %PDF is the signature every PDF file starts with.
        EXPECT_EQ(h.folder.read(QStringLiteral("artikli.pdf")).startsWith("%PDF"), c.written);
        // bad lies in a nema subfolder that is never created, so no case may leave a file there.
        EXPECT_FALSE(QFile::exists(bad));
    }
}

// Both binaries run with --help and with -h in an empty folder. Each must exit 0, start stdout
// with its fixed usage line, mention the listed words, and write nothing to stderr.
TEST(CliCommands, HelpPrintsTheUsageOfBothPrograms) {
    TempFolder folder;
    struct Case {
        QString program;
        QString firstLine;
        QStringList mentions;
    };
    const QList<Case> cases = {
        {QStringLiteral(KOVRA_CLI_PATH), QStringLiteral("usage: kovra-cli [--home DIR] [--family vnt|fav] [--login NAME:PASSWORD]"),
         {QStringLiteral("logon needed"), QStringLiteral("XDG_DATA_HOME")}},
        {QStringLiteral(KOVRA_EMU_PATH), QStringLiteral("Usage: ") + QStringLiteral(KOVRA_EMU_PATH) + QStringLiteral(" [options]"),
         {QStringLiteral("--family <vnt|fav>"), QStringLiteral("--faults <SPEC>")}},
    };
    for (const Case& c : cases) {
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            SCOPED_TRACE((c.program + u' ' + option).toStdString());
            QProcess p;
            p.setWorkingDirectory(folder.path());
            p.start(c.program, {option});
            // The wait is capped at 30 seconds, and ASSERT ends the case on a timeout instead of
            // reading a process that is still running.
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitCode(), 0);
            const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
            EXPECT_EQ(out.first(), c.firstLine);
            for (const QString& m : c.mentions) EXPECT_TRUE(out.join(u'\n').contains(m)) << m.toStdString();
            EXPECT_EQ(p.readAllStandardError(), QByteArray());
        }
    }
    // Asking for help must leave no files in the working folder.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace kovra::test

/*
 * Tests Settings over a settings.ini written into a fresh temporary folder for each case.
 * SettingRead takes the first line whose key matches without regard to case and whose value is not
 * empty; otherwise it returns the default upper-cased and trimmed. SettingWrite replaces only the
 * first line that begins with the key directly followed by '=', rewrites every line end as CRLF,
 * and returns false when the file or the line is missing. SettingsWrite saves several keys at once
 * and returns the names it could not find. A further test checks that the shipped template holds
 * every key the program reads.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "shell/errors.h"
#include "shell/settings.h"
#include "support/temp_folder.h"

using namespace kovra;
using kovra::test::TempFolder;

namespace {

// One parameterised read: the test-name suffix, the raw file bytes, the key asked for, the default
// and the expected result.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* key;
    const char* def;
    const char* expected;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingReadCases : public ::testing::TestWithParam<ReadCase> {};

// The file is written before Settings is constructed, and each case gets its own folder, so no
// case sees another's file.
TEST_P(SettingReadCases, Reads) {
    const ReadCase& c = GetParam();
    TempFolder dir;
    dir.write(QStringLiteral("settings.ini"), c.file);
    Settings settings(dir.path());
    EXPECT_EQ(settings.SettingRead(QString::fromUtf8(c.key), QString::fromUtf8(c.def)),
              QString::fromUtf8(c.expected));
}

// EmptyKeySkipped shows the "=5" line is ignored and the default "x" comes back upper-cased as
// "X". KeyWithTrailingBlankMatches shows the asked key is trimmed before matching.
// Cp1250FileDecoded shows the file is read as code page 1250; the expected value is the UTF-8 of
// the same letters. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingReadCases,
    ::testing::Values(
        ReadCase{"BlanksAroundEquals", "F_COMPORTNUMBER = 3\r\n", "F_COMPORTNUMBER", "1", "3"},
        ReadCase{"FirstLineWins", "F_IDKASA=07\r\nF_IDKASA=09\r\n", "F_IDKASA", "04", "07"},
        ReadCase{"EmptyValueSkipped", "F_REC_TIMEOUT=\r\nX=1\r\n", "F_REC_TIMEOUT", "40", "40"},
        ReadCase{"EmptyValueSkippedLaterLineSeen", "F_REC_TIMEOUT=\r\nF_REC_TIMEOUT=55\r\n",
                 "F_REC_TIMEOUT", "40", "55"},
        ReadCase{"EmptyKeySkipped", "=5\r\n", "", "x", "X"},
        ReadCase{"SectionHeadSkipped", "[F_IDKASA]\r\nF_IDKASA=2\r\n", "F_IDKASA", "04", "2"},
        ReadCase{"KeyCaseIgnoredValueCaseKept", "f_pisilog=true\n", "F_PISILOG", "FALSE", "true"},
        ReadCase{"KeyWithTrailingBlankMatches", "PLU_IMP_EXP_FORMAT=SD\r\n",
                 "PLU_IMP_EXP_FORMAT ", "", "SD"},
        ReadCase{"MissingKeyGivesEmptyDefault", "X=1\r\n", "PLU_IMP_EXP_FORMAT ", "", ""},
        ReadCase{"DefaultUpperCasedAndTrimmed", "X=1\r\n", "F_ROBA.txt", " F_ROBA.txt ",
                 "F_ROBA.TXT"},
        ReadCase{"ControlCharactersTrimmed", "\tF_IDKASA=5\t\x01\r\n", "F_IDKASA", "04", "5"},
        ReadCase{"LoneCrLineEnds", "A=1\rF_IDKASA=6\r", "F_IDKASA", "04", "6"},
        ReadCase{"ValueWithEquals", "F_COMMLOGFILE=C:\\a=b.log\r\n", "F_COMMLOGFILE", "x",
                 "C:\\a=b.log"},
        ReadCase{"Cp1250FileDecoded", "F_ROBA.txt=\x8a\x9a.txt\r\n", "F_ROBA.txt", "",
                 "\xc5\xa0\xc5\xa1.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a file, reads fall back to the upper-cased default, even for a path, and writes fail
// without creating the file.
TEST(Settings, MissingFileReadsDefaultsAndRefusesWrites) {
    TempFolder dir;
    Settings settings(dir.path());
    EXPECT_EQ(settings.SettingRead(QStringLiteral("F_FISKUREDJ"), QStringLiteral("3")),
              QStringLiteral("3"));
    EXPECT_EQ(settings.SettingRead(QStringLiteral("F_COMMLOGFILE"),
                                   QStringLiteral("/opt/kovra/comm_log_2024030514.log")),
              QStringLiteral("/OPT/KOVRA/COMM_LOG_2024030514.LOG"));
    EXPECT_FALSE(settings.SettingWrite(QStringLiteral("F_FISKUREDJ"), QStringLiteral("2")));
    EXPECT_FALSE(dir.exists(QStringLiteral("settings.ini")));
}

// Here the reader finds the spaced key but the writer does not. The failed write leaves every byte
// alone, including the LF line ends and the missing final line end.
TEST(Settings, WriteDoesNotFindKeyWithBlankBeforeEqualsAndLeavesFileIntact) {
    TempFolder dir;
    const QByteArray original = "[X]\nF_COMPORTNUMBER = 3\nF_IDKASA=04";  // LF and no final end
    dir.write(QStringLiteral("settings.ini"), original);
    Settings settings(dir.path());
    EXPECT_FALSE(settings.SettingWrite(QStringLiteral("F_COMPORTNUMBER"), QStringLiteral("4")));
    EXPECT_EQ(dir.read(QStringLiteral("settings.ini")), original);
    EXPECT_EQ(settings.SettingRead(QStringLiteral("F_COMPORTNUMBER"), QStringLiteral("1")),
              QStringLiteral("3"));
}

// The file is found although its name is in mixed case. The lower-case key line is replaced by the
// key in the caller's case, the duplicate below it is kept, and the UTF-8 bytes on the last line
// survive unchanged.
TEST(Settings, WriteReplacesFirstMatchingLineKeepsOthersAndEndsLinesWithCrLf) {
    TempFolder dir;
    dir.write(QStringLiteral("Settings.INI"),
              "[X]\nf_fiskuredj=3\nF_FISKUREDJ=9\n  F_IDKASA=04\nZ=\xc4\x8d\n");
    Settings settings(dir.path());
    EXPECT_TRUE(settings.SettingWrite(QStringLiteral("F_FISKUREDJ"), QStringLiteral("2")));
    EXPECT_EQ(dir.read(QStringLiteral("Settings.INI")),
              QByteArray("[X]\r\nF_FISKUREDJ=2\r\nF_FISKUREDJ=9\r\n  F_IDKASA=04\r\nZ=\xc4\x8d\r\n"));
    EXPECT_EQ(settings.SettingRead(QStringLiteral("f_fiskuredj"), QStringLiteral("3")),
              QStringLiteral("2"));
    // A line with blanks before the key is not found by the writer.
    EXPECT_FALSE(settings.SettingWrite(QStringLiteral("F_IDKASA"), QStringLiteral("05")));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// Keys stored together go in one save: the file holds all of them new (a
// killed program never leaves half of them), missing keys are named and the
// others still written, and with none there is no save at all.
TEST(Settings, SeveralKeysGoInOneSaveAndMissingOnesAreNamed) {
    // The values are written in list order; missing holds the names SettingsWrite must return, and
    // after holds the exact file bytes expected.
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> values;
        QStringList missing;
        QByteArray after;
    };
    const QByteArray before = "F_COMPORTNUMBER=1\r\nF_COMPORTBAUDRATE=9600\r\nF_IDKASA=04\r\n";
    const QList<Case> cases{
        {"both", {{QStringLiteral("F_COMPORTNUMBER"), QStringLiteral("2")}, {QStringLiteral("F_COMPORTBAUDRATE"), QStringLiteral("19200")}},
         {}, "F_COMPORTNUMBER=2\r\nF_COMPORTBAUDRATE=19200\r\nF_IDKASA=04\r\n"},
        {"one missing", {{QStringLiteral("F_NOPE"), QStringLiteral("7")}, {QStringLiteral("F_IDKASA"), QStringLiteral("05")}},
         {QStringLiteral("F_NOPE")}, "F_COMPORTNUMBER=1\r\nF_COMPORTBAUDRATE=9600\r\nF_IDKASA=05\r\n"},
        {"all missing", {{QStringLiteral("F_NOPE"), QStringLiteral("7")}}, {QStringLiteral("F_NOPE")}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.write(QStringLiteral("settings.ini"), before);
        // Setting the modification time an hour back lets a save be told apart from no save, even
        // when the test runs within one second.
        const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-3600);
        {
            QFile f(dir.file(QStringLiteral("settings.ini")));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
        }
        EXPECT_EQ(Settings(dir.path()).SettingsWrite(c.values), c.missing);
        EXPECT_EQ(dir.read(QStringLiteral("settings.ini")), c.after);
        // The file counts as saved when its time changed; this must happen exactly when the
        // content changed, so the "all missing" case must leave the file untouched.
        const bool saved = QFileInfo(dir.file(QStringLiteral("settings.ini"))).lastModified().toUTC() != written;
        EXPECT_EQ(saved, c.after != before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.ini")});
    }
}

// The template is read from the source tree through the KOVRA_SOURCE_DIR definition. The "?"
// default would show up for any key the template lacks.
TEST(Settings, TemplateHoldsEveryKeyWithItsDefault) {
    TempFolder dir;
    QFile tpl(QStringLiteral(KOVRA_SOURCE_DIR "/src/shell/settings.ini"));
    ASSERT_TRUE(tpl.open(QIODevice::ReadOnly));
    dir.write(QStringLiteral("settings.ini"), tpl.readAll());
    Settings settings(dir.path());
    const QList<QPair<const char*, const char*>> keys = {
        {"PROVJERIISTANCU", "DA"},  {"PISILOGFILE", "DA"},    {"EMULATOR", "NE"},
        {"F_FISKUREDJ", "3"},       {"F_BROJ_KASE", "000000"}, {"F_IDKASA", "04"},
        {"F_VERZDRZ", "01"},        {"F_COMPORTNUMBER", "1"}, {"F_COMPORTBAUDRATE", "9600"},
        {"F_COMPORTSTOPBITS", "1"}, {"F_COMPORTPARITY", "0"}, {"F_COMPORTDATABITS", "8"},
        {"F_REC_TIMEOUT", "40"},    {"F_PISILOG", "FALSE"},   {"F_FONT_CHARSET", "1"},
        {"FID_OBJEKTA", "1"},       {"FID_POR_STOPA", "1"},   {"FID_OPERATERA", "1"},
        {"FID_ROBA", "1"},          {"FID_GRUPA_ROBA", "1"},  {"FID_RACUNA", "1"},
        {"FID_KUPACA", "1"},        {"F_KUPCI.txt", "F_KUPCI.txt"},
        {"F_ROBA.txt", "F_ROBA.txt"}, {"F_NIVELACIJA.txt", "F_NIVELACIJA.txt"}};
    // Each write puts back the value just read, so the copied file stays equal to the template
    // while the loop runs.
    for (const auto& [key, value] : keys) {
        EXPECT_EQ(settings.SettingRead(QString::fromLatin1(key), QStringLiteral("?")),
                  QString::fromLatin1(value))
            << key;
        // Every key is present, so the program's writers find their lines.
        EXPECT_TRUE(settings.SettingWrite(QString::fromLatin1(key), QString::fromLatin1(value)))
            << key;
    }
    // Keys whose default is empty or computed are present but read as default.
    EXPECT_EQ(settings.SettingRead(QStringLiteral("PLU_IMP_EXP_FORMAT "), QString()), QString());
    // F_COMMLOGFILE has no value in the template, so it reads as the upper-cased default, yet its
    // line exists and the write succeeds.
    EXPECT_EQ(settings.SettingRead(QStringLiteral("F_COMMLOGFILE"), QStringLiteral("/a/b.log")),
              QStringLiteral("/A/B.LOG"));
    EXPECT_TRUE(settings.SettingWrite(QStringLiteral("F_COMMLOGFILE"), QStringLiteral("/t.log")));
}

// Unlike a missing file, a file that cannot be opened makes both reading and writing throw Error
// instead of falling back to the default or returning false.
TEST(Settings, UnreadableFileRaisesToCaller) {
    TempFolder dir;
    // Unreadable even for root: a folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));
    Settings settings(dir.path());
    EXPECT_THROW(settings.SettingRead(QStringLiteral("A"), QString()), Error);
    EXPECT_THROW(settings.SettingWrite(QStringLiteral("A"), QStringLiteral("2")), Error);
}

}  // namespace

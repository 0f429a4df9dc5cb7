// kovra-cli's window: one line per event, answers taken in order, and the
// command line read whole before anything runs.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_ui.h"

namespace kovra {
namespace {

// Everything the Ui printed, through a real FILE.
struct Captured {
    // A real temporary FILE is used so CliUi writes through stdio; the destructor closes it.
    std::FILE* file = std::tmpfile();
    ~Captured() { std::fclose(file); }
    // Flushes before rewinding, because CliUi's writes may still sit in the stdio buffer, then
    // reads the whole file.
    QString text() const {
        std::fflush(file);
        std::rewind(file);
        QByteArray all;
        char buffer[4096];
        // Reads 4 KB at a time until fread returns 0.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, qsizetype(n));
        return QString::fromUtf8(all);
    }
};

TEST(CliUi, EventsPrintOneLineEachWithTheTextsEscaped) {
    Captured out;
    CliUi ui({}, out.file);
    ui.memo2(QStringLiteral("MorlaStatus=$80\r\nC:\\kasa"));
    ui.message(QStringLiteral("Čitanje FM  završeno uspješno!"));
    ui.information(QStringLiteral("a\nb"));
    ui.balloon(QStringLiteral("Greska"), QStringLiteral("x\r"));
    ui.memo1(QStringLiteral("Saljem funkciju DP_74"));
    // Carriage return, newline and backslash each become a two-character escape, and non-ASCII
    // text passes unchanged. A balloon's title and text are joined by " | ".
    EXPECT_EQ(out.text(), QStringLiteral("memo2: MorlaStatus=$80\\r\\nC:\\\\kasa\n"
                                         "message: Čitanje FM  završeno uspješno!\n"
                                         "information: a\\nb\n"
                                         "balloon: Greska | x\\r\n"
                                         "memo1: Saljem funkciju DP_74\n"));
}

TEST(CliUi, DialogsTakeTheAnswersInOrderAndCancelWhenNoneIsLeft) {
    Captured out;
    // One queue serves every kind of dialog: each dialog takes the next answer, whatever kind it
    // is.
    CliUi ui({QStringLiteral("yes"), QStringLiteral("12345"), QStringLiteral("@cancel"), QStringLiteral("/tmp/a.txt"),
              QStringLiteral("{\"Ime\":\"servis\",\"Lozinka\":\"x\"}"), QStringLiteral("maybe")},
             out.file);
    Form logon{QStringLiteral("TF_Logon"), {{QStringLiteral("Ime"), {}}, {QStringLiteral("Lozinka"), {}}}};

    EXPECT_TRUE(ui.confirm(QStringLiteral("Brisati?")));
    EXPECT_EQ(ui.input(QStringLiteral("UNOS"), QStringLiteral("Unesi"), QStringLiteral("1")), QStringLiteral("12345"));
    // "@cancel" makes input return nullopt and is printed as the answer.
    EXPECT_EQ(ui.input(QStringLiteral("UNOS"), QStringLiteral("Unesi"), QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(ui.saveFile(QStringLiteral("*.txt"), {}), QStringLiteral("/tmp/a.txt"));
    // A form answer is a JSON object whose keys name the form's fields and set them.
    EXPECT_TRUE(ui.showForm(logon));
    EXPECT_EQ(logon.field(QStringLiteral("Ime")), QStringLiteral("servis"));
    // "maybe" is taken from the queue and counts as No.
    EXPECT_FALSE(ui.confirm(QStringLiteral("Opet?")));  // anything but yes is No
    // The queue is empty now.
    EXPECT_FALSE(ui.confirm(QStringLiteral("Jos?")));
    EXPECT_EQ(ui.input(QStringLiteral("C"), QStringLiteral("P"), {}), std::nullopt);
    EXPECT_FALSE(ui.showForm(logon));
    EXPECT_EQ(ui.openFile(QStringLiteral("*.xls"), {}), std::nullopt);

    EXPECT_EQ(out.text(), QStringLiteral("confirm: Brisati? -> yes\n"
                                         "input: UNOS | Unesi | 1 -> 12345\n"
                                         "input: UNOS | Unesi | 1 -> @cancel\n"
                                         "file: *.txt -> /tmp/a.txt\n"
                                         "form: TF_Logon -> OK\n"
                                         "confirm: Opet? -> no\n"
                                         "confirm: Jos? -> no\n"
                                         "input: C | P |  -> @cancel\n"
                                         "form: TF_Logon -> @cancel\n"
                                         "file: *.xls -> @cancel\n"));
}

TEST(CliUi, FormAnswerThatIsNoObjectOrNamesAnotherFieldCancelsAndChangesNothing) {
    // In order, the bad answers are: not JSON, a JSON array, an object with an unknown field
    // Sifra, and a number value. In the third the valid Ime is still left unchanged.
    for (const char* answer : {"Ime=servis", "[\"servis\"]", "{\"Ime\":\"a\",\"Sifra\":\"b\"}", "{\"Ime\":5}"}) {
        SCOPED_TRACE(answer);
        Captured out;
        CliUi ui({QString::fromUtf8(answer)}, out.file);
        Form logon{QStringLiteral("TF_Logon"), {{QStringLiteral("Ime"), QStringLiteral("prije")}}};
        EXPECT_FALSE(ui.showForm(logon));
        EXPECT_EQ(logon.field(QStringLiteral("Ime")), QStringLiteral("prije"));
        EXPECT_EQ(out.text(), QStringLiteral("form: TF_Logon -> @cancel\n"));
    }
}

TEST(CliCommandLine, OptionsAnywhereAnswersInOneQueue) {
    // Options come before, between and after the run entries, and --answer is given in both the
    // spaced and the "=" form.
    const CliCommand c = parseCliCommand({QStringLiteral("--home"), QStringLiteral("/h"), QStringLiteral("--answer"),
                                          QStringLiteral("a"), QStringLiteral("run"), QStringLiteral("Sistem/X"),
                                          QStringLiteral("--answer=b"), QStringLiteral("--family"), QStringLiteral("fav"),
                                          QStringLiteral("run"), QStringLiteral("Panel/Export"),
                                          QStringLiteral("--login"), QStringLiteral("servis:ab:c")});
    EXPECT_EQ(c.error, QString());
    EXPECT_EQ(c.home, QStringLiteral("/h"));
    EXPECT_EQ(c.family, QStringLiteral("fav"));
    // Both answers land in one queue in command-line order, whichever form gave them.
    EXPECT_EQ(c.answers, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(c.command, QStringLiteral("run"));
    EXPECT_EQ(c.paths, (QStringList{QStringLiteral("Sistem/X"), QStringLiteral("Panel/Export")}));
    EXPECT_TRUE(c.login);
    EXPECT_EQ(c.loginName, QStringLiteral("servis"));
    EXPECT_EQ(c.loginPassword, QStringLiteral("ab:c"));  // the first colon splits
}

TEST(CliCommandLine, BadLinesAreRefusedWithExitCodeTwo) {
    // Each line is wrong in one way: empty, run with no path, two commands, a second path without
    // run, an unknown family, a login with no colon, --answer without a value, an unknown option,
    // and an unknown command.
    const QList<QStringList> bad = {
        {},
        {QStringLiteral("run")},
        {QStringLiteral("list"), QStringLiteral("run"), QStringLiteral("X")},
        {QStringLiteral("run"), QStringLiteral("X"), QStringLiteral("Y")},
        {QStringLiteral("--family"), QStringLiteral("abc"), QStringLiteral("list")},
        {QStringLiteral("--login"), QStringLiteral("servis"), QStringLiteral("list")},
        {QStringLiteral("--answer")},
        {QStringLiteral("--verbose"), QStringLiteral("list")},
        {QStringLiteral("delete")},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliCommand c = parseCliCommand(args);
        EXPECT_FALSE(c.error.isEmpty());
        // runCliCommand returns 2 for each, even with a home folder that does not exist.
        EXPECT_EQ(runCliCommand(c, QStringLiteral("/nonexistent")), 2);
    }
}

}  // namespace
}  // namespace kovra

/*
 * Drives the article import dialog end to end: a text file is opened as a chosen source kind, its
 * columns are paired with the six import targets, and "Upisi" appends the rows to the article
 * table. Each test checks the result twice, through tableRows() for the table in memory and
 * fileRows() for f_roba.cds on disk, and also checks the messages, questions and progress steps
 * that the scripted window recorded. Most tests drive the fixture's own dialog. The ImportBaze
 * tests instead call ArticlesImportBaze, which shows a live dialog that a queued lambda plays
 * through.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <vector>

#include "fixtures/article_text_file.h"
#include "import/pairing.h"
#include "procedures/import/article_import_fixture.h"

// The failed open of a Firebird source goes through the client library,
// which keeps its character converters and number buffers for the whole
// process: those are the library's, not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfbclient.so\nleak:libtommath.so\n"; }

namespace kovra::test {
namespace {

// These are the button captions. The dialog's buttons are pressed and queried by their text, so
// each one must match the dialog's caption exactly.
const QString kOtvori = QStringLiteral("Otvori");
const QString kDodaj = QStringLiteral("Dodaj");
const QString kObrisi = QStringLiteral("Obrisi");
const QString kUpisi = QStringLiteral("Upisi");

// Turns the UTF-8 literals of the table-driven cases into a QStringList, so they can be compared
// with form fields and recorded rows. For example, {"A", "B;C|D"} becomes two QStrings.
QStringList strings(const std::vector<const char*>& texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

// articles() writes a generated file with a header plus `rows` data lines, so 4 rows make a
// five-line file. EXPECT_TRUE reports a failed write but lets the test go on to its own checks.
struct ArticleImport : ::testing::Test, ArticleImportFixture {
    QString articles(const QString& name, int rows) {
        EXPECT_TRUE(writeArticleTextFile(folder.file(name), rows));
        return folder.file(name);
    }
};

// The line count of the source decides the editing buttons. Header plus four rows leaves "Dodaj",
// "Obrisi" and "Upisi" off while "Otvori" and "..." stay on. Header plus five rows turns them on.
TEST_F(ArticleImport, AFileOfFiveLinesLeavesTheEditingButtonsOffASixthLineImportsFiveRows) {
    open(QStringLiteral("1"), articles(QStringLiteral("five.csv"), 4));
    EXPECT_EQ(sourceColumnsOf(form()), kColumns);
    for (const QString& b : {kDodaj, kObrisi, kUpisi}) EXPECT_FALSE(dialog.enabled(b)) << b.toStdString();
    EXPECT_TRUE(dialog.enabled(kOtvori));
    EXPECT_TRUE(dialog.enabled(QStringLiteral("...")));
    // Pairing through disabled buttons must add no pair and must put no message in ui.messages.
    pair(kColumns);  // a disabled button does nothing, and says nothing
    EXPECT_TRUE(pairsOf(form()).isEmpty());

    // Opening a new source replaces the first one, so the pairs are made again against it.
    open(QStringLiteral("1"), articles(QStringLiteral("six.csv"), 5));
    for (const QString& b : {kDodaj, kObrisi, kUpisi}) EXPECT_TRUE(dialog.enabled(b)) << b.toStdString();
    pair(kColumns);
    dialog.press(kUpisi);
    // The last two cells are F_NW, which is 1 on every imported row, and the register number,
    // which is 1 here under the fixture's settings.
    EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("1|Artikal 1|381|2|1|1.5|1|1"),
                                        QStringLiteral("2|Artikal 2|382|3|2|2.5|1|1"),
                                        QStringLiteral("3|Artikal 3|383|4|3|3.5|1|1"),
                                        QStringLiteral("4|Artikal 4|384|5|0|4.5|1|1"),
                                        QStringLiteral("5|Artikal 5|385|6|1|5.5|1|1")}));
    // The rows on disk must equal the rows in memory, which shows that "Upisi" also saved the
    // table file.
    EXPECT_EQ(fileRows(), tableRows());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    EXPECT_EQ(dialog.lastWrite(), ArticleImportDialog::WriteResult::Done);
}

// Each option box against the same five rows: what lands in the table.
TEST(ArticleImportOptions, EachBoxChangesItsColumnOfEveryRow) {
    // The names hold bracket and symbol characters, and the bar codes are one each of: digits with
    // '-' and spaces, empty, blanks only, letters, and digits with a space. Together these show
    // what each option does to each column.
    const QStringList source{kHeader,
                             QStringLiteral("11;[ljiva;123-456 789;2;1;12,5"),
                             QStringLiteral("12;^aj @ito;;3;2;7"),
                             QStringLiteral("13;]evap;   ;4;0;1,25"),
                             QStringLiteral("14;Kafa;A-B;;1;3"),
                             QStringLiteral("15;Voda;0387 1;6;2;0.5")};
    // `tick` sets the option boxes after pairing and before "Upisi". `rows` leaves out the
    // trailing F_NW and register cells, which the loop appends.
    const struct {
        const char* name;
        std::function<void(Form&)> tick;
        std::vector<const char*> rows;
    } cases[] = {
        {"no option: blank bar code 0, decimal comma, blank number 0", [](Form&) {},
         {"11|[ljiva|123-456 789|2|1|12.5", "12|^aj @ito|0|3|2|7", "13|]evap|0|4|0|1.25", "14|Kafa|A-B|0|1|3",
          "15|Voda|0387 1|6|2|0.5"}},
        {"BC zamjeni spec. kar.", [](Form& f) { f.setField(ImportForm::cbBCSpec, QStringLiteral("1")); },
         {"11|[ljiva|123456789|2|1|12.5", "12|^aj @ito|0|3|2|7", "13|]evap|0|4|0|1.25", "14|Kafa|0|0|1|3",
          "15|Voda|03871|6|2|0.5"}},
        {"Unesi 0 za barkod", [](Form& f) { f.setField(ImportForm::cbBC0, QStringLiteral("1")); },
         {"11|[ljiva|0|2|1|12.5", "12|^aj @ito|0|3|2|7", "13|]evap|0|4|0|1.25", "14|Kafa|0|0|1|3",
          "15|Voda|0|6|2|0.5"}},
        {"Naziv nasa slova", [](Form& f) { f.setField(ImportForm::cbNasaSlova, QStringLiteral("1")); },
         {"11|Sljiva|123-456 789|2|1|12.5", "12|Caj Zito|0|3|2|7", "13|Cevap|0|4|0|1.25", "14|Kafa|A-B|0|1|3",
          "15|Voda|0387 1|6|2|0.5"}},
        {"Unesi  za por. st.",
         [](Form& f) {
             // With cbPorSt on, every row takes ePorSt's 3 as its tax rate, whatever its PS cell
             // holds.
             f.setField(ImportForm::cbPorSt, QStringLiteral("1"));
             f.setField(ImportForm::ePorSt, QStringLiteral("3"));
         },
         {"11|[ljiva|123-456 789|2|3|12.5", "12|^aj @ito|0|3|3|7", "13|]evap|0|4|3|1.25", "14|Kafa|A-B|0|3|3",
          "15|Voda|0387 1|6|3|0.5"}},
        {"Unesi  za odjelj.",
         [](Form& f) {
             // With cbOdj on, eOdj's 7 replaces the group column of every row, and the empty group
             // of article 14 becomes 7 too.
             f.setField(ImportForm::cbOdj, QStringLiteral("1"));
             f.setField(ImportForm::eOdj, QStringLiteral("7"));
         },
         {"11|[ljiva|123-456 789|7|1|12.5", "12|^aj @ito|0|7|2|7", "13|]evap|0|7|0|1.25", "14|Kafa|A-B|7|1|3",
          "15|Voda|0387 1|7|2|0.5"}},
        {"Auto gen. ser. broj: the ordinal from 1", [](Form& f) { f.setField(ImportForm::cbAutoGen, QStringLiteral("1")); },
         {"1|[ljiva|123-456 789|2|1|12.5", "2|^aj @ito|0|3|2|7", "3|]evap|0|4|0|1.25", "4|Kafa|A-B|0|1|3",
          "5|Voda|0387 1|6|2|0.5"}},
    };
    // Each case gets a fresh fixture with an empty table. Reusing one fixture would make the
    // second case fail on a key violation, since every case writes the same numbers 11 to 15.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleImportFixture f;
        f.open(QStringLiteral("1"), f.textFile(QStringLiteral("a.csv"), source));
        f.pair(kColumns);
        // The boxes are set after "Otvori" and the pairing and still take effect, so they are read
        // when "Upisi" is pressed.
        c.tick(f.form());
        f.dialog.press(kUpisi);
        QStringList expected;
        for (const QString& row : strings(c.rows)) expected << row + QStringLiteral("|1|1");
        EXPECT_EQ(f.tableRows(), expected);
        EXPECT_TRUE(f.ui.messages.isEmpty()) << f.ui.messages.join(u'|').toStdString();
    }
}

// FID_ROBA is set to 4 and the view filter restored, so the table shows only register 4. The
// imported rows must carry 4 in their last cell, and a record count of 5 shows that they pass the
// filter.
TEST_F(ArticleImport, RowsAreMarkedUnwrittenUnderTheArticleRegisterNumber) {
    tables.FID_ROBA = 4;
    tables.restoreViewFilter(tables.f_roba);
    open(QStringLiteral("1"), articles(QStringLiteral("a.csv"), 5));
    pair(kColumns);
    dialog.press(kUpisi);
    // This is an ASSERT so that the endsWith loop below cannot pass on an empty file.
    ASSERT_EQ(fileRows().size(), 5);
    for (const QString& row : fileRows()) EXPECT_TRUE(row.endsWith(QStringLiteral("|1|4"))) << row.toStdString();
    EXPECT_EQ(tables.f_roba.recordCount(), 5);  // the register's view shows them
}

// Five pairs are refused before any reading. Nothing is written, and lastWrite stays None rather
// than Failed.
TEST_F(ArticleImport, FewerThanSixPairsAreRefused) {
    open(QStringLiteral("1"), articles(QStringLiteral("a.csv"), 5));
    pair(kColumns.mid(0, 5));
    dialog.press(kUpisi);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Neispravan broj redova kljuca!")});
    EXPECT_TRUE(tableRows().isEmpty());
    EXPECT_EQ(dialog.lastWrite(), ArticleImportDialog::WriteResult::None);
}

// The third data line's price does not parse. The run stops there, and the two rows before it stay
// both in memory and on disk.
TEST_F(ArticleImport, AValueThatIsNoNumberEndsTheRunAndKeepsTheRowsBeforeIt) {
    const QString file = textFile(QStringLiteral("bad.csv"), {kHeader, QStringLiteral("1;Prvi;1;1;1;1,5"),
                                                                 QStringLiteral("2;Drugi;2;1;1;2"),
                                                                 QStringLiteral("3;Treci;3;1;1;dvanaest"),
                                                                 QStringLiteral("4;Cetvrti;4;1;1;4"),
                                                                 QStringLiteral("5;Peti;5;1;1;5")});
    open(QStringLiteral("1"), file);
    pair(kColumns);
    dialog.press(kUpisi);
    EXPECT_EQ(ui.messages,
              QStringList{QStringLiteral("Ne mogu ocitati ") + file +
                          QStringLiteral("\r\n'dvanaest' is not a valid floating point value for field 'F_CIJENA_ROBE'")});
    const QStringList kept{QStringLiteral("1|Prvi|1|1|1|1.5|1|1"), QStringLiteral("2|Drugi|2|1|1|2|1|1")};
    EXPECT_EQ(tableRows(), kept);
    EXPECT_EQ(fileRows(), kept);
    // Browse state shows the failed append was not left pending in the table.
    EXPECT_EQ(tables.f_roba.state(), Table::State::Browse);
    EXPECT_EQ(dialog.lastWrite(), ArticleImportDialog::WriteResult::Failed);
}

// A second "Upisi" reads the file again from its start and appends again; the
// primary key refuses the first repeated article number.
TEST_F(ArticleImport, WritingTwiceStopsAtTheFirstRepeatedArticle) {
    // The first write succeeds. The second press reads the file again from its start, so article 1
    // repeats at once and the file keeps its five rows.
    const QString file = articles(QStringLiteral("a.csv"), 5);
    open(QStringLiteral("1"), file);
    pair(kColumns);
    dialog.press(kUpisi);
    EXPECT_EQ(dialog.lastWrite(), ArticleImportDialog::WriteResult::Done);
    dialog.press(kUpisi);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne mogu ocitati ") + file + QStringLiteral("\r\nKey violation.")});
    EXPECT_EQ(fileRows().size(), 5);
    EXPECT_EQ(dialog.lastWrite(), ArticleImportDialog::WriteResult::Failed);
}

TEST_F(ArticleImport, ASourceGoneBeforeWritingIsReportedWithItsName) {
    const QString file = articles(QStringLiteral("a.csv"), 5);
    open(QStringLiteral("1"), file);
    pair(kColumns);
    // The source is removed after opening and pairing. The write opens the file again by its name
    // and reports the reader's error with that name.
    ASSERT_TRUE(QFile::remove(file));
    dialog.press(kUpisi);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne mogu ocitati ") + file + QStringLiteral("\r\nNo such file or directory")});
    EXPECT_TRUE(tableRows().isEmpty());
}

// Which delimiter each text kind splits at, and the filter it offers.
TEST_F(ArticleImport, EachTextKindSplitsAtItsDelimiter) {
    // The header line holds a tab, a ';' and a '|', so each delimiter splits it differently. Kind
    // "0" splits at the tab and kind "1" at ';', whatever eDelim holds. Kind "7" splits at eDelim
    // trimmed: "  |  " becomes '|', and blanks trim to empty and split at ';'.
    const QStringList rows{QStringLiteral("A\tB;C|D"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    const QString file = textFile(QStringLiteral("a.txt"), rows);
    const struct {
        const char* kind;
        const char* delim;
        std::vector<const char*> columns;
        const char* filter;
    } cases[] = {
        {"0", ";", {"A", "B;C|D"}, "Text files tab delimited(*.txt)|*.TXT"},
        {"1", "|", {"A\tB", "C|D"}, "CSV files (*.csv)|*.csv"},
        {"7", "  |  ", {"A\tB;C", "D"}, ""},
        {"7", "   ", {"A\tB", "C|D"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " [" + c.delim + "]");
        // Clearing the events lets eventsOf("openFile") hold only this case's filter.
        ui.events.clear();
        form().setField(ImportForm::eDelim, QString::fromLatin1(c.delim));
        open(QString::fromLatin1(c.kind), file);
        EXPECT_EQ(sourceColumnsOf(form()), strings(c.columns));
        EXPECT_EQ(ui.eventsOf(QStringLiteral("openFile")), QStringList{QString::fromLatin1(c.filter)});
        // The open writes eDelim back trimmed, so "  |  " reads back as "|".
        EXPECT_EQ(form().field(ImportForm::eDelim), QString::fromLatin1(c.delim).trimmed());
    }
}

// A source that cannot be opened names why, lists no columns and leaves the
// pairs of the source before it gone.
TEST_F(ArticleImport, AFailedOpenShowsTheReadersTextAndListsNothing) {
    // Each case first opens a valid CSV and pairs two columns, then opens the missing file as
    // another kind. This shows that a failed open drops the earlier columns and pairs. `whole`
    // selects an exact match or a prefix check with extra text after the prefix.
    const QString missing = folder.file(QStringLiteral("missing"));
    const struct {
        const char* kind;
        const char* isam;
        std::vector<const char*> answers;    // the questions' answers, in order
        std::vector<const char*> questions;  // caption|prompt|proposed
        const char* message;    // the whole message, or what it starts with
        bool whole;
    } cases[] = {
        {"1", "", {}, {}, "No such file or directory", true},
        {"7", "", {}, {}, "No such file or directory", true},
        {"3", "", {}, {}, "", false},
        {"4", "", {"  tajna ", "Products"}, {"LOZINKA|Unesite lozinku!|", "UNOS IMENA TABELE ARTIKALA|Unesite ime tabele artikala!|"}, "", false},
        {"5", "", {"ARTIKLI"}, {"UNOS IMENA TABELE ARTIKALA|Unesite ime tabele artikala!|"}, "", false},
        {"6", "", {}, {}, "Ne moze se otvoriti Word dokument ili ne postoji korektna tabela!\r\n", false},
        {"2", "dBase", {}, {}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.isam);
        ArticleImportFixture f;
        f.open(QStringLiteral("1"), f.textFile(QStringLiteral("a.csv"), QStringList{kHeader} + strings({"1", "2", "3", "4", "5"})));
        f.pair(kColumns.mid(0, 2));
        f.form().setField(ImportForm::cbISAM, QString::fromLatin1(c.isam));
        // Answers are queued before the open and used in order. Kind "4" asks for a password and
        // then a table name, and kind "5" asks only for the table name.
        for (const QString& a : strings(c.answers)) f.ui.inputAnswers << a;
        f.ui.events.clear();
        f.open(QString::fromLatin1(c.kind), missing);
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")), strings(c.questions));
        // This is an ASSERT so that messages[0] below is valid.
        ASSERT_EQ(f.ui.messages.size(), 1);
        const QString expected = QString::fromLatin1(c.message);
        if (c.whole) {
            EXPECT_EQ(f.ui.messages[0], expected);
        } else {
            EXPECT_TRUE(f.ui.messages[0].startsWith(expected)) << f.ui.messages[0].toStdString();
            EXPECT_GT(f.ui.messages[0].size(), expected.size());  // and the reader's own text
        }
        EXPECT_TRUE(sourceColumnsOf(f.form()).isEmpty());
        EXPECT_TRUE(pairsOf(f.form()).isEmpty());
        // With no source open, "Upisi" must leave the table empty.
        f.dialog.press(kUpisi);  // nothing opened: nothing to write
        EXPECT_TRUE(f.tableRows().isEmpty());
    }
}

// The "..." button empties the ISAM format field.
TEST_F(ArticleImport, TheIsamButtonClearsTheFormat) {
    form().setField(ImportForm::cbISAM, QStringLiteral("Excel 2007+"));
    dialog.press(QStringLiteral("..."));
    EXPECT_EQ(form().field(ImportForm::cbISAM), QString());
}

// The bar is drawn every hundred rows while the clock stands still, not per
// row: twelve thousand rows must not cost twelve thousand repaints.
TEST_F(ArticleImport, TheBarCountsTheRowsInSteps) {
    // For 250 rows the bar steps are the start, rows 100 and 200, the end (250 of 250), and then
    // the reset to 0 of 100. ui.processed expects two, as many as the hundred-row steps.
    open(QStringLiteral("1"), articles(QStringLiteral("a.csv"), 250));
    pair(kColumns);
    ui.progressSteps.clear();
    dialog.press(kUpisi);
    EXPECT_EQ(ui.progressSteps, (QList<QPair<int, int>>{{0, 250}, {100, 250}, {200, 250}, {250, 250}, {0, 100}}));
    EXPECT_EQ(ui.processed, 2);
    EXPECT_EQ(fileRows().size(), 250);
}

// A full article list: every row arrives, and the window is served a bounded
// number of times however long the list is.
TEST_F(ArticleImport, AFullArticleListGoesInWholeWithFewRepaints) {
    // For 12000 rows the count is 123: the start, 120 hundred-row steps, the end, and the reset.
    open(QStringLiteral("1"), articles(QStringLiteral("full.csv"), 12000));
    pair(kColumns);
    ui.progressSteps.clear();
    dialog.press(kUpisi);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    const QStringList rows = fileRows();
    ASSERT_EQ(rows.size(), 12000);
    EXPECT_EQ(rows.first(), QStringLiteral("1|Artikal 1|381|2|1|1.5|1|1"));
    EXPECT_EQ(rows[6], QStringLiteral("7|Artikal 7|0|8|3|7.5|1|1"));
    EXPECT_EQ(rows.last(), QStringLiteral("12000|Artikal 12000|3812000|4|0|12000.5|1|1"));
    EXPECT_EQ(ui.progressSteps.size(), 123);  // the start, every 100th row, the end, back to 0
}

// This fixture holds only CodeListFixture, because ArticlesImportBaze builds its own dialog and
// the queued lambdas drive it through LiveDialog.
struct ImportBaze : ::testing::Test, CodeListFixture {};

TEST_F(ImportBaze, TheTableFileHoldsTheRowsWhenTheDialogCloses) {
    const QString file = folder.file(QStringLiteral("a.csv"));
    folder.write(QStringLiteral("a.csv"), "SIFRA;NAZIV;BARKOD;GRUPA;PS;CIJENA\r\n1;A;1;1;1;1\r\n2;B;2;1;1;2\r\n"
                                          "3;C;3;1;1;3\r\n4;D;4;1;1;4\r\n5;E;5;1;1;5\r\n");
    // The lambda runs when ArticlesImportBaze shows its live dialog. It first checks the buttons
    // and their order.
    ui.liveDialogAnswers << [&](LiveDialog& d) {
        EXPECT_EQ(d.buttons(), (QStringList{kOtvori, kDodaj, kObrisi, QStringLiteral("..."), kUpisi}));
        d.form().setField(ImportForm::rgTipovi, QStringLiteral("1"));
        ui.fileAnswers << file;
        d.press(kOtvori);
        const QStringList targets = importTargets();
        for (int i = 0; i < 6; ++i) {
            d.form().setField(PairingFields::lbIzvorSel, kColumns[i]);
            d.form().setField(PairingFields::lbCiljSel, targets[i]);
            d.press(kDodaj);
        }
        d.press(kUpisi);
        // A row typed while the dialog is open goes to the file as it closes.
        tables.f_roba.append();
        tables.f_roba.setFloat(f_roba::F_SIFRA_ROBE, 99);
        tables.f_roba.post();
    };
    EXPECT_EQ(ArticlesImportBaze(app), Outcome::Done);
    EXPECT_EQ(loadTableFile(tables.f_roba.def(), folder.file(QStringLiteral("f_roba.cds"))).size(), 6u);
}

// The first run closes the dialog without a write, so it is Cancelled. The second run pairs
// through the vlePolja text ("source=target" per line) instead of "Dodaj". Its first price, "x",
// fails, so it is Failed and nothing is kept.
TEST_F(ImportBaze, OutcomeFollowsTheLastWrite) {
    folder.write(QStringLiteral("a.csv"), "SIFRA;NAZIV;BARKOD;GRUPA;PS;CIJENA\r\n1;A;1;1;1;x\r\n2;B;2;1;1;2\r\n"
                                          "3;C;3;1;1;3\r\n4;D;4;1;1;4\r\n5;E;5;1;1;5\r\n");
    ui.liveDialogAnswers << [](LiveDialog&) {};
    EXPECT_EQ(ArticlesImportBaze(app), Outcome::Cancelled);

    ui.liveDialogAnswers << [&](LiveDialog& d) {
        d.form().setField(ImportForm::rgTipovi, QStringLiteral("1"));
        ui.fileAnswers << folder.file(QStringLiteral("a.csv"));
        d.press(kOtvori);
        QStringList lines;
        for (int i = 0; i < 6; ++i) lines << kColumns[i] + u'=' + importTargets()[i];
        d.form().setField(PairingFields::vlePolja, lines.join(u'\n'));
        d.press(kUpisi);
    };
    EXPECT_EQ(ArticlesImportBaze(app), Outcome::Failed);
    EXPECT_TRUE(tables.f_roba.isEmpty());
}

// The fixture is built with its tables closed. The import must refuse with one message and show no
// live dialog.
TEST(ImportBazeClosed, WithoutTheTablesNothingOpens) {
    CodeListFixture f(false);
    EXPECT_EQ(ArticlesImportBaze(f.app), Outcome::Failed);
    EXPECT_EQ(f.ui.messages, QStringList{QStringLiteral("Tabela artikala (f_roba.cds) nije otvorena: uvoz nije moguc.")});
    EXPECT_TRUE(f.ui.eventsOf(QStringLiteral("liveDialog")).isEmpty());
}

}  // namespace
}  // namespace kovra::test

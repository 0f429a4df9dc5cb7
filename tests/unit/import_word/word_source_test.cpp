/*
 * Tests the word-processor table reader. openWordSource reads a file by path and wordSourceOf
 * reads bytes in memory; each gives a source whose columns() come from the first table's header
 * and whose next() yields the remaining rows. FixtureSet runs an external Python script that
 * writes the fixture documents into a temporary folder, so each test first asserts that the script
 * succeeded. Other tests check the exact Error text raised for refused or damaged documents. They
 * also check that old .doc files need LibreOffice, using NoProgramsOnPath to hide every program on
 * PATH.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "import/word_document.h"
#include "import/word_source.h"
#include "shell/errors.h"
#include "support/temp_folder.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kovra {
namespace {

using Rows = QList<QStringList>;

// Calls next() until it returns false, collecting every row it fills in; the reader is consumed
// afterwards.
Rows allRows(SourceReader& r) {
    Rows rows;
    QStringList values;
    while (r.next(values)) rows << values;
    return rows;
}

// One set of fixtures written by one run of the fixture script.
class FixtureSet {
public:
    // Passes the script the set name, the output folder and the path of the docx maker script;
    // both script paths come from build-time macros. Output channels are merged so that log()
    // shows everything the script printed when ok() is false.
    explicit FixtureSet(const char* set) {
        QProcess python;
        python.setProcessChannelMode(QProcess::MergedChannels);
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(KOVRA_WORD_FIXTURES), QString::fromLatin1(set), dir_.path(),
                      QStringLiteral(KOVRA_MAKE_DOCX)});
        // Success needs all three: finishing within two minutes, a normal exit rather than a
        // crash, and exit code 0. A timeout leaves ok_ false.
        ok_ = python.waitForFinished(120000) && python.exitStatus() == QProcess::NormalExit &&
              python.exitCode() == 0;
        log_ = QString::fromUtf8(python.readAll()).toStdString();
    }
    bool ok() const { return ok_; }
    const std::string& log() const { return log_; }
    QString path(const char* name) const { return dir_.file(QString::fromLatin1(name)); }
    QByteArray bytes(const char* name) const { return dir_.read(QString::fromLatin1(name)); }

private:
    // The folder is a member, so it exists before the script starts and lives as long as the set,
    // which keeps path() and bytes() valid.
    test::TempFolder dir_;
    bool ok_ = false;
    std::string log_;
};

// The text of the Error opening the file raises, or "" when it opens.
QString errorOpening(const QString& path) {
    try {
        openWordSource(path);
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

// Works like errorOpening, but for bytes in memory through wordSourceOf.
QString errorReading(const QByteArray& bytes) {
    try {
        wordSourceOf(bytes);
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

TEST(WordSource, DocxFirstBodyTableRowByRow) {
    const FixtureSet f("docx");
    ASSERT_TRUE(f.ok()) << f.log();

    // A paragraph before it, a nested table in a cell, two merged cells, a
    // cell of two paragraphs, a tab and a line break; a second table after it.
    const auto articles = openWordSource(f.path("articles.docx"));
    EXPECT_EQ(articles->columns(),
              (QStringList{"Šifra", "Naziv", "Bar kod", "Grupa", "Porez", "Cijena", "Jed. mjere"}));
    // rowCount() is the number of rows still to come: 3 here, and 0 once allRows has read them
    // all.
    EXPECT_EQ(articles->rowCount(), 3);
    EXPECT_EQ(allRows(*articles),
              (Rows{{"1", "Čokolada 100 g", "3870000000017", "1", "2", "2,50", "kom u kutiji"},
                    {"2", "Šećer", "387-000-0000-024", "Akcija", "", "1,80", "kg"},
                    {"3", "Đuveč sa rižom", "", "1", "0", "12,5", "a b c"}}));
    EXPECT_EQ(articles->rowCount(), 0);

    // What the file is comes from its content, not its name.
    test::TempFolder renamed;
    renamed.write(QStringLiteral("articles.odt"), f.bytes("articles.docx"));
    // Three rows show that the renamed file is still read as .docx even though its name ends in
    // .odt.
    EXPECT_EQ(allRows(*openWordSource(renamed.file(QStringLiteral("articles.odt")))).size(), 3);

    // Another namespace prefix, a row inside a content control, a row that
    // skips its first grid column, a blank-only run, tab stops in paragraph
    // properties, and a table in a text box before the body's table.
    const auto handMade = openWordSource(f.path("hand_made.docx"));
    EXPECT_EQ(handMade->columns(),
              (QStringList{"Sifra", "Naziv", "Bar kod", "Grupa", "Porez", "Cijena"}));
    EXPECT_EQ(allRows(*handMade), (Rows{{"7", "Kafa & mlijeko", "0", "1", "2", "3,10"},
                                        {"", "Čaj", "0", "1", "2", "1,00"}}));

    // What the benchmark's writer makes.
    const auto bench = openWordSource(f.path("bench.docx"));
    EXPECT_EQ(bench->columns(),
              (QStringList{"SIFRA", "NAZIV", "BAR KOD", "GRUPA", "POREZ", "CIJENA", "JED. MJERE"}));
    EXPECT_EQ(bench->rowCount(), 30);
    const Rows rows = allRows(*bench);
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows.first(),
              (QStringList{"1", "Mlijeko 2,8% 1", "3870000000001", "2", "1", "2,01", "kom"}));
    EXPECT_EQ(rows.last(),
              (QStringList{"30", "Čokolada 30", "3870000000030", "4", "0", "31,30", "kom"}));
}

TEST(WordSource, OdtFirstTableWithRepeatsSpansAndHeaderRows) {
    const FixtureSet f("odt");
    ASSERT_TRUE(f.ok()) << f.log();

    const auto grid = openWordSource(f.path("grid.odt"));
    EXPECT_EQ(grid->columns(), (QStringList{"Šifra", "Naziv", "Bar kod", "Grupa", "Porez", "Cijena",
                                            "Jed.  mjere"}));
    EXPECT_EQ(grid->rowCount(), 6);
    // The first row comes out twice, and the row for "Voda" has every remaining cell empty.
    EXPECT_EQ(allRows(*grid), (Rows{{"1", "Čaj zeleni", "0", "1", "1", "1,50", "kom"},
                                    {"1", "Čaj zeleni", "0", "1", "1", "1,50", "kom"},
                                    {"3", "Kafa mljevena", "", "2", "2", "4,20", "kutija od 100 g"},
                                    {"4", "Sok od jabuke", "0", "1", "2", "2,00", "l pet"},
                                    {"5", "Voda", "", "", "", "", ""},
                                    {"6", "Sir", "0", "1", "2", "9,90", "kg"}}));

    // A cell repeated a billion times stops at the 10000th column.
    const auto huge = openWordSource(f.path("huge_columns.odt"));
    QStringList names{"A", "B", "C", "D", "E", "F"};
    QStringList values{"1", "2", "3", "4", "5", "6"};
    // Pads the names with empty strings and the values with "x" up to exactly 10000 columns, the
    // point where the fixture's repeated cell is cut off.
    while (names.size() < 10000) {
        names << QString();
        values << QStringLiteral("x");
    }
    EXPECT_EQ(huge->columns(), names);
    EXPECT_EQ(allRows(*huge), Rows{values});

    // A million rows in all is still a table; a billion is refused before
    // anything is made of them.
    const auto atLimit = openWordSource(f.path("rows_at_limit.odt"));
    // 999999 data rows plus the header row make the million rows the comment above speaks of.
    EXPECT_EQ(atLimit->rowCount(), 999999);
    qint64 read = 0;
    QStringList row;
    bool same = true;
    // Rows are compared as they arrive instead of being gathered with allRows, so nearly a million
    // lists are never held at once.
    while (atLimit->next(row)) {
        ++read;
        same = same && row == QStringList{"A", "B", "C", "D", "E", "F"};
    }
    EXPECT_EQ(read, 999999);
    EXPECT_TRUE(same);
    EXPECT_EQ(errorOpening(f.path("rows_past_limit.odt")),
              QStringLiteral("Tabela dokumenta je prevelika!"));
}

TEST(WordSource, TooSmallOrMissingTableIsRefused) {
    const FixtureSet f("small");
    ASSERT_TRUE(f.ok()) << f.log();
    // Each of these is refused with the same text: five columns where six pass elsewhere, only a
    // header row, no table, a table only in a text box, or only repeated header rows.
    for (const char* name : {"five_columns.docx", "one_row.docx", "no_table.docx",
                             "text_box_only.docx", "five_columns.odt", "header_repeated_only.odt"})
        EXPECT_EQ(errorOpening(f.path(name)), QStringLiteral("Neispravan broj redova ili kolona!"))
            << name;
}

TEST(WordSource, DamagedDocumentsRaiseTheirOwnText) {
    const FixtureSet f("damaged");
    ASSERT_TRUE(f.ok()) << f.log();
    const QByteArray base = f.bytes("base.docx");
    // The undamaged base must read its three rows, so each failure below comes from the damage
    // alone.
    ASSERT_EQ(allRows(*wordSourceOf(base)).size(), 3);

    // Scrambled bytes in the middle of the compressed document.
    QByteArray scrambled = base;
    // Starts 60 bytes past the first place the member's name appears, so the 16 flipped bytes fall
    // after the name rather than on it.
    const qsizetype data = scrambled.indexOf("word/document.xml") + 60;
    // XOR with 0x5A changes every one of the 16 bytes, so none of them keeps its value.
    for (qsizetype i = data; i < data + 16; ++i) scrambled[i] = char(scrambled[i] ^ 0x5A);

    const QString notWord = QStringLiteral("Fajl nije Word dokument (.docx, .odt ili .doc)!");
    const QString tooBig =
        QStringLiteral("Dokument je prevelik (word/document.xml vise od 256 MB)!");
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"empty file", QByteArray(), notWord},
        {"text file", "SIFRA;NAZIV\r\n1;Hljeb\r\n", notWord},
        {"zip of something else", f.bytes("not_word.zip"), notWord},
        {"cut in half", base.left(base.size() / 2),
         QStringLiteral("Dokument je ostecen (zip): Not a zip archive")},
        {"unclosed XML", f.bytes("broken_xml.docx"),
         QStringLiteral(
             "Dokument je ostecen (word/document.xml, bajt 106): Start-end tags mismatch")},
        {"zip bomb", f.bytes("bomb.docx"), tooBig},
        // The sizes in the headers claim 1000 bytes: only the bounded read stops it.
        {"zip bomb with false sizes", f.bytes("lying_bomb.docx"), tooBig},
    };
    // Each case must raise exactly its text; the `what` label names the failing case.
    for (const auto& c : cases) EXPECT_EQ(errorReading(c.bytes), c.error) << c.what;
    // What the inflater says of scrambled data is zlib's own word.
    EXPECT_TRUE(errorReading(scrambled).startsWith(
        QStringLiteral("Dokument je ostecen (word/document.xml): ")))
        << errorReading(scrambled).toStdString();
}

// Keeps PATH pointing at an empty folder while it lives.
class NoProgramsOnPath {
public:
    // empty_ is declared before saved_, so the folder exists before PATH is pointed at it. The
    // destructor puts the saved PATH back, so later tests still find programs.
    NoProgramsOnPath() : saved_(qgetenv("PATH")) { qputenv("PATH", empty_.path().toLocal8Bit()); }
    ~NoProgramsOnPath() { qputenv("PATH", saved_); }

private:
    test::TempFolder empty_;
    QByteArray saved_;
};

TEST(WordSource, OldDocWithoutLibreOfficeSaysWhatIsNeeded) {
    test::TempFolder dir;
    // The eight-byte compound-file signature followed by zeros is enough for the content to be
    // taken as an old .doc.
    const QByteArray compoundFile =
        QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    dir.write(QStringLiteral("cjenovnik.doc"), compoundFile);
    dir.write(QStringLiteral("pogresno_ime.docx"), compoundFile);
    const NoProgramsOnPath noPrograms;
    // The copy named .docx gets the same answer, since the type is judged by content and not by
    // name.
    for (const char* name : {"cjenovnik.doc", "pogresno_ime.docx"})
        EXPECT_EQ(errorOpening(dir.file(QString::fromLatin1(name))),
                  QStringLiteral("Za citanje .doc dokumenta potreban je LibreOffice (soffice); "
                                 "snimite dokument kao .docx ili .odt."))
            << name;
}

TEST(WordSource, OldDocIsReadThroughLibreOfficeWhereInstalled) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    test::TempFolder dir;
    QProcess make;
    // First makes a .docx with the docx maker script. soffice then converts it to .doc, with its
    // user profile inside the temporary folder.
    make.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(KOVRA_MAKE_DOCX), QStringLiteral("4"),
                dir.file(QStringLiteral("cjenovnik.docx"))});
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0);
    QProcess convert;
    convert.start(
        office,
        {QStringLiteral("--headless"),
         QStringLiteral("-env:UserInstallation=file://") + dir.file(QStringLiteral("profile")),
         QStringLiteral("--convert-to"), QStringLiteral("doc"), QStringLiteral("--outdir"),
         dir.file(QStringLiteral("doc")), dir.file(QStringLiteral("cjenovnik.docx"))});
    ASSERT_TRUE(convert.waitForFinished(120000) && convert.exitCode() == 0);
    const auto fromDoc = openWordSource(dir.file(QStringLiteral("doc/cjenovnik.doc")));
    const auto fromDocx = openWordSource(dir.file(QStringLiteral("cjenovnik.docx")));
    // The .doc and the .docx it was made from must give the same columns and the same rows.
    EXPECT_EQ(fromDoc->columns(), fromDocx->columns());
    EXPECT_EQ(allRows(*fromDoc), allRows(*fromDocx));
}

}  // namespace
}  // namespace kovra

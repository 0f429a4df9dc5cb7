// The workbook readers on real files: the same sheets written as .xls (xlwt)
// and .xlsx (openpyxl) must read alike, cell for cell.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "import/sheet_source.h"
#include "shell/errors.h"
#include "support/sheet_files.h"
#include "support/source_rows.h"

namespace kovra {
namespace {

using test::allRows;

// Returns an empty array when the file cannot be opened. The damaged-file cases take prefixes of
// good workbooks through it.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One workbook, both kinds, written once for the whole suite.
class SheetSource : public ::testing::TestWithParam<const char*> {
public:
    // The same JSON description is written once to both file kinds, and each parameter picks one
    // of them, so every parameterised test runs against .xls and .xlsx alike.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        // Null cells, an empty row and a date object test gaps and typed values. The header's
        // blank third cell and its padded, line-broken "Jed. mjere" test header cleanup.
        test::writeWorkbooks(R"({"sheets": [
            {"name": "Roba", "rows": [
                ["SIFRA", "NAZIV", null, "CIJENA", " Jed.\nmjere ", "DATUM"],
                [18, "Čokolada šećer", "3871234567890", 12.5, "kom", {"date": "2024-03-01"}],
                [77.0, "Ćevapi", null, 1230000000000, "0,1", null],
                [],
                [19, "  razmak  ", 5, 0.1, null, null],
                [-3.25, null, null, null, null, "zadnja"]]},
            {"name": "Pomaknuto", "rows": [[], [], [null, "A", "B"], [null, 1, "x"]]},
            {"name": "Logika", "rows": [["L"], [true], [false]]},
            {"name": "Prazna", "rows": []}]})",
                             {path(".xls"), path(".xlsx")});
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Static, so SetUpTestSuite can name the files before any test object exists.
    static QString path(const char* extension) { return dir->filePath(QStringLiteral("knjiga") + QLatin1StringView(extension)); }
    QString workbook() const { return path(GetParam()); }
    // Picks the expected rows where the two kinds differ.
    bool isXlsx() const { return QLatin1StringView(GetParam()) == QLatin1StringView(".xlsx"); }

    static QTemporaryDir* dir;
};
// The static member needs this definition outside the class because it is not declared inline.
QTemporaryDir* SheetSource::dir = nullptr;

TEST_P(SheetSource, ColumnsAndRowsOfTheUsedRange) {
    const auto r = openSheetSource(workbook(), "Roba");
    // The blank header cell is named by its column; the header's line break
    // and surrounding blanks go.
    EXPECT_EQ(r->columns(), (QStringList{"SIFRA", "NAZIV", "F3", "CIJENA", "Jed. mjere", "DATUM"}));
    // Five rows below the header, the empty one included; the count drops to 0 once allRows has
    // drained them.
    EXPECT_EQ(r->rowCount(), 5);
    // Numbers print shortest (77.0 as "77", 1230000000000 without an exponent), and data text
    // keeps its own blanks, unlike the header. The number 5 in a text column reads "5", and the
    // empty fourth row stays as six empty cells because the range runs to the last used row.
    EXPECT_EQ(allRows(*r), (QList<QStringList>{{"18", "Čokolada šećer", "3871234567890", "12.5", "kom", "2024-03-01"},
                                               {"77", "Ćevapi", "", "1230000000000", "0,1", ""},
                                               {"", "", "", "", "", ""},
                                               {"19", "  razmak  ", "5", "0.1", "", ""},
                                               {"-3.25", "", "", "", "", "zadnja"}}));
    EXPECT_EQ(r->rowCount(), 0);
}

TEST_P(SheetSource, TheRangeStartsAtItsFirstUsedCellAndAnEmptySheetHasNothing) {
    // Pomaknuto's first two rows and its column A are empty, so the header is the row holding A
    // and B, with one data row after it. A sheet with no rows gives neither columns nor rows.
    const auto moved = openSheetSource(workbook(), "Pomaknuto");
    EXPECT_EQ(moved->columns(), (QStringList{"A", "B"}));
    EXPECT_EQ(allRows(*moved), (QList<QStringList>{{"1", "x"}}));
    const auto empty = openSheetSource(workbook(), "Prazna");
    EXPECT_EQ(empty->columns(), QStringList());
    EXPECT_EQ(allRows(*empty), QList<QStringList>());
}

TEST_P(SheetSource, BooleansAsTheWorkbookKindKeepsThem) {
    // An .xls stores a boolean as a number cell that FreeXL reads as 1 or 0.
    const auto r = openSheetSource(workbook(), "Logika");
    EXPECT_EQ(allRows(*r), isXlsx() ? (QList<QStringList>{{"True"}, {"False"}}) : (QList<QStringList>{{"1"}, {"0"}}));
}

// Names come in workbook order and are matched without regard to case. The message for a missing
// sheet lists the sheets there are.
TEST_P(SheetSource, SheetsByNameWithoutRegardToCase) {
    EXPECT_EQ(sheetNames(workbook()), (QStringList{"Roba", "Pomaknuto", "Logika", "Prazna"}));
    EXPECT_EQ(openSheetSource(workbook(), "rOBA")->columns().value(0), "SIFRA");
    try {
        openSheetSource(workbook(), "Nema");
        FAIL() << "a missing sheet must raise";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "The workbook has no sheet named \"Nema\" (its sheets: Roba, Pomaknuto, Logika, Prazna).");
    }
}

// Drops the extension's leading dot, which a test name may not contain, leaving the suffixes xls
// and xlsx.
INSTANTIATE_TEST_SUITE_P(BothKinds, SheetSource, ::testing::Values(".xls", ".xlsx"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A workbook as Excel itself writes one, not as openpyxl does: shared
// strings with rich-text runs and phonetic hints, parts reached through
// relative and absolute relationship targets, a namespace prefix, cells and
// rows without their reference, escaped control characters, formula and
// error results, the 1904 date system and date, time and date-time formats.
TEST(SheetSourceParts, AWorkbookWrittenTheWayExcelWritesIt) {
    // The workbook is built part by part: a "parts" object keyed by archive path, with each part's
    // XML as its value, is handed to writeWorkbooks.
    QTemporaryDir dir;
    const QString path = dir.filePath("excel.xlsx");
    const QString main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QString rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QJsonObject parts;
    parts["[Content_Types].xml"] = R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
    // The package's root relationship points at the workbook through an absolute target.
    parts["_rels/.rels"] = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                           "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>";
    // Elements carry an x: prefix, so they must be matched by namespace rather than by their
    // literal names. date1904 shifts every date serial by the gap between the two epochs. The
    // sheets are listed Prva then Cijene, an order that differs from their relationship ids.
    parts["xl/workbook.xml"] = "<x:workbook xmlns:x=\"" + main + "\" xmlns:r=\"" + rel + "\"><x:workbookPr date1904=\"1\"/>"
                               "<x:sheets><x:sheet name=\"Prva\" sheetId=\"1\" r:id=\"rId7\"/>"
                               "<x:sheet name=\"Cijene\" sheetId=\"2\" r:id=\"rId3\"/></x:sheets></x:workbook>";
    // cijene.xml is reached through a relative target whose .. step is resolved against xl/, and
    // prva.xml through an absolute one. The shared strings and styles sit under names the reader
    // can only learn from these relationships.
    parts["xl/_rels/workbook.xml.rels"] =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        "<Relationship Id=\"rId3\" Type=\"" + rel + "/worksheet\" Target=\"sheets/../worksheets/cijene.xml\"/>"
        "<Relationship Id=\"rId7\" Type=\"" + rel + "/worksheet\" Target=\"/xl/worksheets/prva.xml\"/>"
        "<Relationship Id=\"rId8\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>";
    // String 1 is joined from two runs into "NAZIV", and its phonetic run adds nothing. In string
    // 2, _x000D_ becomes a carriage return, while _x005F_ escapes the underscore, so the second
    // sequence stays literal text.
    parts["xl/strings.xml"] = "<sst xmlns=\"" + main + "\"><si><t>SIFRA</t></si>"
                              "<si><r><t>NA</t></r><r><rPr><b/></rPr><t>ZIV</t></r><rPh sb=\"0\" eb=\"1\"><t>xx</t></rPh></si>"
                              "<si><t xml:space=\"preserve\">x_x000D_y _x005F_x000D_ </t></si></sst>";
    // A cell's s attribute indexes cellXfs. Style 1 is built-in format 14, a date; style 2 is
    // "[h]:mm", a time, so 0.5 reads "12:00:00". Style 3 is built-in 22, date and time, so
    // 45352.75 gains 18:00; style 4 has its d inside quotes, literal text, so 2.5 stays a number.
    parts["xl/styles.xml"] = "<styleSheet xmlns=\"" + main + "\"><numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"[h]:mm\"/>"
                             "<numFmt numFmtId=\"171\" formatCode=\"&quot;d&quot;0.00\"/></numFmts>"
                             "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/><xf numFmtId=\"22\"/>"
                             "<xf numFmtId=\"171\"/></cellXfs></styleSheet>";
    parts["xl/worksheets/prva.xml"] = "<worksheet xmlns=\"" + main + "\"><sheetData/></worksheet>";
    // Cells and rows without r take the next position: the third and fourth header cells land in C
    // and D, and the second row follows the first. Row 4 skips row 3, which comes back empty. A
    // formula gives its cached value and an error cell its text; E1 has no value, so its header
    // becomes F5, and 1.5E3 reads "1500".
    parts["xl/worksheets/cijene.xml"] =
        "<x:worksheet xmlns:x=\"" + main + "\"><x:sheetData>"
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B1\" t=\"s\"><x:v>1</x:v></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t>DATUM</x:t></x:is></x:c><x:c t=\"str\"><x:f>1+1</x:f><x:v>FORMULA</x:v></x:c>"
        "<x:c r=\"E1\" t=\"s\"/></x:row>"
        "<x:row><x:c r=\"A2\"><x:v>18</x:v></x:c><x:c r=\"B2\" t=\"s\"><x:v>2</x:v></x:c>"
        "<x:c r=\"C2\" s=\"1\"><x:v>45352</x:v></x:c><x:c r=\"D2\" t=\"e\"><x:v>#DIV/0!</x:v></x:c>"
        "<x:c r=\"E2\" s=\"4\"><x:v>2.5</x:v></x:c></x:row>"
        "<x:row r=\"4\"><x:c r=\"A4\" t=\"b\"><x:v>1</x:v></x:c><x:c r=\"B4\" s=\"2\"><x:v>0.5</x:v></x:c>"
        "<x:c r=\"C4\" s=\"3\"><x:v>45352.75</x:v></x:c><x:c r=\"D4\"><x:v>1.5E3</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>";
    test::writeWorkbooks(QJsonDocument(QJsonObject{{"parts", parts}}).toJson(), {path});

    // Sheets keep the workbook's order, are matched case-insensitively below, and one with an
    // empty sheetData gives no columns.
    EXPECT_EQ(sheetNames(path), (QStringList{"Prva", "Cijene"}));
    const auto r = openSheetSource(path, "cijene");
    EXPECT_EQ(r->columns(), (QStringList{"SIFRA", "NAZIV", "DATUM", "FORMULA", "F5"}));
    EXPECT_EQ(allRows(*r), (QList<QStringList>{{"18", "x\ry _x000D_ ", "2028-03-02", "#DIV/0!", "2.5"},
                                               {"", "", "", "", ""},
                                               {"True", "12:00:00", "2028-03-02 18:00:00", "1500", ""}}));
    EXPECT_EQ(openSheetSource(path, "Prva")->columns(), QStringList());
}

// Files that are no workbook, or a damaged one, raise Error with a text and
// never crash or hang; a name's extension proves nothing.
TEST(SheetSourceDamage, DamagedOrForeignFilesRaise) {
    QTemporaryDir dir;
    const QString xls = dir.filePath("ok.xls"), xlsx = dir.filePath("ok.xlsx");
    // Good workbooks of both kinds are written first so that their prefixes can serve as cut
    // files.
    test::writeWorkbooks(R"({"sheets": [{"name": "Roba", "rows": [["A"], [1]]}]})", {xls, xlsx});
    // The header.xls case is eight fixed leading bytes padded with 504 more, 512 in all, and must
    // be reported as a bad .xls file rather than read on.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* text;  // a part of the error text
    } cases[] = {
        {"text.xlsx", "SIFRA;NAZIV\r\n1;Hljeb\r\n", "is not an Excel workbook"},
        {"empty.xls", "", "is not an Excel workbook"},
        {"cut.xlsx", fileBytes(xlsx).left(300), "not a readable zip archive"},
        {"cut.xls", fileBytes(xls).left(1024), ".xls file"},
        {"header.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\xFF'), ".xls file"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Each damaged file is read through openSheetSource and then through sheetNames, and each
        // path must raise an error containing the same text.
        for (int names = 0; names < 2; ++names) {
            try {
                if (names) sheetNames(path);
                else openSheetSource(path, "Roba");
                // ADD_FAILURE, so the remaining cases and the other reading path still run.
                ADD_FAILURE() << c.name << " read without error";
            } catch (const Error& e) {
                EXPECT_TRUE(e.text().contains(c.text)) << c.name << ": " << e.text().toStdString();
            }
        }
    }
    // A path with no file behind it raises Error as well.
    EXPECT_THROW(openSheetSource(dir.filePath("none.xlsx"), "Roba"), Error);
    // A limit on what one entry may inflate to: the guard against an archive
    // that unpacks to gigabytes.
    try {
        // The third argument caps how many bytes one archive entry may inflate to. The same bytes
        // read under the default cap at the end, so this failure comes from the 200-byte limit
        // alone.
        xlsxSheetSourceOf(fileBytes(xlsx), "Roba", 200);
        ADD_FAILURE() << "the entry limit was not applied";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("larger than 200 bytes")) << e.text().toStdString();
    }
    EXPECT_EQ(xlsxSheetSourceOf(fileBytes(xlsx), "Roba")->columns(), QStringList{"A"});
}

}  // namespace
}  // namespace kovra

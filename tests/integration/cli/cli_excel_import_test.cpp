// The leveling tab's Excel import as a script runs it: kovra-cli plays the
// dialog from its answers. The same rows as .xls and as .xlsx, each imported
// in a program folder of its own, must leave the same leveling file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "integration/cli/cli_run.h"
#include "support/sheet_files.h"
#include "tables/columns.h"
#include "tables/table_file.h"

namespace kovra::test {
namespace {

// Every line of the leveling file, every column, in key order.
QStringList levelingFile(const Home& h) {
    const TableDef& def = nivelacijaDef();
    QStringList out;
    for (const Row& r : loadTableFile(def, h.folder.file(QStringLiteral("f_nivelacija.cds")))) {
        QStringList cells;
        for (qsizetype i = 0; i < def.fields.size(); ++i)
            cells << (def.fields[i].type == FieldType::String ? r[size_t(i)].str : QString::number(r[size_t(i)].num, 'g', 17));
        out << cells.join(u'|');
    }
    return out;
}

// Builds the kovra-cli arguments: the batch number 7, the opening form step, the workbook path and
// the sheet name, six pairings of a sheet column to a leveling field, then Upisi. Each answer gets
// its own --answer, and the run command comes last.
QStringList importAnswers(const QString& workbook) {
    QStringList answers{QStringLiteral("7"), QStringLiteral(R"({"cbSema": "0", "press": "Otvori"})"), workbook,
                        QStringLiteral("roba")};
    const QStringList sources{QStringLiteral("SIFRA"), QStringLiteral("NAZIV"), QStringLiteral("BARKOD"),
                              QStringLiteral("GRUPA"), QStringLiteral("POREZ"), QStringLiteral("CIJENA")};
    const QStringList targets{f_nivelacija::F_SIFRA_ROBE, f_nivelacija::F_NAZIV_ROBE, f_nivelacija::F_BAR_CODE,
                              f_nivelacija::F_SIFRA_GRUPA, f_nivelacija::F_SIFRA_POR_STOPE, f_nivelacija::F_CIJENA_ROBE};
    // sources[i] pairs with targets[i], so both lists must keep the same length and order.
    for (int i = 0; i < 6; ++i)
        answers << QStringLiteral(R"({"lbIzvorSel": "%1", "lbCiljSel": "%2", "press": "Dodaj"})").arg(sources[i], targets[i]);
    answers << QStringLiteral(R"({"press": "Upisi"})");
    QStringList args;
    for (const QString& a : answers) args << QStringLiteral("--answer") << a;
    return args << QStringLiteral("run") << QStringLiteral("Nivelacija/Ucitaj iz Excel-a");
}

TEST(ExcelImportCli, AnXlsAndAnXlsxOfTheSameRowsLeaveTheSameLevelingLines) {
    QTemporaryDir books;
    const QString xls = books.filePath(QStringLiteral("cjenik.xls")), xlsx = books.filePath(QStringLiteral("cjenik.xlsx"));
    // Row 2 has a null bar code and a price given as text with a decimal comma. An empty row comes
    // before row 301, which the expected lines leave out.
    writeWorkbooks(R"({"sheets": [{"name": "Roba", "rows": [
        ["SIFRA", "NAZIV", "BARKOD", "GRUPA", "POREZ", "CIJENA"],
        [1, "Hljeb bijeli", "3870000000017", 1, 1, 0.9],
        [2, "Čokolada 100g", null, 1, 0, "2,45"],
        [12, "Šećer", 3870000000123, 4, 0, 1.89],
        [300, "Mlijeko 2,8%", "0", 3, 1, 1.25],
        [],
        [301, "Ne ulazi", "0", 3, 1, 9]]}]})",
                   {xls, xlsx});

    // Each workbook gets a fresh Home, so the second import cannot see the first one's leveling
    // file.
    QList<QStringList> files;
    for (const QString& workbook : {xls, xlsx}) {
        Home h;
        h.startDevice("vnt");
        const CliRun r = h.run(importAnswers(workbook));
        EXPECT_EQ(r.exitCode, 0) << workbook.toStdString() << "\n"
                                 << r.lines.join(u'\n').toStdString() << r.errors.toStdString();
        files << levelingFile(h);
    }
    EXPECT_EQ(files[0], files[1]);
    // Register 1 (FID_RACUNA), batch 7; a blank bar code reads as "0".
    EXPECT_EQ(files[1], (QStringList{QStringLiteral("1|7|1|3870000000017|Hljeb bijeli|1|1|0.90000000000000002|0"),
                                     QStringLiteral("1|7|2|0|Čokolada 100g|1|0|2.4500000000000002|0"),
                                     QStringLiteral("1|7|12|3870000000123|Šećer|4|0|1.8899999999999999|0"),
                                     QStringLiteral("1|7|300|0|Mlijeko 2,8%|3|1|1.25|0")}));
}

}  // namespace
}  // namespace kovra::test

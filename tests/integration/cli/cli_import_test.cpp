// "Robe - Atrikli/Import Baze" as a script runs it: kovra-cli plays the
// import dialog from its answers over a real text file, and the articles
// are in f_roba.cds when it ends.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "integration/cli/cli_run.h"
#include "tables/columns.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace kovra::test {
namespace {

// The file has a header row, tab-separated columns, CRLF line ends and decimal commas. Its rows
// cover a bar code with a dash, an empty bar code and a whole-number price.
TEST(CliImport, ATextFileBecomesArticlesThroughTheDialogsSteps) {
    Home h;
    h.startDevice("vnt");
    h.folder.write(QStringLiteral("artikli.txt"), "SIFRA\tNAZIV\tBARKOD\tGRUPA\tPS\tCIJENA\r\n"
                                                  "101\tHljeb\t3871-234\t1\t2\t1,20\r\n"
                                                  "102\tMlijeko\t\t1\t2\t2,35\r\n"
                                                  "103\tSecer\t3871236\t2\t1\t3\r\n"
                                                  "104\tKafa\t3871237\t2\t1\t12,5\r\n"
                                                  "105\tVoda\t3871238\t3\t0\t0,8\r\n");
    // Two form fields, rgTipovi 0 and cbBCSpec 1, are passed along with the file's path.
    const QStringList args = articleImportArgs(
        {{QStringLiteral("rgTipovi"), QStringLiteral("0")}, {QStringLiteral("cbBCSpec"), QStringLiteral("1")}},
        h.folder.file(QStringLiteral("artikli.txt")));

    const CliRun r = h.run(args);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();

    const TableDef& def = robaDef();
    QStringList rows;
    for (const Row& row : loadTableFile(def, h.folder.file(QStringLiteral("f_roba.cds")))) {
        QStringList cells;
        for (const QString& f : {f_roba::F_SIFRA_ROBE, f_roba::F_NAZIV_ROBE, f_roba::F_BAR_CODE, f_roba::F_CIJENA_ROBE,
                                 f_roba::F_NW})
            cells << (def.fields[def.fieldIndex(f)].type == FieldType::String
                          ? row[size_t(def.fieldIndex(f))].str
                          : QString::number(row[size_t(def.fieldIndex(f))].num, 'g', 15));
        rows << cells.join(u'|');
    }
    // Traced from the file: 3871-234 comes back as 3871234, the empty bar code of 102 as 0, and
    // 1,20 as 1.2. F_NW is 1 on every row.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("101|Hljeb|3871234|1.2|1"), QStringLiteral("102|Mlijeko|0|2.35|1"),
                                 QStringLiteral("103|Secer|3871236|3|1"), QStringLiteral("104|Kafa|3871237|12.5|1"),
                                 QStringLiteral("105|Voda|3871238|0.8|1")}));
}

// The sample database's Products table, paired as a shop would pair it.
TEST(CliImport, AnAccessTableBecomesArticlesWithTheirPricesAndDigitOnlyBarCodes) {
    Home h;
    // No device is started. The answers choose rgTipovi 4 and press Otvori, then give the
    // KOVRA_NWIND database path, an empty password and the Products table.
    QStringList args{QStringLiteral("--answer"),
                     step({{QStringLiteral("rgTipovi"), QStringLiteral("4")},
                           {QStringLiteral("press"), QStringLiteral("Otvori")}}),
                     QStringLiteral("--answer"), QStringLiteral(KOVRA_NWIND),
                     QStringLiteral("--answer"), QString(),  // no database password
                     QStringLiteral("--answer"), QStringLiteral("Products")};
    const QList<QPair<QString, QString>> pairs{{QStringLiteral("ProductID"), f_roba::F_SIFRA_ROBE},
                                               {QStringLiteral("ProductName"), f_roba::F_NAZIV_ROBE},
                                               {QStringLiteral("QuantityPerUnit"), f_roba::F_BAR_CODE},
                                               {QStringLiteral("CategoryID"), f_roba::F_SIFRA_GRUPA},
                                               {QStringLiteral("SupplierID"), f_roba::F_SIFRA_POR_STOPE},
                                               {QStringLiteral("UnitPrice"), f_roba::F_CIJENA_ROBE}};
    // Each pair becomes one Dodaj step that links a source column to an article field, in the
    // order listed.
    for (const auto& [source, target] : pairs)
        args << QStringLiteral("--answer")
             << step({{QStringLiteral("lbIzvorSel"), source},
                      {QStringLiteral("lbCiljSel"), target},
                      {QStringLiteral("press"), QStringLiteral("Dodaj")}});
    // The last step turns on cbBCSpec before Upisi, the same option the text import sets.
    args << QStringLiteral("--answer")
         << step({{QStringLiteral("cbBCSpec"), QStringLiteral("1")}, {QStringLiteral("press"), QStringLiteral("Upisi")}})
         << QStringLiteral("run") << QStringLiteral("Robe - Atrikli/Import Baze");

    const CliRun r = h.run(args);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();

    const TableDef& def = robaDef();
    const auto at = [&](const Row& row, const QString& f) { return row[size_t(def.fieldIndex(f))]; };
    const std::vector<Row> rows = loadTableFile(def, h.folder.file(QStringLiteral("f_roba.cds")));
    // All 77 product rows end up in the table, and each has F_NW 1.
    ASSERT_EQ(rows.size(), 77u);
    for (const Row& row : rows) EXPECT_EQ(at(row, f_roba::F_NW).num, 1);
    // The first row must be ProductID 1, Chai, with its group, tax and price taken from the paired
    // columns.
    const Row& chai = rows.front();
    EXPECT_EQ(at(chai, f_roba::F_SIFRA_ROBE).num, 1);
    EXPECT_EQ(at(chai, f_roba::F_NAZIV_ROBE).str, QStringLiteral("Chai"));
    EXPECT_EQ(at(chai, f_roba::F_BAR_CODE).str, QStringLiteral("1020"));  // "10 boxes x 20 bags"
    EXPECT_EQ(at(chai, f_roba::F_SIFRA_GRUPA).num, 1);
    EXPECT_EQ(at(chai, f_roba::F_SIFRA_POR_STOPE).num, 1);
    // UnitPrice 18 arrives as the number 18.0 and is compared exactly.
    EXPECT_EQ(at(chai, f_roba::F_CIJENA_ROBE).num, 18.0);
}

}  // namespace
}  // namespace kovra::test

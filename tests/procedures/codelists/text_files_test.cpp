// The code lists through their fixed-width text files and the price list:
// real files in the test's program folder, the tables of the program, the
// dialogs answered by the scripted window.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "codelists/plu_file.h"
#include "codelists/text_export.h"
#include "codelists/text_import.h"
#include "shell/codepage.h"
#include "shell/settings_keys.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "unit/vnt_codelists/codelist_fixture.h"

namespace kovra::test {
namespace {

using Fill = std::function<void(Table&)>;

struct TextFiles : ::testing::Test, CodeListFixture {
    QString out = folder.file(QStringLiteral("out"));

    TextFiles() { QDir().mkpath(out); }

    void add(Table& t, const QString& keyField, double key, const Fill& fill) {
        storeRow(t, tables.registerNumberOf(t), keyField, key, fill);
        t.mergeChangeLog();
    }
    static void empty(Table& t) {
        for (t.first(); !t.isEmpty();) t.deleteRecord();
    }
    // The view as text, one line per row: every column but the register.
    static QStringList rows(Table& t) {
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i) {
            QStringList cells;
            const Row& r = t.rowAt(i);
            for (const FieldDef& f : t.def().fields) {
                if (f.name == columns::F_ID_KASE) continue;
                const Cell& c = r[size_t(t.fieldIndex(f.name))];
                cells << (f.type == FieldType::String ? c.str : QString::number(c.num, 'g', 15));
            }
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList fileLinesOf(const QString& name) const {
        QStringList lines = QString::fromLatin1(folder.read(QStringLiteral("out/") + name)).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
};

// Every table with national letters: export into a folder, empty the
// tables, import from the folder, and every column comes back, cut only
// where its file column is narrower than the table's.
TEST_F(TextFiles, EveryTableComesBackFromItsFileFieldByField) {
    const QString longName = QStringLiteral("Kupac Čađević i sinovi iz Šibenika Žutog");  // 40 characters
    ASSERT_EQ(longName.size(), 40);
    add(tables.f_kupci, f_kupci::F_SIFRA_KUPCA, 7, [&](Table& t) {
        t.setString(f_kupci::F_NAZIV_KUPCA, longName);
        t.setString(f_kupci::F_ADR_A_KUPCA, QStringLiteral("Ulica Đure Đakovića 5"));
        t.setString(f_kupci::F_ADR_B_KUPCA, QStringLiteral("71000 Sarajevo"));
        t.setString(f_kupci::F_ADR_C_KUPCA, QStringLiteral("BiH"));
        t.setString(f_kupci::F_IBO_KUPCA, QStringLiteral("4200000000001"));
    });
    add(tables.f_objekat, f_objekat::F_RBR, 1, [](Table& t) {
        t.setString(f_objekat::F_NAZIV_OBJEKTA, QStringLiteral("Prodavnica Šišmiš"));
        t.setString(f_objekat::F_TEL_BROJ, QStringLiteral("033/123-456"));
        t.setString(f_objekat::F_NAZIV_FIRME, QStringLiteral("Firma Ćevap d.o.o."));
        t.setString(f_objekat::F_ADRESA_FIRME, QStringLiteral("Žrtava fašizma 3"));
        t.setString(f_objekat::F_STAT_BROJ, QStringLiteral("4200000000002"));
    });
    const auto article = [&](int number, const QString& name, const QString& bar, int group, int tax, double price) {
        add(tables.f_roba, f_roba::F_SIFRA_ROBE, number, [&](Table& t) {
            t.setString(f_roba::F_NAZIV_ROBE, name);
            t.setString(f_roba::F_BAR_CODE, bar);
            t.setFloat(f_roba::F_SIFRA_GRUPA, group);
            t.setFloat(f_roba::F_SIFRA_POR_STOPE, tax);
            t.setFloat(f_roba::F_CIJENA_ROBE, price);
            t.setInteger(f_roba::F_NW, 0);
        });
    };
    article(5, QStringLiteral("Čokolada mliječna 100g"), QStringLiteral("3871234567890"), 2, 1, 2.35);
    article(11999, QStringLiteral("Šljive suhe đumbir"), QStringLiteral("0"), 10, 3, 1234567.89);
    add(tables.f_operateri, f_operateri::F_SIFRA_OPERATERA, 1, [](Table& t) {
        t.setString(f_operateri::F_NAZIV_OPERATERA, QStringLiteral("Đorđe Žarić"));
        t.setString(f_operateri::F_LOZINKA_OPERATERA, QStringLiteral("1234"));
    });
    add(tables.f_por_stope, f_por_stope::F_SIFRA_POR_STOPE, 1, [](Table& t) {
        t.setString(f_por_stope::F_NAZIV_POR_STOPE, QStringLiteral("Ž"));
        t.setString(f_por_stope::F_STOPA_POREZA, QStringLiteral("17.00"));
    });
    add(tables.f_grupe_roba, f_grupe_roba::F_SIFRA_GRUPA, 2, [](Table& t) {
        t.setString(f_grupe_roba::F_NAZIV_GRUPA, QStringLiteral("E-Hrana ćevapi"));
    });

    ui.fileAnswers << out;
    ASSERT_EQ(ExportAllTables(app), Outcome::Done) << ui.messages.join(u'|').toStdString();
    // The groups' file byte for byte: code page 1250, padded, CR LF.
    EXPECT_EQ(folder.read(QStringLiteral("out/F_GRUPEROBA.txt")), QByteArray("02E-Hrana \xE6" "evapi  \r\n"));
    // The customer's name cut to its 31 characters, in code page 1250.
    const QByteArray customers = folder.read(QStringLiteral("out/F_KUPCI.txt"));
    EXPECT_EQ(customers.size(), 149 + 2);
    EXPECT_EQ(customers.mid(5, 31), encodeCodePage(longName.left(31), CodePage::Cp1250));
    EXPECT_EQ(customers.mid(5, 31), QByteArray("Kupac \xC8" "a\xF0" "evi\xE6" " i sinovi iz \x8A" "iben"));

    for (Table* t : {&tables.f_kupci, &tables.f_objekat, &tables.f_roba, &tables.f_operateri, &tables.f_por_stope,
                     &tables.f_grupe_roba})
        empty(*t);
    ui.fileAnswers << out;
    ASSERT_EQ(ImportAllTables(app), Outcome::Done) << ui.messages.join(u'|').toStdString();

    EXPECT_EQ(rows(tables.f_kupci),
              QStringList{QStringLiteral("7|") + longName.left(31) +
                          QStringLiteral("|Ulica Đure Đakovića 5|71000 Sarajevo|BiH|4200000000001")});
    EXPECT_EQ(rows(tables.f_objekat),
              QStringList{QStringLiteral(
                  "1|Prodavnica Šišmiš|033/123-456|Firma Ćevap d.o.o.|Žrtava fašizma 3|4200000000002")});
    // Imported articles wait to be written to the device.
    EXPECT_EQ(rows(tables.f_roba), (QStringList{QStringLiteral("5|3871234567890|Čokolada mliječna 100g|2|1|2.35|0|1|"),
                                                QStringLiteral("11999|0|Šljive suhe đumbir|10|3|1234567.89|0|1|")}));
    EXPECT_EQ(rows(tables.f_operateri), QStringList{QStringLiteral("1|Đorđe Žarić|1234")});
    EXPECT_EQ(rows(tables.f_por_stope), QStringList{QStringLiteral("1|Ž|17.00")});
    EXPECT_EQ(rows(tables.f_grupe_roba), QStringList{QStringLiteral("2|E-Hrana ćevapi")});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(u'|').toStdString();
    const QString caption = QStringLiteral("Izaberi Direktorij gdje zelis da snimis sve");
    EXPECT_EQ(ui.eventsOf(QStringLiteral("chooseFolder")), (QStringList{caption, caption}));
}

// The import replaces the rates of the view; a rate the device leaves unset
// ("**.**", which the export writes as it stands) comes back as no rate.
TEST_F(TextFiles, TaxRatesReplaceTheViewAndSkipTheUnsetRate) {
    for (int i = 0; i < 4; ++i)
        add(tables.f_por_stope, f_por_stope::F_SIFRA_POR_STOPE, i, [&](Table& t) {
            t.setString(f_por_stope::F_NAZIV_POR_STOPE, QString(QChar(u'A' + i)));
            t.setString(f_por_stope::F_STOPA_POREZA, QStringLiteral("0%1.00").arg(i));
        });
    folder.write(QStringLiteral("out/F_PORESKE_STOPE.txt"),
                 "1E               17.00\r\n2J               **.**\r\n3K               7.5\r\n");
    ASSERT_TRUE(importTextTable(app, TextTable::TaxRates, folder.file(QStringLiteral("out/F_PORESKE_STOPE.txt"))));
    EXPECT_EQ(rows(tables.f_por_stope), (QStringList{QStringLiteral("1|E|17.00"), QStringLiteral("3|K|7.5")}));

    // The unset rate goes out as it stands and is skipped on the way back.
    add(tables.f_por_stope, f_por_stope::F_SIFRA_POR_STOPE, 2, [](Table& t) {
        t.setString(f_por_stope::F_NAZIV_POR_STOPE, QStringLiteral("J"));
        t.setString(f_por_stope::F_STOPA_POREZA, QStringLiteral("**.**"));
    });
    const QString file = folder.file(QStringLiteral("out/rates.txt"));
    ASSERT_TRUE(exportTextTable(app, TextTable::TaxRates, file));
    EXPECT_EQ(fileLinesOf(QStringLiteral("rates.txt")),
              (QStringList{QStringLiteral("1E               17.00"), QStringLiteral("2J               **.**"),
                           QStringLiteral("3K               07.50")}));
    ASSERT_TRUE(importTextTable(app, TextTable::TaxRates, file));
    EXPECT_EQ(rows(tables.f_por_stope), (QStringList{QStringLiteral("1|E|17.00"), QStringLiteral("3|K|07.50")}));
}

// A bad line ends the import of an appended table: the rows before it stay,
// no part of the bad one does. The article import shows the line's error and
// goes on.
TEST_F(TextFiles, ABadLineEndsTheAppendedTablesButNotTheArticles) {
    const QString groups = folder.file(QStringLiteral("out/groups.txt"));
    folder.write(QStringLiteral("out/groups.txt"), "01Pice\r\nx2Hrana\r\n03Ostalo\r\n");
    EXPECT_FALSE(importTextTable(app, TextTable::Groups, groups));
    EXPECT_EQ(rows(tables.f_grupe_roba), QStringList{QStringLiteral("1|Pice")});
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne mogu ocitati ") + groups +
                                       QStringLiteral("\r\n'x2' is not a valid floating point value")});
    // Importing the same file again meets the row it left: nothing is added.
    ui.messages.clear();
    EXPECT_FALSE(importTextTable(app, TextTable::Groups, groups));
    EXPECT_EQ(rows(tables.f_grupe_roba), QStringList{QStringLiteral("1|Pice")});
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Ne mogu ocitati ") + groups + QStringLiteral("\r\n")));

    ui.messages.clear();
    add(tables.f_roba, f_roba::F_SIFRA_ROBE, 3, [](Table& t) {
        t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Staro"));
        t.setString(f_roba::F_BAR_CODE, QStringLiteral("0"));
        t.setInteger(f_roba::F_NW, 0);
    });
    // Article 3 edited, a line with a bad price, article 4 appended; a short
    // line reads its missing columns as empty, and an empty number is bad.
    folder.write(QStringLiteral("out/F_ROBA.txt"),
                 "00003Novo                            0             0110000000001.50\r\n"
                 "00009Lose                            0             0110000000abc.00\r\n"
                 "00004Cetvrto                         123           0520000000010.00\r\n"
                 "00010Kratko\r\n");
    ASSERT_TRUE(importTextTable(app, TextTable::Articles, folder.file(QStringLiteral("out/F_ROBA.txt"))));
    EXPECT_EQ(rows(tables.f_roba), (QStringList{QStringLiteral("3|0|Novo|1|1|1.5|0|1|"),
                                                QStringLiteral("4|123|Cetvrto|5|2|10|0|1|")}));
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("'0000000abc.00' is not a valid floating point value"),
                                        QStringLiteral("'' is not a valid floating point value")}));
}

// A file that cannot be written names itself; "Export" stops there and
// writes none of the later files.
TEST_F(TextFiles, AFailedExportStopsTheExportOfAllTables) {
    QDir().mkpath(out + QStringLiteral("/F_KUPCI.txt"));  // a folder where the file should go
    ui.fileAnswers << out;
    EXPECT_EQ(ExportAllTables(app), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Ne mogu upisati ") + out + QStringLiteral("/F_KUPCI.txt\r\n")))
        << ui.messages[0].toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
}

TEST_F(TextFiles, SaveToFileOffersTheTabsNameAndWritesTheChosenFile) {
    add(tables.f_operateri, f_operateri::F_SIFRA_OPERATERA, 3, [](Table& t) {
        t.setString(f_operateri::F_NAZIV_OPERATERA, QStringLiteral("Ana"));
        t.setString(f_operateri::F_LOZINKA_OPERATERA, QStringLiteral("77"));
    });
    ui.fileAnswers << folder.file(QStringLiteral("out/ops.txt"));
    ASSERT_EQ(saveTableToFile(app, TextTable::Operators), Outcome::Done);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("saveFile")), QStringList{QStringLiteral("f_operateri.txt")});
    EXPECT_EQ(fileLinesOf(QStringLiteral("ops.txt")), QStringList{QStringLiteral("03Ana             77                  ")});
}

// With "SD" the articles travel as the tab-separated price list.
TEST_F(TextFiles, PriceListRoundTrip) {
    ASSERT_TRUE(settings.SettingWrite(keys::PLU_IMP_EXP_FORMAT, QStringLiteral("SD")));
    add(tables.f_roba, f_roba::F_SIFRA_ROBE, 7, [](Table& t) {
        t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Čaj od šipka i đumbira"));
        t.setString(f_roba::F_BAR_CODE, QStringLiteral("3870000000017"));
        t.setFloat(f_roba::F_SIFRA_GRUPA, 4);
        t.setFloat(f_roba::F_SIFRA_POR_STOPE, 2);
        t.setFloat(f_roba::F_CIJENA_ROBE, 1234.5);
        t.setInteger(f_roba::F_NW, 0);
    });
    add(tables.f_roba, f_roba::F_SIFRA_ROBE, 12, [](Table& t) {
        t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Hljeb"));
        t.setString(f_roba::F_BAR_CODE, QStringLiteral("0"));
        t.setFloat(f_roba::F_SIFRA_GRUPA, 1);
        t.setFloat(f_roba::F_CIJENA_ROBE, 0.8);
        t.setInteger(f_roba::F_NW, 0);
    });
    ui.fileAnswers << out;
    ASSERT_EQ(ExportPlu(app), Outcome::Done);
    const QString plu = QStringLiteral("CCCCC.PLU");
    EXPECT_EQ(folder.read(QStringLiteral("out/") + plu),
              QByteArray("0007\t\xC8" "aj od \x9Aipka i \xF0" "um\t1234,50\t2\t04\t3870000000017\t1\t999999,999\t0,000\t0,000\r\n"
                         "0012\tHljeb\t0,80\t0\t01\t0\t1\t999999,999\t0,000\t0,000\r\n"));

    empty(tables.f_roba);
    ui.fileAnswers << out;
    ASSERT_EQ(ImportPlu(app), Outcome::Done) << ui.messages.join(u'|').toStdString();
    const QStringList expected{QStringLiteral("7|3870000000017|Čaj od šipka i đum|4|2|1234.5|0|1|"),
                               QStringLiteral("12|0|Hljeb|1|0|0.8|0|1|")};
    EXPECT_EQ(rows(tables.f_roba), expected);
    // The import saved the article file: a second program folder view of it
    // holds the same rows.
    Tables again{settings};
    ScriptedUi quiet;
    ASSERT_TRUE(again.OtvoriBazuPodataka(folder.path(), quiet));
    EXPECT_EQ(rows(again.f_roba), expected);
}

// Only exactly "SD" selects the price list; the value's case counts.
TEST_F(TextFiles, TheFormatKeyChoosesTheArticleFile) {
    const struct {
        QString value;
        QString file;
    } cases[] = {
        {QStringLiteral("SD"), QStringLiteral("CCCCC.PLU")},
        {QString(), QStringLiteral("F_ROBA.txt")},
        {QStringLiteral("sd"), QStringLiteral("F_ROBA.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ASSERT_TRUE(settings.SettingWrite(keys::PLU_IMP_EXP_FORMAT, c.value));
        const QString dir = folder.file(QStringLiteral("plu-") + c.value);
        QDir().mkpath(dir);
        ui.fileAnswers << dir;
        ASSERT_EQ(ExportPlu(app), Outcome::Done);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{c.file});
    }
}

}  // namespace
}  // namespace kovra::test

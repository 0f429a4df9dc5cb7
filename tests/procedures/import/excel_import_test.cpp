// The leveling tab's Excel import on real workbooks (written by xlwt and
// openpyxl), with the user played through the live dialog and the leveling
// lines read back from the file the import saved.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "import/excel_import.h"
#include "import/pairing.h"
#include "shell/forms.h"
#include "support/sheet_files.h"
#include "tables/columns.h"
#include "tables/table_file.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"

namespace kovra::test {
namespace {

namespace n = f_nivelacija;

const QString kCaption = QStringLiteral("Upis robe u  kasu");
const QString kFilter = QStringLiteral("XLS files (*.xls)|*.xls;*.xlsx");

// Sheets for every case, in one workbook of each kind, written once.
//   Cijene:   two lines, a blank row, then a line that must not come in;
//             header names a settings file would have to escape
//   Lose:     a price that is no number in the second line
//   Obrnuto:  the name column before the number column, and a line with a
//             number but no name (a line, not the end)
QTemporaryDir* books = nullptr;
QString book(const char* extension) { return books->filePath(QStringLiteral("nivel") + QLatin1StringView(extension)); }

const QStringList kHeader = {QStringLiteral("Šifra"), QStringLiteral("Naziv \"robe\""), QStringLiteral("BAR;KOD"),
                             QStringLiteral("GRUPA"), QStringLiteral("POREZ"),         QStringLiteral("Cijena, KM")};

class Environment : public ::testing::Environment {
    void SetUp() override {
        books = new QTemporaryDir;
        writeWorkbooks(R"({"sheets": [
            {"name": "Cijene", "rows": [
                ["Šifra", "Naziv \"robe\"", "BAR;KOD", "GRUPA", "POREZ", "Cijena, KM"],
                [1, "Hljeb", null, 1, 0, "1,20"],
                [2, "Čokolada", "3871234567890", 3, 1, 2.35],
                [],
                [3, "Iza praznog reda", "0", 1, 0, 9.99]]},
            {"name": "Lose", "rows": [
                ["Šifra", "Naziv \"robe\"", "BAR;KOD", "GRUPA", "POREZ", "Cijena, KM"],
                [4, "Dobar", "0", 1, 0, 1.5],
                [5, "Los", "0", 1, 0, "abc"],
                [6, "Poslije", "0", 1, 0, 2]]},
            {"name": "Obrnuto", "rows": [
                ["Naziv \"robe\"", "Šifra", "BAR;KOD", "GRUPA", "POREZ", "Cijena, KM"],
                ["Sok", 8, "0", 2, 1, 1.1],
                [null, 9, "0", 2, 1, 3],
                [null, null, null, null, null, null],
                ["Nikad", 10, "0", 2, 1, 4]]}]})",
                       {book(".xls"), book(".xlsx")});
    }
    void TearDown() override { delete books; }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

struct ExcelImport : ::testing::Test, LinkFixture {
    std::unique_ptr<Tables> db;

    ExcelImport() {
        // The imported lines carry the receipt register number, not the
        // articles' one: a different value shows which is taken.
        EXPECT_TRUE(settings.SettingWrite(QStringLiteral("FID_RACUNA"), QStringLiteral("3")));
        db = std::make_unique<Tables>(settings);
        app.db = db.get();
        createEmptyTableFiles(folder.path());
        EXPECT_TRUE(db->OtvoriBazuPodataka(folder.path(), ui));
    }

    // The user's steps in the dialog, played in order.
    using Step = std::function<void(LiveDialog&)>;
    Outcome run(const QString& batch, QList<Step> steps) {
        ui.inputAnswers << batch;
        ui.liveDialogAnswers << [steps](LiveDialog& d) {
            for (const Step& s : steps) s(d);
        };
        return LevelingExcelImport(app);
    }
    // "Otvori" on a workbook and a sheet, with "Uzmi gotovu semu" as given.
    Step open(const QString& path, const QString& sheet, bool scheme = false) {
        return [=, this](LiveDialog& d) {
            ui.fileAnswers << path;
            ui.inputAnswers << sheet;
            d.form().setField(ExcelImportForm::cbSema, scheme ? QStringLiteral("1") : QStringLiteral("0"));
            d.press(QStringLiteral("Otvori"));
        };
    }
    // "Dodaj" for each pair of (source column, target column).
    static Step pair(const QList<QPair<QString, QString>>& pairs) {
        return [=](LiveDialog& d) {
            for (const auto& [source, target] : pairs) {
                d.form().setField(PairingFields::lbIzvorSel, source);
                d.form().setField(PairingFields::lbCiljSel, target);
                d.press(QStringLiteral("Dodaj"));
            }
        };
    }
    static Step pairAll() {
        QList<QPair<QString, QString>> pairs;
        for (int i = 0; i < 6; ++i) pairs.append({kHeader[i], importTargets()[i]});
        return pair(pairs);
    }
    static Step press(const QString& button) {
        return [=](LiveDialog& d) { d.press(button); };
    }

    // Every line of the leveling file as the import saved it, in key order:
    // "register/batch/number/bar code/name/group/tax/price".
    QStringList savedLines() const {
        const TableDef& def = nivelacijaDef();
        QStringList out;
        for (const Row& r : loadTableFile(def, folder.file(QStringLiteral("f_nivelacija.cds")))) {
            const auto num = [&](const QString& c) { return QString::number(r[size_t(def.fieldIndex(c))].num); };
            const auto str = [&](const QString& c) { return r[size_t(def.fieldIndex(c))].str; };
            out << QStringList{num(n::F_ID_KASE), num(n::F_RBR),        num(n::F_SIFRA_ROBE),      str(n::F_BAR_CODE),
                               str(n::F_NAZIV_ROBE), num(n::F_SIFRA_GRUPA), num(n::F_SIFRA_POR_STOPE), num(n::F_CIJENA_ROBE)}
                       .join(u'/');
        }
        return out;
    }
};

TEST_F(ExcelImport, ReadsTheRowsBeforeTheBlankRowIntoTheBatchAndSavesThem) {
    for (const char* kind : {".xls", ".xlsx"}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(run(QStringLiteral("7"), {open(book(kind), QStringLiteral("cijene")), pairAll(), press(QStringLiteral("Upisi"))}),
                  Outcome::Done);
        EXPECT_EQ(ui.messages, QStringList());
        // The bar code left blank becomes "0", the decimal comma a point.
        EXPECT_EQ(savedLines(), (QStringList{QStringLiteral("3/7/1/0/Hljeb/1/0/1.2"),
                                             QStringLiteral("3/7/2/3871234567890/Čokolada/3/1/2.35")}));
        db->f_nivelacija.setFiltered(false);
        while (!db->f_nivelacija.isEmpty()) db->f_nivelacija.deleteRecord();
    }
    // The workbook is chosen at the program folder and the first sheet is
    // proposed.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("openFile")).value(0), kFilter);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")).mid(0, 2),
              (QStringList{kCaption + QStringLiteral("|Unesi broj nivelacije koju zelis da  upises u fiskalni uredjaj|1"),
                           QStringLiteral("UNOS IMENA EXCEL STRANICE|Unesite ime spreadsheet-a/stranice!|Cijene")}));
}

TEST_F(ExcelImport, TheEndOfTheDataIsJudgedOnTheWholeRow) {
    EXPECT_EQ(run(QStringLiteral("1"), {open(book(".xlsx"), QStringLiteral("Obrnuto")), pairAll(), press(QStringLiteral("Upisi"))}),
              Outcome::Done);
    // The name column comes first: the line with a number and no name is a
    // line all the same.
    EXPECT_EQ(savedLines(), (QStringList{QStringLiteral("3/1/8/0/Sok/2/1/1.1"), QStringLiteral("3/1/9/0//2/1/3")}));
}

TEST_F(ExcelImport, AValueThatIsNoNumberStopsTheReaderAndKeepsTheLinesBefore) {
    EXPECT_EQ(run(QStringLiteral("2"), {open(book(".xls"), QStringLiteral("Lose")), pairAll(), press(QStringLiteral("Upisi"))}),
              Outcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne mogu ocitati ") + book(".xls") +
                                       QStringLiteral("\r\n'abc' is not a valid floating point value for field 'F_CIJENA_ROBE'")});
    EXPECT_EQ(savedLines(), QStringList{QStringLiteral("3/2/4/0/Dobar/1/0/1.5")});
}

// The leveling table's key is (register, batch, article): the second import
// of the same sheet into the same batch stops at its first line, and the
// lines of the first import stay as they were.
TEST_F(ExcelImport, TheSameSheetTwiceIntoOneBatchStopsOnTheKeyAndKeepsTheFirst) {
    const QList<Step> once = {open(book(".xlsx"), QStringLiteral("Cijene")), pairAll(), press(QStringLiteral("Upisi"))};
    ASSERT_EQ(run(QStringLiteral("5"), once), Outcome::Done);
    const QStringList first = savedLines();
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(run(QStringLiteral("5"), once), Outcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne mogu ocitati ") + book(".xlsx") + QStringLiteral("\r\nKey violation.")});
    EXPECT_EQ(savedLines(), first);
    // Another batch takes the same lines again.
    EXPECT_EQ(run(QStringLiteral("6"), once), Outcome::Done);
    EXPECT_EQ(savedLines().size(), 4);
}

TEST_F(ExcelImport, TheSchemeNeedsSixPairsAndComesBackFromNivelIni) {
    folder.write(QStringLiteral("Nivel.ini"), "[DRUGO]\r\nX=1\r\n");
    const QList<QPair<QString, QString>> five = [] {
        QList<QPair<QString, QString>> p;
        for (int i = 0; i < 5; ++i) p.append({kHeader[i], importTargets()[i]});
        return p;
    }();
    QString pairsAfterReopen;
    run(QStringLiteral("1"),
        {open(book(".xlsx"), QStringLiteral("Cijene")), pair(five), press(QStringLiteral("Upisi semu")),
         [&](LiveDialog&) { EXPECT_EQ(folder.read(QStringLiteral("Nivel.ini")), QByteArray("[DRUGO]\r\nX=1\r\n")); },
         pair({{kHeader[5], importTargets()[5]}}), press(QStringLiteral("Upisi semu")),
         open(book(".xls"), QStringLiteral("Cijene"), true),
         [&](LiveDialog& d) { pairsAfterReopen = d.form().field(PairingFields::vlePolja); }});
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Nekorektan broj uparenih redova!"), QStringLiteral("Upis izvrsen!")}));
    // Names with quotes, ';', ',' and letters past ASCII stand as they are.
    EXPECT_EQ(folder.read(QStringLiteral("Nivel.ini")),
              QStringLiteral("[DRUGO]\r\nX=1\r\n\r\n[NIVEL]\r\nF_SIFRA_ROBE=Šifra\r\nF_NAZIV_ROBE=Naziv \"robe\"\r\n"
                             "F_BAR_CODE=BAR;KOD\r\nF_SIFRA_GRUPA=GRUPA\r\nF_SIFRA_POR_STOPE=POREZ\r\n"
                             "F_CIJENA_ROBE=Cijena, KM\r\n")
                  .toUtf8());
    QStringList expected;
    for (int i = 0; i < 6; ++i) expected << kHeader[i] + u'=' + importTargets()[i];
    EXPECT_EQ(pairsAfterReopen, expected.join(u'\n'));
}

TEST_F(ExcelImport, ASchemeWithoutTheBarCodeLoadsTwoPairsAndWriteRefuses) {
    run(QStringLiteral("1"), {open(book(".xlsx"), QStringLiteral("Cijene"), true)});
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne postoji fajl \"Nivel.ini\"!")});
    ui.messages.clear();

    folder.write(QStringLiteral("Nivel.ini"),
                 "[NIVEL]\r\nF_SIFRA_ROBE=\xC5\xA0ifra\r\nF_NAZIV_ROBE = Naziv \"robe\" \r\nF_SIFRA_GRUPA=GRUPA\r\n"
                 "F_SIFRA_POR_STOPE=POREZ\r\nF_CIJENA_ROBE=Cijena, KM\r\n");
    QString pairs;
    const Outcome outcome = run(QStringLiteral("1"), {open(book(".xlsx"), QStringLiteral("Cijene"), true),
                                                      [&](LiveDialog& d) { pairs = d.form().field(PairingFields::vlePolja); },
                                                      press(QStringLiteral("Upisi"))});
    EXPECT_EQ(pairs, QStringLiteral("Šifra=F_SIFRA_ROBE\nNaziv \"robe\"=F_NAZIV_ROBE"));
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Neispravno polje \"F_BAR_CODE\"!"),
                                        QStringLiteral("Neispravan broj redova kljuca!")}));
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(savedLines(), QStringList());
}

TEST_F(ExcelImport, TheGroupKeyIsReportedByItsOwnName) {
    folder.write(QStringLiteral("Nivel.ini"), "[nivel]\r\nF_SIFRA_ROBE=A\r\nF_NAZIV_ROBE=B\r\nF_BAR_CODE=C\r\nF_SIFRA_GRUPA=  \r\n");
    run(QStringLiteral("1"), {open(book(".xlsx"), QStringLiteral("Cijene"), true)});
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Neispravno polje \"F_SIFRA_GRUPE\"!")});
}

// A saved pairing of another layout names columns this sheet does not have:
// every line would come in with an empty target, so nothing comes in.
TEST_F(ExcelImport, APairOfAColumnTheSheetLacksIsRefused) {
    folder.write(QStringLiteral("Nivel.ini"),
                 "[NIVEL]\r\nF_SIFRA_ROBE=SIFRA\r\nF_NAZIV_ROBE=NAZIV\r\nF_BAR_CODE=BARKOD\r\nF_SIFRA_GRUPA=GRUPA\r\n"
                 "F_SIFRA_POR_STOPE=POREZ\r\nF_CIJENA_ROBE=CIJENA\r\n");
    EXPECT_EQ(run(QStringLiteral("1"), {open(book(".xlsx"), QStringLiteral("Cijene"), true), press(QStringLiteral("Upisi"))}),
              Outcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ne mogu ocitati ") + book(".xlsx") +
                                       QStringLiteral("\r\nThe sheet has no column \"SIFRA\" (paired with F_SIFRA_ROBE).")});
    EXPECT_EQ(savedLines(), QStringList());
}

TEST_F(ExcelImport, OpeningFailuresShowTheReadersText) {
    folder.write(QStringLiteral("roba.xls"), "SIFRA;NAZIV\r\n");
    QString columns = QStringLiteral("unchanged");
    run(QStringLiteral("1"), {[&](LiveDialog& d) {
                                  // No sheet is asked for a file that is no workbook.
                                  ui.fileAnswers << folder.file(QStringLiteral("roba.xls"));
                                  d.press(QStringLiteral("Otvori"));
                              },
                              open(book(".xlsx"), QStringLiteral("Nema")),
                              [&](LiveDialog& d) { columns = d.form().field(PairingFields::lbIzvor); }});
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("\"") + folder.file(QStringLiteral("roba.xls")) +
                                            QStringLiteral("\" is not an Excel workbook (.xls or .xlsx)."),
                                        QStringLiteral("The workbook has no sheet named \"Nema\" (its sheets: Cijene, Lose, Obrnuto).")}));
    EXPECT_EQ(columns, QString());
}

TEST_F(ExcelImport, TheBatchNumberMustBeWhole) {
    const struct {
        std::optional<QString> answer;
        Outcome outcome;
        QStringList messages;
    } cases[] = {
        {QStringLiteral("abc"), Outcome::Failed, {QStringLiteral("Pogresan unos broja nivelacije  - pokusaj ponovo")}},
        {QStringLiteral("1.5"), Outcome::Failed, {QStringLiteral("Pogresan unos broja nivelacije  - pokusaj ponovo")}},
        {std::nullopt, Outcome::Cancelled, {}},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        ui.inputAnswers << c.answer;
        EXPECT_EQ(LevelingExcelImport(app), c.outcome);
        EXPECT_EQ(ui.messages, c.messages);
    }
    EXPECT_EQ(ui.eventsOf(QStringLiteral("liveDialog")), QStringList());
    // A dialog closed without "Upisi" imported nothing.
    EXPECT_EQ(run(QStringLiteral("1"), {open(book(".xlsx"), QStringLiteral("Cijene"))}), Outcome::Cancelled);
}

TEST_F(ExcelImport, NothingToImportIntoWhileTheDatabaseIsClosed) {
    db->databaseOpen = false;
    EXPECT_EQ(LevelingExcelImport(app), Outcome::Failed);
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")), QStringList());
}

}  // namespace
}  // namespace kovra::test

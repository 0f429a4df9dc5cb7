// The article import dialog driven by clicks and keys over a real text file
// and the program's tables: what the user pairs in the window is what the
// import writes into f_roba.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "dialog_driver.h"
#include "gui/dialogs/import_dialogs.h"
#include "gui/qt_ui.h"
#include "import/article_import.h"
#include "import/pairing.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "support/temp_folder.h"
#include "tables/columns.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

using kovra::test::child;
using kovra::test::whenShown;

// Clicks the centre of the first item whose text matches exactly, in viewport coordinates, so the
// item is selected as a user's click would select it; if no item matches, the test fails.
void clickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

// A check box or radio button answers a click on its mark or its text, not
// on the empty rest of its row.
void clickMark(QAbstractButton* button) {
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

class ImportDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pairedColumnsLandInTheArticleTable();
    void levelingFormShowsItsBoxAndButtons();
    void fileFiltersReadAsQtReadsThem();
};

// A six-column, semicolon-separated file is written to the temp folder, empty table files are
// created there and opened. The auto-answer gives the file's path for the OpenFile box and a
// default Answer for every other box. The first five columns are paired by clicks and the last by
// Enter, so pair i joins column i of the file with importTargets()[i]. After Upisi, f_roba holds
// one row per data line.
void ImportDialogTest::pairedColumnsLandInTheArticleTable() {
    test::TempFolder folder;
    folder.write(QStringLiteral("artikli.csv"), "SIFRA;NAZIV;BARKOD;GRUPA;PS;CIJENA\r\n"
                                                "1;Hljeb;3871-234;1;2;1,20\r\n"
                                                "2;Mlijeko;3871 235;1;2;2,35\r\n"
                                                "3;[e]er;;2;1;3\r\n"
                                                "4;Kafa;3871236;2;1;12,5\r\n"
                                                "5;Voda;;3;0;0,8\r\n");
    Session s;
    QtUi ui;
    FakeClock clock;
    Settings settings{folder.path()};
    ActivityLog log{settings, clock, folder.path()};
    Tables tables{settings};
    createEmptyTableFiles(folder.path());
    // The tables are opened before App is built, because App is given a pointer to them.
    QVERIFY(tables.OtvoriBazuPodataka(folder.path(), ui));
    App app{s, ui, clock, settings, log, nullptr, &tables, folder.path()};
    ui.setAutoAnswer([&](QtUi::Box box, const QString&) {
        QtUi::Answer a;
        if (box == QtUi::Box::OpenFile) a.text = folder.file(QStringLiteral("artikli.csv"));
        return a;  // the delete question: No
    });

    // `live` outlives the dialog, so lastWrite can be read after showImportDialog returns.
    ArticleImportDialog live(app);
    whenShown([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("FISCAL IMPORT DATA"));
        auto* sources = child<QListWidget>(d, PairingFields::lbIzvor);
        auto* targets = child<QListWidget>(d, PairingFields::lbCilj);
        auto* pairs = child<QTableWidget>(d, PairingFields::vlePolja);
        QCOMPARE(targets->count(), 6);
        QCOMPARE(child<QComboBox>(d, ImportForm::cbISAM)->count(), 4);
        QCOMPARE(pairs->horizontalHeaderItem(0)->text(), QStringLiteral("POLJA IZVORNE TABELE"));
        QCOMPARE(pairs->horizontalHeaderItem(1)->text(), QStringLiteral("POLJA CILJNE TABELE"));

        // The source kind and the letters box are set before btnOtvori reads the file; Otvori
        // lists the six header columns and enables btnUpisi.
        clickMark(child<QRadioButton>(d, "rgTipovi1"));
        clickMark(child<QCheckBox>(d, ImportForm::cbNasaSlova));
        QTest::mouseClick(child<QPushButton>(d, "btnOtvori"), Qt::LeftButton);
        QCOMPARE(sources->count(), 6);
        QVERIFY(child<QPushButton>(d, "btnUpisi")->isEnabled());

        const QStringList columns{QStringLiteral("SIFRA"), QStringLiteral("NAZIV"), QStringLiteral("BARKOD"),
                                  QStringLiteral("GRUPA"), QStringLiteral("PS"), QStringLiteral("CIJENA")};
        const QStringList targetNames = importTargets();
        for (int i = 0; i < 5; ++i) {
            clickItem(sources, columns[i]);
            clickItem(targets, targetNames[i]);
            QTest::mouseClick(child<QPushButton>(d, "btnDodaj"), Qt::LeftButton);
        }
        // The last pair by keys: Enter on the target list is "Dodaj".
        clickItem(sources, columns[5]);
        clickItem(targets, targetNames[5]);
        targets->setFocus();
        // Return on the focused target list adds the selected pair, giving the sixth row: CIJENA
        // with F_CIJENA_ROBE.
        QTest::keyClick(targets, Qt::Key_Return);
        QCOMPARE(pairs->rowCount(), 6);
        QCOMPARE(pairs->item(5, 0)->text(), QStringLiteral("CIJENA"));
        QCOMPARE(pairs->item(5, 1)->text(), QStringLiteral("F_CIJENA_ROBE"));

        // Delete on the pairing list asks; No keeps the pair.
        pairs->setFocus();
        // Row 2 is the BARKOD pair. Delete shows a Confirm box naming that key after "\r\n", and
        // the default answer keeps all six rows.
        pairs->selectRow(2);
        QTest::keyClick(pairs, Qt::Key_Delete);
        QCOMPARE(ui.shownTexts(QtUi::Box::Confirm),
                 QStringList{QStringLiteral("Jeste li sigurni da zelite obrisati kljuc\r\nBARKOD")});
        QCOMPARE(pairs->rowCount(), 6);

        // Upisi writes to the table while the dialog is still open; the picture is taken after the
        // write, and Esc then closes the dialog.
        QTest::mouseClick(child<QPushButton>(d, "btnUpisi"), Qt::LeftButton);
        test::grab(d, "import-dialog");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    showImportDialog(live, nullptr);

    QCOMPARE(live.lastWrite(), ArticleImportDialog::WriteResult::Done);
    QVERIFY(ui.shownTexts(QtUi::Box::Message).isEmpty());
    Table& t = tables.f_roba;
    QCOMPARE(t.recordCount(), 5);
    QStringList rows;
    for (t.first(); !t.eof(); t.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(t.asString(f_roba::F_SIFRA_ROBE), t.asString(f_roba::F_NAZIV_ROBE),
                                                  t.asString(f_roba::F_BAR_CODE), t.asString(f_roba::F_CIJENA_ROBE));
    // "1,20" is stored as 1.2 and "0,8" as 0.8, empty bar codes read back as "0", and "3871-234"
    // and "3871 235" keep their dash and space. With the letters box checked, "[e]er" comes back
    // as "SeCer".
    QCOMPARE(rows, (QStringList{QStringLiteral("1|Hljeb|3871-234|1.2"), QStringLiteral("2|Mlijeko|3871 235|2.35"),
                                QStringLiteral("3|SeCer|0|3"), QStringLiteral("4|Kafa|3871236|12.5"),
                                QStringLiteral("5|Voda|0|0.8")}));
}

// The leveling import's form in the same window: its box, no source kinds,
// and its own buttons in order.
void ImportDialogTest::levelingFormShowsItsBoxAndButtons() {
    struct Leveling : LiveDialog {
        Form f = pairingForm(ExcelImportForm::spec());
        QStringList pressed;
        Form& form() override { return f; }
        QStringList buttons() const override {
            return {QStringLiteral("Otvori"), QStringLiteral("Dodaj"), QStringLiteral("Obrisi"),
                    QStringLiteral("Upisi semu"), QStringLiteral("Upisi")};
        }
        bool enabled(const QString&) const override { return true; }
        void press(const QString& button) override { pressed << button + u':' + f.field(ExcelImportForm::cbSema); }
    } leveling;
    whenShown([](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("NIVELACIJA"));
        QVERIFY(!d->findChild<QWidget*>(ImportForm::rgTipovi));
        clickMark(child<QCheckBox>(d, ExcelImportForm::cbSema));
        QTest::mouseClick(child<QPushButton>(d, "btnUpisiSemu"), Qt::LeftButton);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    showImportDialog(leveling, nullptr);
    QCOMPARE(leveling.pressed, QStringList{QStringLiteral("Upisi semu:1")});
}

// The open dialogs' filters as the procedures give them ("text|pattern"),
// as Qt's file dialog needs them; a pattern matches in either case.
void ImportDialogTest::fileFiltersReadAsQtReadsThem() {
    // Each "text|pattern" pair becomes "text (patterns)". Every pattern gets its other-case twin,
    // so *.TXT becomes "*.TXT *.txt", while *.* stays as it is. Pairs are joined by ";;", a filter
    // already in Qt's form passes through unchanged, and an empty filter stays empty.
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"Text files tab delimited(*.txt)|*.TXT", "Text files tab delimited(*.txt) (*.TXT *.txt)"},
        {"CSV files (*.csv)|*.csv", "CSV files (*.csv) (*.csv *.CSV)"},
        {"Slike|*.bmp;*.png|Sve|*.*", "Slike (*.bmp *.BMP *.png *.PNG);;Sve (*.*)"},
        {"Sve slike (*.jpg *.png);;PNG (*.png)", "Sve slike (*.jpg *.png);;PNG (*.png)"},
        {"", ""},
    };
    for (const auto& c : cases)
        QCOMPARE(QtUi::qtFileFilter(QString::fromLatin1(c.given)), QString::fromLatin1(c.shown));
}

QTEST_MAIN(ImportDialogTest)
#include "import_dialog_test.moc"

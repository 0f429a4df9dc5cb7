// The code-list entry forms filled by keys, as a user would, and read back
// through the form the procedures get.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "dialog_driver.h"
#include "gui/dialogs/entry_form_dialog.h"
#include "gui/dialogs/form_dialogs.h"
#include "gui/keyboard_label.h"
#include "gui/keyboard_layouts.h"
#include "shell/forms.h"

using namespace kovra;
using kovra::test::child;
using kovra::test::grab;
using kovra::test::whenShown;

namespace {

using Fields = QList<QPair<QString, QString>>;

// A stand-in indicator: the dialogs only place it.
FormContext plainContext(int deviceType = 3) {
    // deviceType defaults to 3, the kind the department rows call VNT; the FAV row passes 2. The
    // label carries lblKeyboardLanguage, the name the tests look the indicator up by.
    FormContext c;
    c.deviceType = deviceType;
    c.keyboardLabel = [](QWidget* parent) {
        auto* label = new QLabel(QStringLiteral("ENU"), parent);
        label->setObjectName(QStringLiteral("lblKeyboardLanguage"));
        return label;
    };
    return c;
}

// Replaces the edit's text by typing: select all, then the keys.
void type(QDialog* d, const char* name, const QString& text) {
    // QVERIFY in this helper returns only from the helper, marking the test failed while the
    // calling lambda goes on.
    auto* edit = child<QLineEdit>(d, name);
    QVERIFY(edit);
    edit->setFocus();
    // Ctrl+A selects the old text so the keys replace it; an empty text is sent as Delete, which
    // clears the selection.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// The labels of the dialog's rows, top to bottom, visible rows only.
QStringList rowLabels(QDialog* d) {
    QStringList out;
    // Only the first QFormLayout found is read; a dialog without one gives an empty list.
    auto* rows = d->findChild<QFormLayout*>();
    if (!rows) return out;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QLayoutItem* item = rows->itemAt(r, QFormLayout::LabelRole);
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        // Rows without a QLabel are left out, but a label with empty text counts: the customer
        // form's second address row shows as an empty string.
        if (label && !label->isHidden()) out << label->text();
    }
    return out;
}

// The mouse click goes through the button's own signal, as a user's would; btnOK confirms, and
// odustaniLeavesEveryForm passes btnOdustani to cancel.
void ok(QDialog* d, const char* button = "btnOK") { QTest::mouseClick(child<QPushButton>(d, button), Qt::LeftButton); }

// Types `text` into the value cell of `row` of a key/value list.
void typeIntoList(QTableWidget* list, int row, const QString& text) {
    list->setFocus();
    // Column 1 holds the value; column 0 is the key, which groupList shows cannot be edited.
    list->setCurrentCell(row, 1);
    // F2 opens the current cell's editor, which shows up as a QLineEdit in the viewport.
    QTest::keyClick(list, Qt::Key_F2);
    // The cell's editor: those of earlier cells are closed (hidden) and wait
    // for their deletion.
    QLineEdit* editor = nullptr;
    // Of several visible editors the last one found is taken.
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    QVERIFY(editor);
    // Focus on the editor shows the keys below will reach it.
    QVERIFY(editor->hasFocus());
    // Ctrl+A and Delete empty the cell first, so the text replaces the old name; an empty text
    // leaves the cell cleared.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    // Return commits the text into the item and closes the editor before the next cell is chosen.
    QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace

// Each slot builds a form from its spec, registers with whenShown the code that drives the dialog,
// then calls showFormDialog, which returns once the dialog has closed; the form's fields are
// compared afterwards. Each _data slot gives the rows for the slot of the same name.
class CodeListDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void article();
    void operatorForm();
    void password();
    void customerKeepsItsLengths();
    void taxRates();
    void department_data();
    void department();
    void groupList();
    void headerLines_data();
    void headerLines();
    void odustaniLeavesEveryForm_data();
    void odustaniLeavesEveryForm();
    void nameFieldsFollowTheFontCharset();
};

// A new article form shows ECR as 0.00; after typing, every field comes back exactly as typed,
// spaces included, with cbUnos as 1.
void CodeListDialogsTest::article() {
    Form form = ArticleForm::spec().make();
    whenShown([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("f_unos_sifre_robe"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Unos - azuriranje sifre robe"));
        QVERIFY(child<QLabel>(d, "lblKeyboardLanguage"));
        QCOMPARE(rowLabels(d), (QStringList{QStringLiteral("Sifra robe fiskalnog uredjaja"),
                                            QStringLiteral("Naziv robe - artikla"), QStringLiteral("Grupa Robe"),
                                            QStringLiteral("Cijena Robe"), QStringLiteral("Tarifna grupa"),
                                            QStringLiteral("Bar kod")}));
        QCOMPARE(child<QCheckBox>(d, "cbUnos")->text(), QStringLiteral("Unos samo u bazu"));
        QCOMPARE(child<QLineEdit>(d, "ECR")->text(), QStringLiteral("0.00"));
        type(d, "ESR", QStringLiteral("5"));
        type(d, "ENR", QStringLiteral("Mlijeko"));
        type(d, "EGR", QStringLiteral("3"));
        type(d, "ECR", QStringLiteral("12.5"));
        type(d, "ETG", QStringLiteral("1"));
        type(d, "EBK", QStringLiteral("  000123 "));
        auto* box = child<QCheckBox>(d, "cbUnos");
        box->setFocus();
        // Space checks the box from its unchecked start, giving cbUnos the value 1.
        QTest::keyClick(box, Qt::Key_Space);
        grab(d, "Tf_unos_sifre_robe");
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(), nullptr));
    // The checks are the procedure's: the texts come back as typed.
    QCOMPARE(form.fields, (Fields{{QStringLiteral("ESR"), QStringLiteral("5")},
                                  {QStringLiteral("ENR"), QStringLiteral("Mlijeko")},
                                  {QStringLiteral("EGR"), QStringLiteral("3")},
                                  {QStringLiteral("ECR"), QStringLiteral("12.5")},
                                  {QStringLiteral("ETG"), QStringLiteral("1")},
                                  {QStringLiteral("EBK"), QStringLiteral("  000123 ")},
                                  {QStringLiteral("cbUnos"), QStringLiteral("1")}}));
}

void CodeListDialogsTest::operatorForm() {
    Form form = OperatorForm::spec().make();
    whenShown([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("f_unos_operatera"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Unos - azuriranje operatera"));
        QCOMPARE(rowLabels(d), (QStringList{QStringLiteral("Sifra Operatera"), QStringLiteral("Naziv  Operatera"),
                                            QStringLiteral("Lozinka operatera")}));
        // Edit1 starts at 0 on a new form.
        QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("0"));
        type(d, "Edit1", QStringLiteral("7"));
        type(d, "Edit2", QStringLiteral(" Ana "));
        type(d, "Edit3", QStringLiteral("12345678901"));  // the field holds 10
        grab(d, "Tf_unos_operatera");
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(), nullptr));
    // The eleventh digit of 12345678901 is cut, leaving 1234567890, while the spaces around Ana
    // are kept.
    QCOMPARE(form.fields, (Fields{{QStringLiteral("Edit1"), QStringLiteral("7")},
                                  {QStringLiteral("Edit2"), QStringLiteral(" Ana ")},
                                  {QStringLiteral("Edit3"), QStringLiteral("1234567890")}}));
}

void CodeListDialogsTest::password() {
    Form form = PasswordForm::spec().make();
    // A field set before showing fills its edit: ESifra shows 3.
    form.setField(PasswordForm::ESifra, QStringLiteral("3"));
    whenShown([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("ChangePassw"));
        QCOMPARE(d->windowTitle(), QStringLiteral("PROMJENA LOZINKE"));
        QCOMPARE(rowLabels(d), (QStringList{QStringLiteral("Sifra Operatera"), QStringLiteral("Stara lozinka"),
                                            QStringLiteral("Nova lozinka")}));
        QCOMPARE(child<QLineEdit>(d, "ESifra")->text(), QStringLiteral("3"));
        // Focus starts in EStara, the old password, rather than in the preset operator code.
        QVERIFY(child<QLineEdit>(d, "EStara")->hasFocus());
        QTest::keyClicks(child<QLineEdit>(d, "EStara"), QStringLiteral("0000000000123"));
        type(d, "ENova", QStringLiteral("7"));
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(), nullptr));
    // EStara keeps the first 10 of the 13 characters typed: 0000000000123 becomes 0000000000.
    QCOMPARE(form.fields, (Fields{{QStringLiteral("ESifra"), QStringLiteral("3")},
                                  {QStringLiteral("EStara"), QStringLiteral("0000000000")},
                                  {QStringLiteral("ENova"), QStringLiteral("7")}}));
}

void CodeListDialogsTest::customerKeepsItsLengths() {
    Form form = CustomerForm::spec().make();
    whenShown([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("F_UnosVP_Klijenta"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Unesi VP klijenta"));
        QCOMPARE(rowLabels(d),
                 (QStringList{QStringLiteral("Sifra VP klijenta"), QStringLiteral("Naziv VP klijenta"),
                              QStringLiteral("Naziv sjedista VP klijenta"), QStringLiteral("Adresa sjedista klijenta"),
                              QString(), QStringLiteral("IBK")}));
        // ESifra_VPklijenta starts at 1 on a new form.
        QCOMPARE(child<QLineEdit>(d, "ESifra_VPklijenta")->text(), QStringLiteral("1"));
        type(d, "ESifra_VPklijenta", QStringLiteral("123456"));
        type(d, "ENazivVPklijenta", QStringLiteral("Trgovina Mlijeko d.o.o."));
        type(d, "ENazivSjedistaVPklijenta", QStringLiteral("Sarajevo"));
        type(d, "EAdresaVPklijenta1", QStringLiteral("Ulica Zmaja od Bosne 12"));
        type(d, "EAdresaVPklijenta2", QStringLiteral("71000"));
        type(d, "EIBKVPklijenta", QStringLiteral("1234567ABCDEFGH"));
        grab(d, "TF_UnosVP_Klijenta");
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(), nullptr));
    // Each edit cuts at its own length: the code 123456 keeps 4 characters, the name and first
    // address keep 18 (Trgovina Mlijeko d, Ulica Zmaja od Bos), the IBK keeps 13 of its 15, and
    // the short texts pass whole.
    QCOMPARE(form.fields, (Fields{{QStringLiteral("ESifra_VPklijenta"), QStringLiteral("1234")},
                                  {QStringLiteral("ENazivVPklijenta"), QStringLiteral("Trgovina Mlijeko d")},
                                  {QStringLiteral("ENazivSjedistaVPklijenta"), QStringLiteral("Sarajevo")},
                                  {QStringLiteral("EAdresaVPklijenta1"), QStringLiteral("Ulica Zmaja od Bos")},
                                  {QStringLiteral("EAdresaVPklijenta2"), QStringLiteral("71000")},
                                  {QStringLiteral("EIBKVPklijenta"), QStringLiteral("1234567ABCDEF")}}));
}

void CodeListDialogsTest::taxRates() {
    Form form = TaxRateForm::spec().make();
    form.setField(TaxRateForm::me(2), QStringLiteral("5.00"));  // as a read filled it
    whenShown([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("f_unos_poreskih_stopa"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Unos poreskih stopa"));
        // Four rows share one label; letters and rates are told apart by their edits' names.
        QCOMPARE(rowLabels(d), QStringList(4, QStringLiteral("Poreska Stopa")));
        const char* letters[] = {"ma0", "ma1", "ma2", "ma3"};
        const char* rates[] = {"me0", "me1", "me2", "me3"};
        const char* shownLetters[] = {"A", "E", "J", "K"};
        // Rates nobody set show as **.**, me1 shows 17.00 on a new form, and me2 shows the 5.00
        // set above.
        const char* shownRates[] = {"**.**", "17.00", "5.00", "**.**"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(child<QLineEdit>(d, letters[i])->text(), QString::fromLatin1(shownLetters[i]));
            QCOMPARE(child<QLineEdit>(d, rates[i])->text(), QString::fromLatin1(shownRates[i]));
        }
        type(d, "ma1", QStringLiteral("XY"));      // one letter
        type(d, "me0", QStringLiteral("10.5"));
        type(d, "me1", QStringLiteral("123.456"));  // five characters
        type(d, "me3", QStringLiteral("ab"));       // the procedure refuses it
        grab(d, "Tf_unos_poreskih_stopa");
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(), nullptr));
    // The letter edit keeps 1 character (XY gives X) and the rate edit 5 (123.456 gives 123.4); ab
    // passes the dialog unchanged, and untouched fields come back as shown.
    QCOMPARE(form.fields, (Fields{{QStringLiteral("ma0"), QStringLiteral("A")},
                                  {QStringLiteral("ma1"), QStringLiteral("X")},
                                  {QStringLiteral("ma2"), QStringLiteral("J")},
                                  {QStringLiteral("ma3"), QStringLiteral("K")},
                                  {QStringLiteral("me0"), QStringLiteral("10.5")},
                                  {QStringLiteral("me1"), QStringLiteral("123.4")},
                                  {QStringLiteral("me2"), QStringLiteral("5.00")},
                                  {QStringLiteral("me3"), QStringLiteral("ab")}}));
}

// A given letter is shown only when it is one of A, E, J, K; otherwise the box starts empty. From
// empty, two presses of Down pass A and stop at E; an unlisted letter left alone comes back empty.
// The third row's label follows the device type: 3 gives Artikl veza, 2 gives Cijena.
void CodeListDialogsTest::department_data() {
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("givenLetter");
    QTest::addColumn<int>("downKeys");  // presses of Down on the tax letter
    QTest::addColumn<QString>("thirdLabel");
    QTest::addColumn<QString>("letterBack");
    QTest::newRow("VNT, none given, two down") << 3 << QString() << 2 << QStringLiteral("Artikl veza")
                                               << QStringLiteral("E");
    QTest::newRow("FAV, K given, untouched") << 2 << QStringLiteral("K") << 0 << QStringLiteral("Cijena")
                                             << QStringLiteral("K");
    QTest::newRow("VNT, a letter not listed") << 3 << QStringLiteral("X") << 0 << QStringLiteral("Artikl veza")
                                              << QString();
}

void CodeListDialogsTest::department() {
    QFETCH(int, deviceType);
    QFETCH(QString, givenLetter);
    QFETCH(int, downKeys);
    QFETCH(QString, thirdLabel);
    QFETCH(QString, letterBack);
    Form form = DepartmentForm::spec().make();
    form.setField(DepartmentForm::ESifraGrupe, QStringLiteral("5"));
    form.setField(DepartmentForm::CBPoreskaStopa, givenLetter);
    whenShown([&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("F_Odjelj"));
        QCOMPARE(d->windowTitle(), QStringLiteral("GRUPE ROBA/ODJELJENJA"));
        QCOMPARE(rowLabels(d), (QStringList{QStringLiteral("Sifra grupe"), QStringLiteral("Poreska stopa"),
                                            QStringLiteral("Naziv grupa roba/odjeljenja"), thirdLabel}));
        auto* letter = child<QComboBox>(d, "CBPoreskaStopa");
        QStringList items;
        for (int i = 0; i < letter->count(); ++i) items << letter->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("J"),
                                     QStringLiteral("K")}));
        // Of the letters given, only K is listed, so the other rows expect an empty current text.
        QCOMPARE(letter->currentText(), givenLetter == QStringLiteral("K") ? givenLetter : QString());
        QCOMPARE(child<QLineEdit>(d, "ETreci")->text(), QStringLiteral("0"));
        letter->setFocus();
        for (int i = 0; i < downKeys; ++i) QTest::keyClick(letter, Qt::Key_Down);
        // The name keeps 18 characters: Mlijecni proizvodi i sirevi becomes Mlijecni proizvodi.
        type(d, "ENazivGrupe", QStringLiteral("Mlijecni proizvodi i sirevi"));
        type(d, "ETreci", QStringLiteral("12"));
        QCOMPARE(child<QPushButton>(d, "btnOK")->text(), QStringLiteral("Potvrdi"));
        if (deviceType == 2) grab(d, "TF_Odjelj");
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(deviceType), nullptr));
    // ESifraGrupe keeps its preset 5 and ETreci its typed 12 under both device types.
    QCOMPARE(form.fields, (Fields{{QStringLiteral("ESifraGrupe"), QStringLiteral("5")},
                                  {QStringLiteral("CBPoreskaStopa"), letterBack},
                                  {QStringLiteral("ENazivGrupe"), QStringLiteral("Mlijecni proizvodi")},
                                  {QStringLiteral("ETreci"), QStringLiteral("12")}}));
}

void CodeListDialogsTest::groupList() {
    Form form = GroupListForm::spec().make();
    // key(2) is the list's row 1: keys start at 1, rows at 0.
    form.setField(GroupListForm::key(2), QStringLiteral("Pica"));
    whenShown([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("f_unos_grupa_roba"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Unos promjena grupe robe"));
        auto* list = child<QTableWidget>(d, "vle1");
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Grupa Robe"));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Naziv Grupe Odelenja"));
        QStringList keys;
        // All ten keys, 1 to 10, are listed although only key(2) was set.
        for (int r = 0; r < list->rowCount(); ++r) keys << list->item(r, 0)->text();
        QCOMPARE(keys, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                    QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                    QStringLiteral("10")}));
        QCOMPARE(list->item(1, 1)->text(), QStringLiteral("Pica"));
        typeIntoList(list, 2, QStringLiteral("Mlijeko"));
        typeIntoList(list, 9, QStringLiteral("Kruh"));
        typeIntoList(list, 1, QString());  // a name emptied
        // The keys stay what they are.
        list->setCurrentCell(4, 0);
        QTest::keyClick(list, Qt::Key_F2);
        QTest::keyClicks(list, QStringLiteral("99"));
        // Neither F2 nor the typed 99 changes the key: it still reads 5.
        QCOMPARE(list->item(4, 0)->text(), QStringLiteral("5"));
        grab(d, "Tf_unos_grupa_roba");
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(), nullptr));
    Fields expected;
    // Row r feeds key(r + 1): row 2 gives key 3 Mlijeko, row 9 gives key 10 Kruh, and key 2's
    // preset Pica was emptied through row 1, so the rest come back empty.
    for (int n = 1; n <= 10; ++n)
        expected.append({GroupListForm::key(n), n == 3    ? QStringLiteral("Mlijeko")
                                                : n == 10 ? QStringLiteral("Kruh")
                                                          : QString()});
    QCOMPARE(form.fields, expected);
}

// Each row sets the title put into Label1 and how many of the seven row edits are shown; labels
// lists the row labels expected to be visible.
void CodeListDialogsTest::headerLines_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("visibleRows");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("receipt header, five rows") << QStringLiteral("ZAGLAVLJE") << 5
                                               << QStringList{QStringLiteral("red1"), QStringLiteral("red2"),
                                                              QStringLiteral("red3"), QStringLiteral("red4"),
                                                              QStringLiteral("red5")};
    QTest::newRow("all seven rows") << QStringLiteral("PORUKE") << 7
                                    << QStringList{QStringLiteral("red1"), QStringLiteral("red2"),
                                                   QStringLiteral("red3"), QStringLiteral("red4"),
                                                   QStringLiteral("red5"), QStringLiteral("red6"),
                                                   QStringLiteral("red7")};
    QTest::newRow("two rows") << QStringLiteral("RED") << 2
                              << QStringList{QStringLiteral("red1"), QStringLiteral("red2")};
}

void CodeListDialogsTest::headerLines() {
    QFETCH(QString, title);
    QFETCH(int, visibleRows);
    QFETCH(QStringList, labels);
    Form form = HeaderLinesForm::spec().make();
    form.setField(HeaderLinesForm::Label1, title);
    form.setField(HeaderLinesForm::VisibleRows, QString::number(visibleRows));
    // row(4), the fifth edit, gets a preset to show what happens to a hidden row's value.
    form.setField(HeaderLinesForm::row(4), QStringLiteral("stari red"));
    const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
    whenShown([&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("F_Unos_NazivObjekta"));
        QCOMPARE(child<QLabel>(d, "Label1")->text(), title);
        QCOMPARE(rowLabels(d), labels);
        const char* names[] = {"ENP", "EAP", "ENO", "ETB", "Esb", "EA6", "EA7"};
        for (int i = 0; i < 7; ++i) {
            auto* edit = child<QLineEdit>(d, names[i]);
            QCOMPARE(edit->isHidden(), i >= visibleRows);
            // Row i is typed with 20 + i letters, so each row meets its own limit; row 6 asks for
            // 26 of the 25 and gets all 25.
            if (i < visibleRows) type(d, names[i], typed.left(20 + i));
        }
        QCOMPARE(child<QPushButton>(d, "btnOdustani")->text(), QStringLiteral("Odustani"));
        if (visibleRows == 7) grab(d, "TF_Unos_NazivObjekta");
        ok(d);
    });
    QVERIFY(showFormDialog(form, plainContext(), nullptr));
    // Label1 and VisibleRows come back first, unchanged, before the seven rows.
    Fields expected{{HeaderLinesForm::Label1, title}, {HeaderLinesForm::VisibleRows, QString::number(visibleRows)}};
    for (int i = 0; i < 7; ++i) {
        // The first five rows keep 18 characters; rows 5 and 6 keep all they were given, 25
        // letters each. Example: row 0 typed ABCDEFGHIJKLMNOPQRST comes back as
        // ABCDEFGHIJKLMNOPQR.
        QString text = i < visibleRows ? typed.left(i < 5 ? 18 : 20 + i) : QString();
        // A hidden row keeps what the form held: with two rows shown, row(4) still reads stari
        // red, and the other hidden rows stay empty.
        if (i == 4 && i >= visibleRows) text = QStringLiteral("stari red");
        expected.append({HeaderLinesForm::row(i), text});
    }
    QCOMPARE(form.fields, expected);
}

void CodeListDialogsTest::odustaniLeavesEveryForm_data() {
    QTest::addColumn<QString>("formName");
    // One row per form, named after the spec, so a failure names the form.
    for (const FormSpec& spec : {ArticleForm::spec(), OperatorForm::spec(), PasswordForm::spec(),
                                 CustomerForm::spec(), TaxRateForm::spec(), DepartmentForm::spec(),
                                 GroupListForm::spec(), HeaderLinesForm::spec()})
        QTest::newRow(qPrintable(spec.name)) << spec.name;
}

void CodeListDialogsTest::odustaniLeavesEveryForm() {
    QFETCH(QString, formName);
    Form form;
    // A name not in allFormSpecs leaves the form default-made, which the name check below catches.
    for (const FormSpec& spec : allFormSpecs())
        if (spec.name == formName) form = spec.make();
    QCOMPARE(form.name, formName);
    // A copy taken before showing, to prove the cancelled dialog wrote nothing back.
    const Form before = form;
    whenShown([&](QDialog* d) {
        // Its own dialog, not the stand-in with one row per field name.
        QVERIFY(qobject_cast<EntryFormDialog*>(d));
        QVERIFY(child<QLabel>(d, "lblKeyboardLanguage"));
        // Every field is a widget under the field's name (the group list's
        // are the rows of vle1; VisibleRows only steers the dialog).
        for (const auto& [name, text] : form.fields) {
            if (name == HeaderLinesForm::VisibleRows || name.startsWith(QStringLiteral("vle1/"))) continue;
            QVERIFY2(d->findChild<QWidget*>(name), qPrintable(name));
        }
        QCOMPARE(child<QPushButton>(d, "btnOdustani")->text(), QStringLiteral("Odustani"));
        // A 9 goes into each visible edit so the cancel has changes to discard.
        for (QLineEdit* edit : d->findChildren<QLineEdit*>()) {
            if (edit->isHidden()) continue;
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("9"));
        }
        ok(d, "btnOdustani");
    });
    // Cancelling makes showFormDialog return false, and the fields still equal the copy.
    QVERIFY(!showFormDialog(form, plainContext(), nullptr));
    QCOMPARE(form.fields, before.fields);
}

void CodeListDialogsTest::nameFieldsFollowTheFontCharset() {
    KeyboardLanguage language;
    // The SRB layout is active before the form opens, while context.fontCharset 204 is the charset
    // the dialog starts with.
    QVERIFY(language.layouts().activate(QStringLiteral("SRB")));
    FormContext context;
    context.fontCharset = 204;
    // The working indicator, tied to language, so the label can follow layout changes made while
    // the form is open.
    context.keyboardLabel = [&language](QWidget* parent) { return new KeyboardLanguageLabel(language, parent); };
    Form form = ArticleForm::spec().make();
    whenShown([&](QDialog* d) {
        auto* name = child<QLineEdit>(d, "ENR");
        // The name edit takes the context's charset 204.
        QCOMPARE(EntryFormDialog::fontCharsetOf(name), 204);
        QCOMPARE(EntryFormDialog::fontCharsetOf(child<QLineEdit>(d, "ESR")), 0);  // a number keeps the font
        // The Cyrillic font check runs only where the system has a Cyrillic family.
        if (!QFontDatabase::families(QFontDatabase::Cyrillic).isEmpty())
            QVERIFY(QFontDatabase::writingSystems(QFontInfo(name->font()).family()).contains(QFontDatabase::Cyrillic));
        QCOMPARE(child<QLabel>(d, "lblKeyboardLanguage")->text(), QStringLiteral("SRB"));
        // A layout chosen while the form is open.
        QVERIFY(language.layouts().activate(QStringLiteral("HRV")));
        // After activating HRV, ChangeFont moves the open dialog's name edit to 238 and the label
        // to HRV.
        language.ChangeFont();
        QCOMPARE(EntryFormDialog::fontCharsetOf(name), 238);
        QCOMPARE(child<QLabel>(d, "lblKeyboardLanguage")->text(), QStringLiteral("HRV"));
        type(d, "ENR", QStringLiteral("Cokolada sumska"));
        ok(d);
    });
    QVERIFY(showFormDialog(form, context, nullptr));
    // The Latin text typed after the switch comes back unchanged.
    QCOMPARE(form.field(ArticleForm::ENR), QStringLiteral("Cokolada sumska"));
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn.
QTEST_MAIN(CodeListDialogsTest)
#include "code_list_dialogs_test.moc"

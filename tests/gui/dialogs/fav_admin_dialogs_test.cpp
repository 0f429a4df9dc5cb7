// The FAV administration dialogs driven by keys: what a procedure puts into
// the form shows in the named widgets, and what is typed comes back.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "dialog_driver.h"
#include "gui/dialogs/form_dialogs.h"
#include "gui/qt_ui.h"
#include "shell/logo_picture.h"
#include "shell/forms.h"

using namespace kovra;

namespace {

using kovra::test::child;
using kovra::test::whenShown;

// The edit is cleared with select-all and Delete, then the text is typed key by key, so it passes
// through the same key handling a user's typing would.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

}  // namespace

class FavAdminDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fiscalizationShowsAndReturnsTheFields();
    void adLinesShowTheBoxesAndReturnTheTypedLines();
    void cancelLeavesTheForm();
    void logoShowsInImage1();
};

// Values put into the form show in the named edits. The combo holds three trade modes with
// "VELEPRODAJU" at index 1. A 20-digit EIBO is cut to 18 digits, and a Down press changes the mode
// that comes back.
void FavAdminDialogsTest::fiscalizationShowsAndReturnsTheFields() {
    Form form = FiscalizationForm::spec().make();
    form.setField(FiscalizationForm::EIBFM, QStringLiteral("AB123456"));
    form.setField(FiscalizationForm::EIBO, QStringLiteral("4200123456789"));
    form.setField(FiscalizationForm::EIPO, QStringLiteral("200123456789"));
    form.setField(FiscalizationForm::ComboBox1, QStringLiteral("VELEPRODAJU"));
    whenShown([](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Unesi podatke o fiskalizaciji"));
        QCOMPARE(child<QLineEdit>(d, FiscalizationForm::EIBFM)->text(), QStringLiteral("AB123456"));
        QCOMPARE(child<QLineEdit>(d, FiscalizationForm::EIPO)->text(), QStringLiteral("200123456789"));
        auto* combo = child<QComboBox>(d, FiscalizationForm::ComboBox1);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 1);
        // Twenty digits are typed but the box keeps only the first 18, "123456789012345678", and
        // that value comes back in EIBO.
        typeInto(child<QLineEdit>(d, FiscalizationForm::EIBO), QStringLiteral("12345678901234567890"));
        combo->setFocus();
        // From index 1, one Down selects index 2, whose text "VELEPRODAJU I MALOPRODAJU" is
        // returned in ComboBox1.
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("btnOK")), Qt::LeftButton);
    });
    QVERIFY(showFormDialog(form, FormContext{}, nullptr));
    QCOMPARE(form.field(FiscalizationForm::EIBO), QStringLiteral("123456789012345678"));  // 18 at most
    QCOMPARE(form.field(FiscalizationForm::ComboBox1), QStringLiteral("VELEPRODAJU I MALOPRODAJU"));
    QCOMPARE(form.field(FiscalizationForm::EIBFM), QStringLiteral("AB123456"));

    // No trade mode named: nothing selected, and nothing comes back.
    Form none = FiscalizationForm::spec().make();
    // With no ComboBox1 value the combo opens at index -1, and accepting returns an empty string
    // rather than the first entry.
    whenShown([](QDialog* d) {
        QCOMPARE(child<QComboBox>(d, FiscalizationForm::ComboBox1)->currentIndex(), -1);
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("btnOK")), Qt::LeftButton);
    });
    QVERIFY(showFormDialog(none, FormContext{}, nullptr));
    QCOMPARE(none.field(FiscalizationForm::ComboBox1), QString());
}

// Going by the results, r2 is edit(1), l3 is edit(6), b3 is box(6) and c4 is box(3). Label3Visible
// "0" hides Label3, and Label8 shows its given text with the "&" kept.
void FavAdminDialogsTest::adLinesShowTheBoxesAndReturnTheTypedLines() {
    Form form = AdLinesForm::spec().make();
    form.setField(AdLinesForm::Label3Visible, QStringLiteral("0"));
    form.setField(AdLinesForm::Label8, QStringLiteral("Reklamne poruke (&)"));
    for (int i = 0; i < 8; ++i) form.setField(AdLinesForm::edit(i), QStringLiteral("LINIJA %1").arg(i));
    form.setField(AdLinesForm::edit(6), QString());
    form.setField(AdLinesForm::box(6), QStringLiteral("0"));
    whenShown([](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("PODACI O OBJEKTU I LINIJE REKLAME"));
        QVERIFY(!child<QLabel>(d, AdLinesForm::Label3)->isVisibleTo(d));
        QCOMPARE(child<QLabel>(d, AdLinesForm::Label1)->text(), QStringLiteral("Podaci o firmi"));
        QCOMPARE(child<QLabel>(d, AdLinesForm::Label8)->text(), QStringLiteral("Reklamne poruke (&)"));
        QCOMPARE(child<QLineEdit>(d, QStringLiteral("l3"))->text(), QString());
        QVERIFY(!child<QCheckBox>(d, QStringLiteral("b3"))->isChecked());
        QVERIFY(child<QCheckBox>(d, QStringLiteral("c2"))->isChecked());
        typeInto(child<QLineEdit>(d, QStringLiteral("r2")), QStringLiteral("Tel 051/123-456"));
        typeInto(child<QLineEdit>(d, QStringLiteral("l3")), QStringLiteral("Akcija!"));
        QTest::mouseClick(child<QCheckBox>(d, QStringLiteral("b3")), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>(d, QStringLiteral("c4")), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("btnOK")), Qt::LeftButton);
    });
    QVERIFY(showFormDialog(form, FormContext{}, nullptr));
    QStringList edits, boxes;
    for (int i = 0; i < 8; ++i) {
        edits << form.field(AdLinesForm::edit(i));
        boxes << form.field(AdLinesForm::box(i));
    }
    QCOMPARE(edits, (QStringList{"LINIJA 0", "Tel 051/123-456", "LINIJA 2", "LINIJA 3", "LINIJA 4", "LINIJA 5",
                                 "Akcija!", "LINIJA 7"}));
    // Boxes not set in the form come back "1". The click on b3 turns box(6) from "0" to "1", and
    // the click on c4 turns box(3) from "1" to "0".
    QCOMPARE(boxes, (QStringList{"1", "1", "1", "0", "1", "1", "1", "1"}));
}

void FavAdminDialogsTest::cancelLeavesTheForm() {
    // For both forms, "x" is typed into every line edit and then Odustani is clicked; the result
    // must be false and the fields as given.
    for (const QString& name : {FiscalizationForm::Name, AdLinesForm::Name}) {
        Form form = name == FiscalizationForm::Name ? FiscalizationForm::spec().make() : AdLinesForm::spec().make();
        const Form given = form;
        whenShown([](QDialog* d) {
            for (QLineEdit* e : d->findChildren<QLineEdit*>()) QTest::keyClicks(e, QStringLiteral("x"));
            QTest::mouseClick(child<QPushButton>(d, QStringLiteral("btnOdustani")), Qt::LeftButton);
        });
        QVERIFY(!showFormDialog(form, FormContext{}, nullptr));
        QCOMPARE(form.fields, given.fields);
    }
}

// A logo read or about to be written shows in the picture box; a wide one
// is scaled down whole, and bytes that are no picture leave the box as it is.
void FavAdminDialogsTest::logoShowsInImage1() {
    // The 271 by 200 label is attached as image1. A 216 by 24 logo shows at its own size, a
    // 600-wide logo is scaled to fit the label's contents rect, and bytes that are not a picture
    // leave the last pixmap in place.
    QLabel image1;
    image1.setFixedSize(271, 200);
    QtUi ui;
    QtUi::Widgets w;
    w.image1 = &image1;
    ui.attach(w);
    LogoPicture logo;
    logo.width = 216;
    logo.height = 24;
    // Each row holds one bit per pixel, so 216 / 8 = 27 bytes here, and 600 / 8 = 75 bytes for the
    // wide logo below.
    logo.rows = QList<QByteArray>(24, QByteArray(27, '\x0F'));
    ui.showLogo(monoBitmapFile(logo));
    QCOMPARE(image1.pixmap().size(), QSize(216, 24));
    logo.width = 600;
    logo.rows = QList<QByteArray>(24, QByteArray(75, '\x0F'));
    ui.showLogo(monoBitmapFile(logo));
    QVERIFY(image1.pixmap().width() <= image1.contentsRect().width());
    const QSize before = image1.pixmap().size();
    ui.showLogo(QByteArray("not a picture"));
    QCOMPARE(image1.pixmap().size(), before);
    // Attaching an empty Widgets drops the ui's pointer to image1 before the locals are destroyed.
    ui.attach({});
}

QTEST_MAIN(FavAdminDialogsTest)
#include "fav_admin_dialogs_test.moc"

// The dialogs driven as a user would: keys and clicks on the widgets found by
// their names, while the modal dialog runs its own loop.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "shell/forms.h"
#include "gui/dialogs/form_dialogs.h"
#include "gui/dialogs/progress_window.h"
#include "dialog_driver.h"
#include "integration/link/pty_peer.h"
#include "support/temp_folder.h"

using namespace kovra;
using kovra::test::child;
using kovra::test::grab;
using kovra::test::whenShown;

namespace {

Form logonForm() {
    Form f = LogonForm::spec().make();
    f.setField(LogonForm::Caption, QStringLiteral("PRIJAVA KORISNIKA"));
    f.setField(LogonForm::AutoLogin, QStringLiteral("1"));
    return f;
}

Form commForm(const QString& readOnly) {
    Form f = CommForm::spec().make();
    f.setField(CommForm::lePort, QStringLiteral("1"));
    f.setField(CommForm::leBR, QStringLiteral("57600"));
    f.setField(CommForm::leSB, QStringLiteral("1"));
    f.setField(CommForm::lePAR, QStringLiteral("NONE"));
    f.setField(CommForm::leDB, QStringLiteral("8"));
    f.setField(CommForm::leBRReadOnly, readOnly);
    return f;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void logonEnterMovesOnAndOkReturnsTheTypedFields();
    void logonPrekiniLeavesTheFields();
    void commOpensWithTheFormsValues_data();
    void commOpensWithTheFormsValues();
    void commDiscoveryListsPortsWithPathsAndChoosingCopiesTheNumber();
    void genericFormRoundTrip();
    void progressWindowDoesNotBlock();
};

// Enter in the name box moves the focus to the password, and Enter there (keypad Enter included)
// moves it to btnOK, so the dialog stays open until OK is clicked. labelAsked is set only if the
// dialog calls the context's keyboardLabel callback, which supplies the lblKeyboardLanguage label
// that the step then looks for.
void DialogsTest::logonEnterMovesOnAndOkReturnsTheTypedFields() {
    Form form = logonForm();
    bool labelAsked = false;
    FormContext context;
    context.keyboardLabel = [&](QWidget* parent) {
        labelAsked = true;
        auto* label = new QLabel(QStringLiteral("ENU"), parent);
        label->setObjectName(QStringLiteral("lblKeyboardLanguage"));
        return label;
    };
    // The step has to be queued before showFormDialog, because that call blocks in the dialog's
    // own loop until the dialog closes; whenShown runs the step from a timer inside that loop.
    whenShown([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("F_Logon"));
        QCOMPARE(d->windowTitle(), QStringLiteral("PRIJAVA KORISNIKA"));
        QVERIFY(child<QLabel>(d, "lblKeyboardLanguage"));
        auto* ime = child<QLineEdit>(d, "Ime");
        auto* lozinka = child<QLineEdit>(d, "Lozinka");
        auto* box = child<QCheckBox>(d, "cbAutoLogin");
        QVERIFY(ime && lozinka && box);
        QVERIFY(box->isChecked());
        ime->setFocus();
        QTest::keyClicks(ime, QStringLiteral(" Serviser "));
        QTest::keyClick(ime, Qt::Key_Return);
        QVERIFY(d->isVisible());  // Enter does not press OK
        QVERIFY(lozinka->hasFocus());
        QTest::keyClicks(lozinka, QStringLiteral("ab12"));
        QCOMPARE(lozinka->echoMode(), QLineEdit::Password);
        QCOMPARE(lozinka->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, lozinka), int(u'*'));
        QCOMPARE(lozinka->displayText(), QStringLiteral("****"));
        QTest::keyClick(lozinka, Qt::Key_Enter);  // the keypad's Enter too
        QVERIFY(d->isVisible());
        QVERIFY(child<QPushButton>(d, "btnOK")->hasFocus());  // a third Enter logs on
        box->setChecked(false);
        grab(d, "TF_Logon");
        QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    // A true result means the dialog was accepted through btnOK, and the fields are read only
    // after its loop has ended.
    QVERIFY(showFormDialog(form, context, nullptr));
    QVERIFY(labelAsked);
    // The dialog returns the name exactly as typed, with its leading and trailing spaces.
    QCOMPARE(form.field(QStringLiteral("Ime")), QStringLiteral(" Serviser "));  // the logons trim
    QCOMPARE(form.field(QStringLiteral("Lozinka")), QStringLiteral("ab12"));
    // The field is keyed "Auto Login" while its widget is cbAutoLogin; unchecking the box in the
    // step turns the "1" set by logonForm into "0".
    QCOMPARE(form.field(QStringLiteral("Auto Login")), QStringLiteral("0"));
    QCOMPARE(form.field(QStringLiteral("Caption")), QStringLiteral("PRIJAVA KORISNIKA"));
}

// Prekini returns false and keeps every field, so Ime still holds "prije" even though "poslije"
// was typed into it. With an empty FormContext no keyboard label is added.
void DialogsTest::logonPrekiniLeavesTheFields() {
    Form form = logonForm();
    form.setField(QStringLiteral("Ime"), QStringLiteral("prije"));
    whenShown([](QDialog* d) {
        QVERIFY(!d->findChild<QLabel*>(QStringLiteral("lblKeyboardLanguage")));  // none given
        QTest::keyClicks(child<QLineEdit>(d, "Ime"), QStringLiteral("poslije"));
        QTest::mouseClick(child<QPushButton>(d, "btnPrekini"), Qt::LeftButton);
    });
    // The copy is taken before showFormDialog runs the queued step, so it holds the fields as they
    // were before any typing.
    const Form before = form;
    QVERIFY(!showFormDialog(form, FormContext{}, nullptr));
    QCOMPARE(form.fields, before.fields);
}

// The "VNT" row passes leBRReadOnly "0" with device type 3 and expects an editable speed box; the
// "FAV" row passes "1" with type 2 and expects it read-only.
void DialogsTest::commOpensWithTheFormsValues_data() {
    QTest::addColumn<QString>("readOnlyField");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("speedReadOnly");
    QTest::newRow("VNT") << QStringLiteral("0") << 3 << false;
    QTest::newRow("FAV") << QStringLiteral("1") << 2 << true;
}

void DialogsTest::commOpensWithTheFormsValues() {
    QFETCH(QString, readOnlyField);
    QFETCH(int, deviceType);
    QFETCH(bool, speedReadOnly);
    Form form = commForm(readOnlyField);
    FormContext context;
    context.deviceType = deviceType;
    // The step captures by reference so it can read speedReadOnly; it runs inside showFormDialog,
    // before this function returns, so the references stay valid.
    whenShown([&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("F_Comm"));
        QCOMPARE(d->windowTitle(), QStringLiteral("KOMUNIKACIJA"));
        QCOMPARE(d->size(), QSize(226, 276));  // with "Pronadji uredjaj" under the fields
        const char* names[] = {"lePort", "leBR", "leSB", "lePAR", "leDB"};
        const char* texts[] = {"1", "57600", "1", "NONE", "8"};
        for (int i = 0; i < 5; ++i) QCOMPARE(child<QLineEdit>(d, names[i])->text(), QString::fromLatin1(texts[i]));
        QCOMPARE(child<QLineEdit>(d, "leBR")->isReadOnly(), speedReadOnly);
        // Stop bits, parity and data bits are read-only in both rows; only the speed box follows
        // leBRReadOnly.
        for (const char* shownOnly : {"leSB", "lePAR", "leDB"}) QVERIFY(child<QLineEdit>(d, shownOnly)->isReadOnly());
        // Before any discovery the port combo is hidden and Button3 is shown; the discovery test
        // checks that these two swap places and then swap back.
        QVERIFY(child<QComboBox>(d, "cbPort")->isHidden());
        QVERIFY(!child<QPushButton>(d, "Button3")->isHidden());
        // Only the read-only row saves the picture, so TF_Comm.png is written once per run.
        if (speedReadOnly) grab(d, "TF_Comm");
        // Typing into a read-only speed changes nothing.
        QTest::keyClicks(child<QLineEdit>(d, "leBR"), QStringLiteral("0"));
        QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);  // "Odustani"
    });
    // In the "VNT" row the speed box is editable, so the typed "0" does change its text to
    // "576000"; the fields still match because Odustani discards the edits.
    const Form before = form;
    QVERIFY(!showFormDialog(form, context, nullptr));
    QCOMPARE(form.fields, before.fields);
}

// Two pseudo-terminals are linked as ports/com3 and ports/com200 under the temp folder, which
// becomes the program folder. A QSerialPort holds the second one open, so discovery marks it
// "(zauzet)". Button3 fills cbPort with entries made of the number, two spaces and the path, hides
// lePort and Button3, and drops the list down. Choosing an entry copies only the number into
// lePort and restores the normal layout.
void DialogsTest::commDiscoveryListsPortsWithPathsAndChoosingCopiesTheNumber() {
    test::TempFolder folder;
    test::PtyPeer free, held;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("ports")));
    const QString com3 = folder.file(QStringLiteral("ports/com3"));
    const QString com200 = folder.file(QStringLiteral("ports/com200"));
    QVERIFY(QFile::link(free.slavePath(), com3));
    QVERIFY(QFile::link(held.slavePath(), com200));
    // Another program holds the second one.
    QSerialPort other;
    other.setPortName(held.slavePath());
    // The port is opened before the dialog so that discovery finds it busy; `other` stays open
    // until the function returns.
    QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));

    Form form = commForm(QStringLiteral("0"));
    FormContext context;
    context.programFolder = folder.path();
    whenShown([&](QDialog* d) {
        auto* lePort = child<QLineEdit>(d, "lePort");
        auto* cbPort = child<QComboBox>(d, "cbPort");
        auto* button3 = child<QPushButton>(d, "Button3");
        QTest::mouseClick(button3, Qt::LeftButton);
        QStringList entries;
        for (int i = 0; i < cbPort->count(); ++i) entries << cbPort->itemText(i);
        // If the entry is missing, QVERIFY2 prints all entries joined with '|', so the actual
        // texts show in the failure.
        QVERIFY2(entries.contains(QStringLiteral("3  ") + com3), qPrintable(entries.join(u'|')));
        QVERIFY2(entries.contains(QStringLiteral("200  ") + com200 + QStringLiteral("  (zauzet)")),
                 qPrintable(entries.join(u'|')));
        QVERIFY(!cbPort->isHidden());
        QVERIFY(button3->isHidden());
        QVERIFY(lePort->isHidden());
        QVERIFY(cbPort->view()->isVisible());  // the list drops down at once
        grab(d, "TF_Comm-discovery");
        grab(cbPort->view()->window(), "TF_Comm-list");
        // Down from "nothing chosen" picks entries one by one, as the keys do.
        const int target = entries.indexOf(QStringLiteral("200  ") + com200 + QStringLiteral("  (zauzet)"));
        // With target 1, two presses are made: the index goes from -1 to 0 and then to 1, landing
        // on the held port's entry.
        for (int i = 0; i <= target; ++i) QTest::keyClick(cbPort, Qt::Key_Down);
        // Only the number reaches lePort, without the path and without "(zauzet)".
        QCOMPARE(lePort->text(), QStringLiteral("200"));
        QVERIFY(cbPort->isHidden());
        QVERIFY(!cbPort->view()->isVisible());
        QVERIFY(!button3->isHidden());
        QVERIFY(!lePort->isHidden());
        QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);  // "Upisi"
    });
    // Accepting with Button1 returns true. Only lePort changed; the speed and its read-only flag
    // come back as commForm set them.
    QVERIFY(showFormDialog(form, context, nullptr));
    QCOMPARE(form.field(QStringLiteral("lePort")), QStringLiteral("200"));
    QCOMPARE(form.field(QStringLiteral("leBR")), QStringLiteral("57600"));
    QCOMPARE(form.field(QStringLiteral("leBRReadOnly")), QStringLiteral("0"));
}

// A form named TF_Proba gets a generic dialog. Caption becomes the window title, not a widget.
// cbSamoBaza, a "cb" name with "1", becomes a check box, while "0" under a plain name and "12"
// under a "cb" name both stay line edits.
void DialogsTest::genericFormRoundTrip() {
    const Form given{QStringLiteral("TF_Proba"),
                     {{QStringLiteral("Caption"), QStringLiteral("Unesi podatke o fiskalizaciji")},
                      {QStringLiteral("Sifra Operatera"), QStringLiteral("0")},
                      {QStringLiteral("Naziv  Operatera"), QString()},
                      {QStringLiteral("cbSamoBaza"), QStringLiteral("1")},
                      {QStringLiteral("cbGrupa"), QStringLiteral("12")}}};
    // The same edits run twice, once accepted with btnOK and once cancelled with btnOdustani. Each
    // pass starts from a fresh copy of given, so the cancelled pass can be compared against it.
    for (const bool ok : {true, false}) {
        Form form = given;
        // ok is captured by value because the lambda is stored in a std::function and runs later,
        // inside showFormDialog.
        whenShown([ok](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Unesi podatke o fiskalizaciji"));
            QVERIFY(!d->findChild<QWidget*>(QStringLiteral("Caption")));
            QVERIFY(child<QLineEdit>(d, "Sifra Operatera"));  // "0" alone does not make a box
            QVERIFY(child<QLineEdit>(d, "cbGrupa"));          // nor does a "cb" name alone
            auto* box = child<QCheckBox>(d, "cbSamoBaza");
            QVERIFY(box && box->isChecked());
            QTest::keyClicks(child<QLineEdit>(d, "Naziv  Operatera"), QStringLiteral("Ana"));
            child<QLineEdit>(d, "Sifra Operatera")->setText(QStringLiteral("7"));
            box->setChecked(false);
            if (ok) grab(d, "generic-form");
            QTest::mouseClick(child<QPushButton>(d, ok ? "btnOK" : "btnOdustani"), Qt::LeftButton);
        });
        QCOMPARE(showFormDialog(form, FormContext{}, nullptr), ok);
        if (!ok) {
            QCOMPARE(form.fields, given.fields);
            continue;
        }
        QCOMPARE(form.field(QStringLiteral("Caption")), QStringLiteral("Unesi podatke o fiskalizaciji"));
        QCOMPARE(form.field(QStringLiteral("Sifra Operatera")), QStringLiteral("7"));
        QCOMPARE(form.field(QStringLiteral("Naziv  Operatera")), QStringLiteral("Ana"));
        // The unchecked box comes back as "0". cbGrupa was never touched, so it returns its "12"
        // unchanged.
        QCOMPARE(form.field(QStringLiteral("cbSamoBaza")), QStringLiteral("0"));
        QCOMPARE(form.field(QStringLiteral("cbGrupa")), QStringLiteral("12"));
    }
}

// The progress window is not modal: no modal widget exists while it is shown, and the window
// behind it stays enabled. Esc emits stopRequested once and leaves the window visible; after that
// btnPrekid is disabled and a second Esc emits nothing.
void DialogsTest::progressWindowDoesNotBlock() {
    QWidget window;
    window.resize(400, 300);
    window.show();
    auto* progress = new ProgressWindow(&window);
    progress->show();
    // setProgress(3, 10) gives pb1 a value of 3 and a maximum of 10.
    progress->setProgress(3, 10);
    QVERIFY(progress->isVisible());
    QVERIFY(!progress->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(progress->objectName(), QStringLiteral("FrmPlay"));
    QCOMPARE(progress->windowTitle(), QStringLiteral("MOLIM SACEKAJTE"));
    auto* pb1 = child<QProgressBar>(progress, "pb1");
    QVERIFY(pb1 && child<QProgressBar>(progress, "ctrlPlay"));
    QCOMPARE(pb1->value(), 3);
    QCOMPARE(pb1->maximum(), 10);
    progress->setProgress(0, 0);  // an empty run is no busy bar
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, so
    // setProgress(0, 0) ends with a maximum of 1 instead.
    QCOMPARE(pb1->maximum(), 1);
    progress->setProgress(7, 10);
    grab(progress, "FrmPlay");
    // The window behind it still takes input while the read runs.
    QVERIFY(window.isEnabled());
    // "Prekid" asks once; Esc asks the same instead of hiding the window
    // while its loop goes on.
    int stops = 0;
    connect(progress, &ProgressWindow::stopRequested, this, [&stops] { ++stops; });
    QTest::keyClick(progress, Qt::Key_Escape);
    QCOMPARE(stops, 1);
    QVERIFY(progress->isVisible());
    auto* prekid = child<QPushButton>(progress, "btnPrekid");
    QVERIFY(prekid);
    QCOMPARE(prekid->text(), QStringLiteral("Prekid"));
    // The button is disabled after the first request, which is why the second Esc leaves stops at
    // 1.
    QVERIFY(!prekid->isEnabled());
    QTest::keyClick(progress, Qt::Key_Escape);
    QCOMPARE(stops, 1);
    delete progress;
}

// QTEST_MAIN creates the QApplication that the dialogs and whenShown's timers need, and runs each
// private slot, with commOpensWithTheFormsValues once per _data row.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

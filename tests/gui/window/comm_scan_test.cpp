// The comm dialog's device scan in the running window, against kovra-emu
// processes and silent ptys linked as ports/comN of the program folder: the
// list a user reads, the choice that fills the fields and switches the
// family, the stop button and the close button during a scan.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/comm_settings_procedure.h"
#include "link/comm_settings.h"
#include "gui/dialog_presenters.h"
#include "gui/dialogs/form_dialogs.h"
#include "integration/link/linked_ports.h"
#include "link/serial_port.h"
#include "shell/session.h"
#include "window_fixture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// The window over a program folder whose ports are silent ptys and emulated
// devices; the comm form is the real dialog.
struct ScanHome : WindowHome {
    LinkedPorts ports{folder.path()};

    QString port(int n) const { return ports.port(n); }
    void silentPort(int n) { QVERIFY(ports.silentPort(n)); }
    void device(int n, const QStringList& args) {
        const QByteArray errors = ports.device(n, args);
        QVERIFY2(errors.isEmpty(), errors.constData());
    }
    TF_Sifarnici& openWithCommDialog() {
        forms = [this](Form& f) { return showFormDialog(f, formContext(ui(), window->context()), window.get()); };
        return openShown();
    }
};

template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qWarning("no %s", name);
    return c;
}

// Runs `step` on the comm dialog once it is up; a step that left it open
// fails and the dialog is closed, so the test cannot hang.
void whenShown(std::function<void(QDialog*)> step, int triesLeft = 500) {
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [step, triesLeft] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("F_Comm")) {
            if (triesLeft > 0) whenShown(step, triesLeft - 1);
            else QTest::qFail("the comm dialog never came up", __FILE__, __LINE__);
            return;
        }
        step(dialog);
        if (dialog->isVisible()) {
            QTest::qFail("the step left the dialog open", __FILE__, __LINE__);
            dialog->reject();
        }
    });
}

// Every row of the scan's list as "number|path|finding".
QStringList rows(QDialog* d) {
    QStringList out;
    auto* list = child<QTreeWidget>(d, "lvFound");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    return out;
}

void clickRow(QDialog* d, int row) {
    auto* list = child<QTreeWidget>(d, "lvFound");
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void grab(QWidget* w, const char* name) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/dialog-pictures");
    QDir().mkpath(folder);
    QVERIFY(w->grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png")));
}

const QString kVntStatus = QStringLiteral("MorlaStatus=$808080808080 ;  ErrNumberFD=0");

}  // namespace

class CommScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void vntBehindSilentPortsIsListedChosenAndStored();
    void favDeviceOffersTheFamilySwitch_data();
    void favDeviceOffersTheFamilySwitch();
    void stopAndCloseEndAScanOfManySilentPorts_data();
    void stopAndCloseEndAScanOfManySilentPorts();
};

void CommScanTest::vntBehindSilentPortsIsListedChosenAndStored() {
    ScanHome h;
    h.silentPort(1);
    h.silentPort(2);
    h.device(3, {QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("--baud"),
                 QStringLiteral("19200"), QStringLiteral("--strict-baud")});
    h.openWithCommDialog();
    // The program holds its own port, com1, until the scan starts.
    ApplyCommSettings(h.app());
    QVERIFY(h.app().port->isOpen());
    h.ui().clearShown();

    whenShown([&](QDialog* d) {
        QTest::mouseClick(child<QPushButton>(d, "btnFind"), Qt::LeftButton);
        // The program's own com1 was let go for the scan: no "zauzet" row.
        const QStringList expected{QStringLiteral("1|%1|nema uredjaja").arg(h.port(1)),
                                   QStringLiteral("2|%1|nema uredjaja").arg(h.port(2)),
                                   QStringLiteral("3|%1|VNT 19200  ").arg(h.port(3)) + kVntStatus};
        QCOMPARE(rows(d), expected);
        QCOMPARE(child<QLabel>(d, "lblScan")->text(), QStringLiteral("Pronadjeno uredjaja: 1"));
        QVERIFY(!h.app().port->isOpen());
        // A row without a device is there to be read: clicking it changes nothing.
        clickRow(d, 0);
        QCOMPARE(child<QLineEdit>(d, "lePort")->text(), QStringLiteral("1"));
        clickRow(d, 2);
        QCOMPARE(child<QLineEdit>(d, "lePort")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLineEdit>(d, "leBR")->text(), QStringLiteral("19200"));
        grab(d, "TF_Comm-scan");
        QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);  // "Upisi"
    });
    QCOMPARE(Komunikacija(h.app()), Outcome::Done);
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm), QStringList());  // the family was right
    QCOMPARE(h.setting("F_COMPORTNUMBER"), QStringLiteral("3"));
    QCOMPARE(h.setting("F_COMPORTBAUDRATE"), QStringLiteral("19200"));
    QCOMPARE(h.setting("F_FISKUREDJ"), QStringLiteral("3"));
    QVERIFY(h.app().port->isOpen());
    QCOMPARE(h.app().port->settings().portNumber, 3);
}

void CommScanTest::favDeviceOffersTheFamilySwitch_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes switches") << true;
    QTest::newRow("No leaves it") << false;
}

void CommScanTest::favDeviceOffersTheFamilySwitch() {
    QFETCH(bool, yes);
    ScanHome h;
    h.silentPort(1);
    h.device(2, {QStringLiteral("--family"), QStringLiteral("fav")});
    h.set("F_FISKUREDJ", "3");
    h.openWithCommDialog();
    QCOMPARE(h.app().s.DeviceType, 3);
    ApplyCommSettings(h.app());
    h.yes = yes;
    h.ui().clearShown();

    whenShown([&](QDialog* d) {
        QTest::mouseClick(child<QPushButton>(d, "btnFind"), Qt::LeftButton);
        const QStringList found = rows(d);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0], QStringLiteral("1|%1|nema uredjaja").arg(h.port(1)));
        QVERIFY2(found[1].startsWith(QStringLiteral("2|%1|FAV 57600  ID 1/17  Komanda 103").arg(h.port(2))),
                 qPrintable(found[1]));
        clickRow(d, 1);
        QCOMPARE(child<QLineEdit>(d, "lePort")->text(), QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(d, "leBR")->text(), QStringLiteral("57600"));
        // The speed of the FAV family is fixed: once switched it is shown only.
        QCOMPARE(child<QLineEdit>(d, "leBR")->isReadOnly(), yes);
        if (yes) grab(d, "TF_Comm-scan-fav");
        QTest::mouseClick(child<QPushButton>(d, yes ? "Button1" : "Button2"), Qt::LeftButton);
    });
    QCOMPARE(Komunikacija(h.app()), yes ? Outcome::Done : Outcome::Cancelled);
    QCOMPARE(h.ui().shownTexts(QtUi::Box::Confirm),
             QStringList{QStringLiteral("Uredjaj na portu 2 govori protokol FAV.\r\nPrebaciti tip kase na FAV?")});
    if (yes) {
        QCOMPARE(h.setting("F_FISKUREDJ"), QStringLiteral("2"));
        QCOMPARE(h.app().s.DeviceType, 2);
        QCOMPARE(h.window->context().window().tipKaseItem, 1);
        // The device answered only to 1/17: those bytes are what the program sends now.
        QCOMPARE(h.setting("F_IDKASA"), QStringLiteral("1"));
        QCOMPARE(h.setting("F_VERZDRZ"), QStringLiteral("17"));
        QCOMPARE(int(h.app().s.IdKasa), 1);
        QCOMPARE(int(h.app().s.VerzDrz), 17);
        QCOMPARE(h.setting("F_COMPORTNUMBER"), QStringLiteral("2"));
        QCOMPARE(h.app().port->settings().portNumber, 2);
    } else {
        QCOMPARE(h.setting("F_FISKUREDJ"), QStringLiteral("3"));
        QCOMPARE(h.app().s.DeviceType, 3);
        QCOMPARE(h.setting("F_IDKASA"), QStringLiteral("04"));
        QCOMPARE(h.setting("F_COMPORTNUMBER"), QStringLiteral("1"));
        // Cancelled: the program has its own port back.
        QCOMPARE(h.app().port->settings().portNumber, 1);
    }
    QVERIFY(h.app().port->isOpen());
}

void CommScanTest::stopAndCloseEndAScanOfManySilentPorts_data() {
    QTest::addColumn<bool>("closeDialog");
    QTest::newRow("Prekini") << false;
    QTest::newRow("close button") << true;
}

void CommScanTest::stopAndCloseEndAScanOfManySilentPorts() {
    QFETCH(bool, closeDialog);
    ScanHome h;
    // Ten tries of at least 150 ms a port: a full scan takes over 18 s.
    constexpr int kPorts = 12;
    for (int n = 1; n <= kPorts; ++n) h.silentPort(n);
    h.openWithCommDialog();
    ApplyCommSettings(h.app());
    QVERIFY(h.app().port->isOpen());

    qint64 scanMs = -1;
    int progressSeen = -1;
    whenShown([&](QDialog* d) {
        // While the scan runs the window answers: this timer fires, the bar
        // has moved, and the stop is heard.
        QTimer::singleShot(2500, d, [&, d] {
            progressSeen = child<QProgressBar>(d, "pbScan")->value();
            QVERIFY(!child<QPushButton>(d, "btnFind")->isEnabled());
            QVERIFY(!child<QPushButton>(d, "Button3")->isEnabled());
            if (!closeDialog) grab(d, "TF_Comm-scanning");
            if (closeDialog) d->close();
            else QTest::mouseClick(child<QPushButton>(d, "btnStop"), Qt::LeftButton);
        });
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(child<QPushButton>(d, "btnFind"), Qt::LeftButton);
        scanMs = timer.elapsed();
        if (!closeDialog) {
            QVERIFY2(rows(d).size() < kPorts, qPrintable(rows(d).join(u'\n')));
            // The program's own com1 was let go for the scan.
            QVERIFY(!rows(d).isEmpty());
            QCOMPARE(rows(d).first(), QStringLiteral("1|%1|nema uredjaja").arg(h.port(1)));
            QVERIFY(child<QLabel>(d, "lblScan")->text().startsWith(QStringLiteral("Trazenje prekinuto")));
            QVERIFY(child<QPushButton>(d, "btnFind")->isEnabled());
            QVERIFY(child<QPushButton>(d, "Button3")->isEnabled());
            QVERIFY(!child<QPushButton>(d, "btnStop")->isEnabled());
            QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);  // "Odustani"
        }
    });
    QCOMPARE(Komunikacija(h.app()), Outcome::Cancelled);
    QVERIFY2(progressSeen > 0, qPrintable(QString::number(progressSeen)));
    // Stopped after 2.5 s (past the first port), within a read or two, with
    // room for a loaded machine; the whole scan would take over 18 s.
    QVERIFY2(scanMs >= 0 && scanMs < 6000, qPrintable(QString::number(scanMs)));
    // The program has its own port back.
    QVERIFY(h.app().port->isOpen());
    QCOMPARE(h.app().port->settings().portNumber, 1);
    QCOMPARE(h.setting("F_COMPORTNUMBER"), QStringLiteral("1"));
}

QTEST_MAIN(CommScanTest)
#include "comm_scan_test.moc"

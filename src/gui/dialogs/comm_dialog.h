#pragma once
#include <QDialog>
#include <QList>

#include "gui/dialogs/form_dialogs.h"
#include "link/device_scan.h"
#include "shell/clock.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kovra {

// "TF_Comm" (F_Comm, "KOMUNIKACIJA"): port number and speed; stop bits,
// parity and data bits are shown only. The form's "leBRReadOnly" ("1"/"0")
// decides whether the speed may be typed; without it the FAV family's fixed
// speed decides.
//
// "Pronadji uredjaj" scans the ports for a device and lists one row per
// port; choosing a found device fills the port and the speed, and offers to
// switch the family when the device speaks the other one. The program's own
// port is closed while the scan runs and opened again when the dialog is
// cancelled (OK opens it through the stored settings).
class CommDialog : public QDialog {
    Q_OBJECT
public:
    CommDialog(const Form& form, const FormContext& context, QWidget* parent = nullptr);
    // lePort and leBR as typed; the shown-only fields stay as given.
    void writeBack(Form& form) const;

    // One discovery entry: the number, the device path, and "(zauzet)" for a
    // port another program holds.
    static QString discoveryText(int number, const QString& path, bool held);
    // The same for a found port: "(nema pristupa)" when this user may not
    // open it (a missing group membership, not another program).
    static QString discoveryText(const FoundPort& port);
    // What a scan row says about its port: "nema uredjaja", "zauzet", or the
    // family, the speed and what the probe read.
    static QString findingText(const PortFinding& finding);

    // Stops a running scan: Odustani, OK and the window's close button all
    // end it before the dialog goes.
    void done(int result) override;

protected:
    // Escape while the list of found ports is up gives the port field back.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void discover();      // Button3 "..."
    void choose(int index);  // an entry of cbPort chosen
    void restorePortField();  // the list goes, PORT and "..." come back
    void scan();                 // "Pronadji uredjaj"
    void keepLive();             // lets the window answer between the scan's reads
    void addFinding(const PortFinding& finding);
    void chooseFinding(int row);  // a found device chosen in the list
    void closeProgramPort();
    void reopenProgramPort();
    void setSpeedReadOnly(bool readOnly);

    QString programFolder_;
    FormContext context_;
    QLineEdit* lePort_;
    QComboBox* cbPort_;
    QPushButton* button3_;
    QLineEdit* leBR_;
    QPushButton* btnFind_;
    QWidget* scanPanel_;
    QLabel* lblScan_;
    QProgressBar* pbScan_;
    QPushButton* btnStop_;
    QTreeWidget* lvFound_;

    RealClock clock_;  // the scan's real time-outs when no program is given
    QList<PortFinding> findings_;  // the rows of lvFound, in order
    bool scanning_ = false;
    bool stop_ = false;
    bool closed_ = false;         // done() ran: the dialog is going
    bool portClosed_ = false;     // the scan closed the program's port, still closed
    int pendingChoice_ = -1;      // a row chosen while the scan ran
};

}  // namespace kovra

#include "gui/dialogs/comm_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#include "appcore/comm_settings_procedure.h"
#include "appcore/device_finding.h"
#include "link/comm_settings.h"
#include "link/port_naming.h"
#include "link/serial_port.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"
#include "shell/ui.h"

namespace kovra {
namespace {

// The list of found ports, telling when its drop-down closes.
class PortList : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> popupHidden;
    void hidePopup() override {
        QComboBox::hidePopup();
        if (popupHidden) popupHidden();
    }
};

QLineEdit* field(QWidget* parent, const Form& form, const QString& name, bool readOnly) {
    auto* edit = new QLineEdit(form.field(name), parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    if (readOnly) {
        // Shown only: greyed like a disabled field, yet still selectable.
        edit->setFocusPolicy(Qt::ClickFocus);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
    return edit;
}

// The dialog as it opens, and with the scan's list beside the fields.
constexpr QSize kPlainSize(226, 276);
constexpr QSize kScanSize(820, 300);

void showReadOnly(QLineEdit* edit, bool readOnly) {
    edit->setReadOnly(readOnly);
    edit->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, readOnly ? palette.color(QPalette::Window) : QApplication::palette().color(QPalette::Base));
    edit->setPalette(palette);
}

// Enter on the list chooses the row there and goes no further: without this
// the dialog's default button would store at once.
class EnterChooses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* tree = static_cast<QTreeWidget*>(watched);
        if (QTreeWidgetItem* item = tree->currentItem()) Q_EMIT tree->itemActivated(item, 0);
        return true;
    }
};

}  // namespace

CommDialog::CommDialog(const Form& form, const FormContext& context, QWidget* parent)
    : QDialog(parent), programFolder_(context.programFolder), context_(context) {
    setObjectName(QStringLiteral("F_Comm"));
    setWindowTitle(QStringLiteral("KOMUNIKACIJA"));
    // System menu only: no minimize, maximize or help button, and no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kPlainSize);

    const QString readOnlyField = form.field(CommForm::leBRReadOnly);
    const bool speedReadOnly =
        readOnlyField.isEmpty() ? context.deviceType == 2 : readOnlyField == QStringLiteral("1");

    lePort_ = field(this, form, CommForm::lePort, false);
    auto* list = new PortList(this);
    // A list left without a choice (Escape, a click elsewhere) gives the
    // port field back; after a choice it is gone already.
    list->popupHidden = [this] {
        QTimer::singleShot(0, this, [this] {
            if (!cbPort_->isHidden() && !cbPort_->view()->isVisible()) restorePortField();
        });
    };
    cbPort_ = list;
    cbPort_->setObjectName(QStringLiteral("cbPort"));
    cbPort_->hide();
    button3_ = new QPushButton(QStringLiteral("..."), this);
    button3_->setObjectName(QStringLiteral("Button3"));
    button3_->setFixedWidth(28);
    button3_->setAutoDefault(false);
    leBR_ = field(this, form, CommForm::leBR, speedReadOnly);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const auto label = [&](const char* text, int row) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        grid->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    };
    label("PORT", 0);
    // The list of found ports lies over the port field and takes its place
    // while it is shown.
    grid->addWidget(lePort_, 0, 1);
    grid->addWidget(cbPort_, 0, 1, 1, 2);
    grid->addWidget(button3_, 0, 2);
    label("BRZINA", 1);
    grid->addWidget(leBR_, 1, 1);
    label("STOP BITOVI", 2);
    grid->addWidget(field(this, form, CommForm::leSB, true), 2, 1);
    label("PARITET", 3);
    grid->addWidget(field(this, form, CommForm::lePAR, true), 3, 1);
    label("DATA BITOVI", 4);
    grid->addWidget(field(this, form, CommForm::leDB, true), 4, 1);
    btnFind_ = new QPushButton(QStringLiteral("Pronadji uredjaj"), this);
    btnFind_->setObjectName(QStringLiteral("btnFind"));
    btnFind_->setAutoDefault(false);
    grid->addWidget(btnFind_, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* fields = new QVBoxLayout;
    fields->addLayout(grid);
    fields->addStretch();
    auto* fieldsBox = new QWidget(this);
    fieldsBox->setLayout(fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fieldsBox->setFixedWidth(kPlainSize.width() - 28);

    // The scan: what it tries now, how far it is, its stop button and what
    // it found. Shown once a scan starts.
    scanPanel_ = new QWidget(this);
    scanPanel_->setObjectName(QStringLiteral("scanPanel"));
    lblScan_ = new QLabel(scanPanel_);
    lblScan_->setObjectName(QStringLiteral("lblScan"));
    pbScan_ = new QProgressBar(scanPanel_);
    pbScan_->setObjectName(QStringLiteral("pbScan"));
    pbScan_->setTextVisible(false);
    pbScan_->setFixedHeight(18);
    btnStop_ = new QPushButton(QStringLiteral("Prekini"), scanPanel_);
    btnStop_->setObjectName(QStringLiteral("btnStop"));
    btnStop_->setAutoDefault(false);
    lvFound_ = new QTreeWidget(scanPanel_);
    lvFound_->setObjectName(QStringLiteral("lvFound"));
    lvFound_->setColumnCount(3);
    lvFound_->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Putanja"), QStringLiteral("Nalaz")});
    lvFound_->setRootIsDecorated(false);
    lvFound_->setUniformRowHeights(true);
    lvFound_->setAllColumnsShowFocus(true);
    // Device paths differ at their end (ports/com3, ttyUSB0): keep both ends.
    lvFound_->setTextElideMode(Qt::ElideMiddle);
    lvFound_->setColumnWidth(0, 44);
    lvFound_->setColumnWidth(1, 200);
    lvFound_->header()->setStretchLastSection(true);
    lvFound_->installEventFilter(new EnterChooses(lvFound_));
    auto* hint = new QLabel(QStringLiteral("Klik na pronadjeni uredjaj upisuje njegov port i brzinu."), scanPanel_);
    hint->setObjectName(QStringLiteral("lblScanHint"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(pbScan_, 1);
    bar->addWidget(btnStop_);
    auto* panel = new QVBoxLayout(scanPanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(lblScan_);
    panel->addLayout(bar);
    panel->addWidget(lvFound_, 1);
    panel->addWidget(hint);
    scanPanel_->hide();

    auto* upisi = new QPushButton(QStringLiteral("Upisi"), this);
    upisi->setObjectName(QStringLiteral("Button1"));
    upisi->setDefault(true);
    auto* odustani = new QPushButton(QStringLiteral("Odustani"), this);
    odustani->setObjectName(QStringLiteral("Button2"));
    connect(upisi, &QPushButton::clicked, this, &QDialog::accept);
    connect(odustani, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(upisi);
    buttons->addWidget(odustani);
    auto* left = new QVBoxLayout;
    left->addWidget(fieldsBox, 1);
    left->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 16, 14, 14);
    layout->setSpacing(16);
    layout->addLayout(left);
    layout->addWidget(scanPanel_, 1);

    connect(button3_, &QPushButton::clicked, this, &CommDialog::discover);
    connect(cbPort_, &QComboBox::activated, this, &CommDialog::choose);
    connect(btnFind_, &QPushButton::clicked, this, &CommDialog::scan);
    connect(btnStop_, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(lvFound_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { chooseFinding(lvFound_->indexOfTopLevelItem(item)); });
    connect(lvFound_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { chooseFinding(lvFound_->indexOfTopLevelItem(item)); });
    lePort_->setFocus();
}

QString CommDialog::discoveryText(int number, const QString& path, bool held) {
    QString text = QString::number(number) + QStringLiteral("  ") + path;
    if (held) text += QStringLiteral("  (zauzet)");
    return text;
}

QString CommDialog::discoveryText(const FoundPort& port) {
    if (port.denied)
        return QString::number(port.number) + QStringLiteral("  ") + port.path +
               QStringLiteral("  (nema pristupa)");
    return discoveryText(port.number, port.path, port.held);
}

void CommDialog::discover() {
    cbPort_->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<FoundPort> found = discoverPorts(programFolder_, 256);
    QApplication::restoreOverrideCursor();
    for (const FoundPort& p : found) cbPort_->addItem(discoveryText(p), p.number);
    // With nothing found the port field stays: the user can still type a
    // number, and is not left facing an empty list with no way back.
    if (found.isEmpty()) return;
    cbPort_->setCurrentIndex(-1);  // any entry chosen counts, the first too
    lePort_->hide();
    button3_->hide();
    cbPort_->show();
    cbPort_->setFocus();
    cbPort_->showPopup();
}

void CommDialog::choose(int index) {
    if (index < 0) return;
    lePort_->setText(QString::number(cbPort_->itemData(index).toInt()));
    cbPort_->hidePopup();
    restorePortField();
}

void CommDialog::restorePortField() {
    cbPort_->hide();
    lePort_->show();
    button3_->show();
    lePort_->setFocus();
}

void CommDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && cbPort_->isVisible()) {
        cbPort_->hidePopup();
        restorePortField();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString CommDialog::findingText(const PortFinding& finding) {
    switch (finding.state) {
    case PortFinding::State::Nothing: return QStringLiteral("nema uredjaja");
    case PortFinding::State::Busy: return QStringLiteral("zauzet");
    case PortFinding::State::Found: break;
    }
    QString text = scanFamilyName(finding.family).toUpper() + u' ' + QString::number(finding.baud);
    if (finding.family == ScanFamily::Fav)
        text += QStringLiteral("  ID %1/%2").arg(finding.idKasa).arg(finding.verzDrz);
    if (!finding.lines.isEmpty()) text += QStringLiteral("  ") + finding.lines.join(QStringLiteral(" | "));
    else if (finding.family == ScanFamily::Vnt) text += QStringLiteral("  MorlaStatus=$") + finding.statusHex;
    return text;
}

void CommDialog::done(int result) {
    // The scan notices the stop between two reads; the dialog's loop ends
    // only once the scan has unwound, so nothing of it outlives the dialog.
    closed_ = true;
    stop_ = true;
    if (!scanning_ && result != QDialog::Accepted) reopenProgramPort();
    QDialog::done(result);
}

void CommDialog::keepLive() {
    if (context_.app) context_.app->ui.processMessages();
    else QCoreApplication::processEvents();
}

void CommDialog::closeProgramPort() {
    // The scan must not meet the program's own port on a device: that port
    // holds the lock, and the device would be reported busy.
    SerialPort* port = context_.app ? context_.app->port : nullptr;
    if (!port || !port->isOpen()) return;
    try {
        port->close();
    } catch (const Error&) {
    }
    portClosed_ = true;
}

void CommDialog::reopenProgramPort() {
    if (!portClosed_ || !context_.app) return;
    portClosed_ = false;
    try {
        ApplyCommSettings(*context_.app);
    } catch (const std::exception& e) {
        context_.app->ui.message(errorText(e));
    }
}

void CommDialog::setSpeedReadOnly(bool readOnly) { showReadOnly(leBR_, readOnly); }

void CommDialog::addFinding(const PortFinding& finding) {
    findings_ << finding;
    auto* item = new QTreeWidgetItem(lvFound_, {QString::number(finding.number), QDir::toNativeSeparators(finding.path),
                                                findingText(finding)});
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(1, QDir::toNativeSeparators(finding.path));
    item->setToolTip(2, finding.lines.isEmpty() ? findingText(finding) : finding.lines.join(u'\n'));
    // Only a device can be chosen; the other rows are there to be read.
    if (finding.state != PortFinding::State::Found) item->setFlags(Qt::NoItemFlags);
    lvFound_->scrollToItem(item);
}

void CommDialog::scan() {
    if (scanning_) return;
    scanning_ = true;
    stop_ = false;
    pendingChoice_ = -1;
    closeProgramPort();

    findings_.clear();
    lvFound_->clear();
    pbScan_->setRange(0, 1);
    pbScan_->setValue(0);
    lblScan_->setText(QStringLiteral("Trazim uredjaj..."));
    btnFind_->setEnabled(false);
    // Discovery opens ports to see whether they are held: not under the scan.
    button3_->setEnabled(false);
    btnStop_->setEnabled(true);
    if (scanPanel_->isHidden()) {
        setFixedSize(kScanSize);
        scanPanel_->show();
    }

    App* app = context_.app;
    DeviceScan scan(programFolder_, app ? app->clock : static_cast<Clock&>(clock_), app ? app->link : nullptr);
    if (app) scan.options = scanOptionsFromSettings(app->settings);
    scan.options.stopAtFirst = false;  // every port gets its row
    scan.shouldStop = [this] { return stop_; };
    scan.whileWaiting = [this] { keepLive(); };
    scan.onTry = [this](const ScanTry& t) {
        pbScan_->setRange(0, t.total);
        pbScan_->setValue(t.index);
        lblScan_->setText(QStringLiteral("Port %1: %2 %3 bit/s").arg(t.portNumber).arg(scanFamilyName(t.family).toUpper()).arg(t.baud));
        keepLive();
    };
    scan.onPort = [this](const PortFinding& f) {
        addFinding(f);
        keepLive();
    };
    ScanResult outcome;
    QString failure;
    try {
        outcome = scan.run(kLastPortNumber);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    scanning_ = false;

    int found = 0;
    for (const PortFinding& f : std::as_const(findings_))
        if (f.state == PortFinding::State::Found) ++found;
    pbScan_->setRange(0, 1);
    pbScan_->setValue(outcome.stopped ? 0 : 1);
    if (!failure.isEmpty()) lblScan_->setText(failure);
    else if (outcome.stopped) lblScan_->setText(QStringLiteral("Trazenje prekinuto, pronadjeno uredjaja: %1").arg(found));
    else if (findings_.isEmpty()) lblScan_->setText(QStringLiteral("Nema nijednog porta."));
    else lblScan_->setText(QStringLiteral("Pronadjeno uredjaja: %1").arg(found));
    btnFind_->setEnabled(true);
    button3_->setEnabled(true);
    btnStop_->setEnabled(false);

    if (closed_) {
        // Cancelled or closed during the scan: the program gets its port
        // back. OK opens it itself, from what it stores.
        if (result() != QDialog::Accepted) reopenProgramPort();
        return;
    }
    if (pendingChoice_ >= 0) chooseFinding(pendingChoice_);
}

void CommDialog::chooseFinding(int row) {
    if (row < 0 || row >= findings_.size()) return;
    if (scanning_) {
        // The program's port cannot be opened for a switch while the scan
        // holds ports: the choice waits for the scan to stop.
        pendingChoice_ = row;
        stop_ = true;
        return;
    }
    pendingChoice_ = -1;
    const PortFinding finding = findings_[row];
    if (finding.state != PortFinding::State::Found) return;
    lvFound_->setCurrentItem(lvFound_->topLevelItem(int(row)));
    lePort_->setText(QString::number(finding.number));
    leBR_->setText(QString::number(finding.baud));

    App* app = context_.app;
    if (!app || !context_.window) return;
    const int deviceType = findingDeviceType(finding);
    const QString family = scanFamilyName(finding.family).toUpper();
    try {
        if (deviceType == app->s.DeviceType) {
            for (const QString& key : storeFindingIdentification(*app, finding))
                app->ui.message(QStringLiteral("Upis parametra %1 nije izvrsen!").arg(key));
            return;
        }
        if (!app->ui.confirm(QStringLiteral("Uredjaj na portu %1 govori protokol %2.\r\nPrebaciti tip kase na %2?")
                                 .arg(finding.number)
                                 .arg(family)))
            return;
        // The switch opens the port and, for VNT, reads the status at once:
        // the device's port and speed are stored first so that it reaches
        // the device just found.
        const QStringList failed = applyFinding(*app, *context_.window, finding);
        portClosed_ = false;  // the switch opened the port anew
        for (const QString& key : failed)
            if (key != keys::F_FISKUREDJ)  // the switch says so itself
                app->ui.message(QStringLiteral("Upis parametra %1 nije izvrsen!").arg(key));
    } catch (const std::exception& e) {
        app->ui.message(errorText(e));
    }
    setSpeedReadOnly(app->s.DeviceType == 2);
}

void CommDialog::writeBack(Form& form) const {
    form.setField(CommForm::lePort, lePort_->text());
    form.setField(CommForm::leBR, leBR_->text());
}

}  // namespace kovra

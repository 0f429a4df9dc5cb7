/*
 * Builds the window for both import dialogs from a LiveDialog's form and keeps the widgets and the
 * form in step around each button's step. The constructor creates widgets only for the fields the
 * form has: the kind, format, delimiter and options appear only when rgTipovi exists, and the
 * "Uzmi gotovu semu" box only when cbSema exists. press copies the widgets into the form
 * (writeFields), runs the LiveDialog's step, then redraws everything from the form (showFields).
 * The form is the only state that lasts between steps. The event filter maps Enter and Delete on
 * the lists and the pair table to the "Dodaj" and "Obrisi" steps.
 */
#include "gui/dialogs/import_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "import/pairing.h"
#include "shell/forms.h"

namespace kovra {
namespace {

const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// "Otvori" -> btnOtvori, "Upisi semu" -> btnUpisiSemu; "..." clears the
// ISAM format beside which it stands.
QString buttonName(const QString& caption) {
    if (caption == QStringLiteral("...")) return QStringLiteral("btnISAM");
    QString name = QStringLiteral("btn");
    // Only each word's first letter is raised and the rest is kept as typed: "OK" gives btnOK, and
    // "upisi semu" gives btnUpisiSemu.
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) name += word.left(1).toUpper() + word.mid(1);
    return name;
}

// An empty field means no items; splitting an empty string would instead give one empty line and
// show a blank entry.
QStringList linesOf(const QString& text) { return text.isEmpty() ? QStringList{} : text.split(u'\n'); }

// Fills `list` with `items`, selecting `selected` when it is one of them.
void fillList(QListWidget* list, const QStringList& items, const QString& selected) {
    list->clear();
    list->addItems(items);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() != selected) continue;
        list->setCurrentRow(i);
        return;
    }
    // When `selected` is not in the list, no row is current or selected, so selectedText later
    // reports an empty string.
    list->setCurrentRow(-1);
    list->clearSelection();
}

QString selectedText(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    // The lists use single selection, so at most one item is ever returned.
    return items.isEmpty() ? QString() : items.first()->text();
}

}  // namespace

ImportDialog::ImportDialog(LiveDialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
    const Form& form = dialog_.form();
    setObjectName(form.name);
    setWindowTitle(form.name == ImportForm::Name ? QStringLiteral("FISCAL IMPORT DATA") : QStringLiteral("NIVELACIJA"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* top = new QHBoxLayout;
    QHBoxLayout* isamRow = nullptr;

    // The source kind and the options (the article import only).
    if (form.has(ImportForm::rgTipovi)) {
        auto* left = new QVBoxLayout;
        auto* group = new QGroupBox(QStringLiteral("TIPOVI FAJLOVA/PRISTUPA"), this);
        group->setObjectName(ImportForm::rgTipovi);
        auto* radios = new QVBoxLayout(group);
        // Each radio's id is its index in ImportForm::kinds(), and rgTipovi stores that index as
        // text.
        kinds_ = new QButtonGroup(this);
        const QStringList kinds = ImportForm::kinds();
        for (int i = 0; i < kinds.size(); ++i) {
            auto* radio = new QRadioButton(kinds[i], group);
            radio->setObjectName(ImportForm::rgTipovi + QString::number(i));
            kinds_->addButton(radio, i);
            radios->addWidget(radio);
        }
        left->addWidget(group);

        isamRow = new QHBoxLayout;
        isam_ = new QComboBox(this);
        isam_->setObjectName(ImportForm::cbISAM);
        isam_->addItems(ImportForm::isamFormats());
        isamRow->addWidget(isam_, 1);
        left->addLayout(isamRow);

        auto* delimRow = new QHBoxLayout;
        auto* delimLabel = new QLabel(QStringLiteral("DELIM"), this);
        delim_ = new QLineEdit(this);
        delim_->setObjectName(ImportForm::eDelim);
        delim_->setMaximumWidth(60);
        delimLabel->setBuddy(delim_);
        delimRow->addWidget(delimLabel);
        delimRow->addWidget(delim_);
        delimRow->addStretch(1);
        left->addLayout(delimRow);

        auto* options = new QGridLayout;
        // Each box is stored in boxes_ under its field name, and any companion edit in edits_
        // under its own field. writeFields and showFields then handle every option generically by
        // key.
        const auto addBox = [&](const QString& field, const QString& caption, int row, const QString& edit) {
            auto* box = new QCheckBox(caption, this);
            box->setObjectName(field);
            boxes_.insert(field, box);
            options->addWidget(box, row, 0);
            if (edit.isEmpty()) return;
            auto* line = new QLineEdit(this);
            line->setObjectName(edit);
            line->setMaximumWidth(60);
            edits_.insert(edit, line);
            options->addWidget(line, row, 1);
        };
        addBox(ImportForm::cbAutoGen, QStringLiteral("Auto gen. ser. broj"), 0, {});
        addBox(ImportForm::cbBCSpec, QStringLiteral("BC zamjeni spec. kar."), 1, {});
        addBox(ImportForm::cbBC0, QStringLiteral("Unesi 0 za barkod"), 2, {});
        addBox(ImportForm::cbPorSt, QStringLiteral("Unesi  za por. st."), 3, ImportForm::ePorSt);
        addBox(ImportForm::cbOdj, QStringLiteral("Unesi  za odjelj."), 4, ImportForm::eOdj);
        addBox(ImportForm::cbNasaSlova, QStringLiteral("Naziv nasa slova"), 5, {});
        left->addLayout(options);
        left->addStretch(1);
        top->addLayout(left);
    }

    // The two lists to pair from, and the pairs.
    auto* lists = new QVBoxLayout;
    sources_ = new QListWidget(this);
    sources_->setObjectName(PairingFields::lbIzvor);
    targets_ = new QListWidget(this);
    targets_->setObjectName(PairingFields::lbCilj);
    for (QListWidget* list : {sources_, targets_}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // The filter lets this dialog turn Enter on either list into "Dodaj".
        list->installEventFilter(this);
        list->setMinimumWidth(170);
    }
    lists->addWidget(sources_, 3);
    lists->addWidget(targets_, 2);
    top->addLayout(lists);

    pairs_ = new QTableWidget(0, 2, this);
    pairs_->setObjectName(PairingFields::vlePolja);
    pairs_->setHorizontalHeaderLabels({QStringLiteral("POLJA IZVORNE TABELE"), QStringLiteral("POLJA CILJNE TABELE")});
    pairs_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pairs_->verticalHeader()->hide();
    pairs_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    pairs_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pairs_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The pair table is read-only; pairs change only through the dialog's steps, and showFields
    // rebuilds the table after each one.
    pairs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pairs_->setMinimumWidth(360);
    pairs_->installEventFilter(this);
    top->addWidget(pairs_, 1);

    // The buttons in the form's order; "..." stands beside the ISAM box.
    auto* row = new QHBoxLayout;
    for (const QString& caption : dialog_.buttons()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(buttonName(caption));
        // Enter belongs to the lists; no button takes it as the default.
        button->setAutoDefault(false);
        // Buttons are keyed by caption, because press, enabled and the event filter all name steps
        // by caption.
        buttons_.insert(caption, button);
        connect(button, &QPushButton::clicked, this, [this, caption] { press(caption); });
        // Without the ISAM row (the Excel import), "..." simply joins the bottom row like any
        // other button.
        if (caption == QStringLiteral("...") && isamRow) {
            button->setMaximumWidth(32);
            isamRow->addWidget(button);
            continue;
        }
        row->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(row);

    // Tab order: the kind, the format, the delimiter, the options, the
    // lists, the pairs, then the buttons as they stand.
    QList<QWidget*> order;
    if (kinds_)
        for (QAbstractButton* b : kinds_->buttons()) order << b;
    // value("...") is null when the form has no such button; the removeAll below drops it from the
    // chain.
    if (isam_) order << isam_ << buttons_.value(QStringLiteral("...")) << delim_;
    for (const QString& f : {ImportForm::cbAutoGen, ImportForm::cbBCSpec, ImportForm::cbBC0, ImportForm::cbPorSt,
                             ImportForm::ePorSt, ImportForm::cbOdj, ImportForm::eOdj, ImportForm::cbNasaSlova}) {
        if (boxes_.contains(f)) order << boxes_.value(f);
        if (edits_.contains(f)) order << edits_.value(f);
    }
    // The box goes in boxes_ so it is written and shown like the other options. insertWidget(0)
    // puts it above the lists.
    if (form.has(ExcelImportForm::cbSema)) {
        auto* sema = new QCheckBox(QStringLiteral("Uzmi gotovu semu"), this);
        sema->setObjectName(ExcelImportForm::cbSema);
        boxes_.insert(ExcelImportForm::cbSema, sema);
        layout->insertWidget(0, sema);
        order << sema;
    }
    order << sources_ << targets_ << pairs_;
    for (const QString& caption : dialog_.buttons())
        if (caption != QStringLiteral("...") || !isam_) order << buttons_.value(caption);
    order.removeAll(nullptr);
    // Each widget is chained to the one before it, giving one tab sequence in the order built
    // above.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // The widgets start with the form's current values and the step-driven enabled state of the
    // buttons.
    showFields();
    resize(860, 480);
}

void ImportDialog::writeFields() {
    Form& form = dialog_.form();
    // checkedId() is -1 when no radio is checked; max turns that into "0", so the first kind is
    // stored.
    if (kinds_) form.setField(ImportForm::rgTipovi, QString::number(std::max(kinds_->checkedId(), 0)));
    // A combo with no current item (see showFields) writes an empty format, not the first entry.
    if (isam_) form.setField(ImportForm::cbISAM, isam_->currentIndex() < 0 ? QString() : isam_->currentText());
    if (delim_) form.setField(ImportForm::eDelim, delim_->text());
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) form.setField(it.key(), it.value()->isChecked() ? kOne : kZero);
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) form.setField(it.key(), it.value()->text());
    form.setField(PairingFields::lbIzvorSel, selectedText(sources_));
    form.setField(PairingFields::lbCiljSel, selectedText(targets_));
    // Rows are selected whole, so both cells come back; the row of the first one gives the pair,
    // recorded by its source-column text.
    const QList<QTableWidgetItem*> picked = pairs_->selectedItems();
    form.setField(PairingFields::vlePoljaSel,
                  picked.isEmpty() ? QString() : pairs_->item(picked.first()->row(), 0)->text());
}

void ImportDialog::showFields() {
    const Form& form = dialog_.form();
    if (kinds_) {
        // A missing or non-numeric field gives toInt() 0, which checks the first kind. An
        // out-of-range number gives a null button and leaves the radios unchanged.
        QAbstractButton* kind = kinds_->button(form.field(ImportForm::rgTipovi).toInt());
        if (kind) kind->setChecked(true);
    }
    // findText returns -1 for an unknown or empty format, so the combo shows no selection rather
    // than a wrong format.
    if (isam_) isam_->setCurrentIndex(isam_->findText(form.field(ImportForm::cbISAM)));
    if (delim_) delim_->setText(form.field(ImportForm::eDelim));
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) it.value()->setChecked(form.field(it.key()) == kOne);
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) it.value()->setText(form.field(it.key()));
    fillList(sources_, linesOf(form.field(PairingFields::lbIzvor)), form.field(PairingFields::lbIzvorSel));
    fillList(targets_, linesOf(form.field(PairingFields::lbCilj)), form.field(PairingFields::lbCiljSel));

    const QList<ColumnPair> pairs = pairsOf(form);
    const QString selected = form.field(PairingFields::vlePoljaSel);
    // The selection is cleared first, so a pair removed by the step does not stay selected in a
    // reused row.
    pairs_->clearSelection();
    pairs_->setRowCount(int(pairs.size()));
    for (int i = 0; i < pairs.size(); ++i) {
        pairs_->setItem(i, 0, new QTableWidgetItem(pairs[i].first));
        pairs_->setItem(i, 1, new QTableWidgetItem(pairs[i].second));
        // A pair is reselected only by matching its source column to vlePoljaSel, the same key
        // writeFields stores.
        if (!selected.isEmpty() && pairs[i].first == selected) pairs_->selectRow(i);
    }
    // After each step, a button's enabled state comes only from the LiveDialog's answer for its
    // caption.
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) it.value()->setEnabled(dialog_.enabled(it.key()));
}

void ImportDialog::press(const QString& caption) {
    // A step lets the window work while it runs: a second click then waits
    // for no step of its own.
    if (busy_ || !dialog_.enabled(caption)) return;
    busy_ = true;
    // The step sees what is on screen now, so the widgets must be copied into the form before it
    // runs.
    writeFields();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog_.press(caption);
    QApplication::restoreOverrideCursor();
    // The step may have changed lists, pairs, selections and which buttons are live, so everything
    // is redrawn from the form.
    showFields();
    busy_ = false;
}

bool ImportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (watched == sources_ || watched == targets_)) {
            press(QStringLiteral("Dodaj"));
            // Returning true consumes the key, so Enter never reaches a default button or the
            // list's own handling.
            return true;
        }
        if (key == Qt::Key_Delete && watched == pairs_) {
            press(QStringLiteral("Obrisi"));
            return true;
        }
    }
    // All other keys and events take their normal path, including Esc, which closes the dialog.
    return QDialog::eventFilter(watched, event);
}

void showImportDialog(LiveDialog& dialog, QWidget* parent) {
    ImportDialog window(dialog, parent);
    // The result of exec is not used; whatever the steps did is already in the LiveDialog's form.
    window.exec();
}

}  // namespace kovra

/*
 * Builds the code-list entry dialogs on EntryFormDialog. Each constructor adds its rows, through
 * addEdit or addRow with addField, so every value can be read back under the form's field name,
 * sets the starting focus and ends with addButtons. makeCodeListDialog picks the class by the
 * form's name and returns null for any other form.
 */
#include "gui/dialogs/code_list_dialogs.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/forms.h"

namespace kovra {

ArticleDialog::ArticleDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("f_unos_sifre_robe"), QStringLiteral("Unos - azuriranje sifre robe"), context,
                      parent) {
    addEdit(form, ArticleForm::ESR, QStringLiteral("Sifra robe fiskalnog uredjaja"));
    // Focus starts on the name, not the first row; addEdit returns the edit it adds.
    addEdit(form, ArticleForm::ENR, QStringLiteral("Naziv robe - artikla"), 0, Text::Name)->setFocus();
    addEdit(form, ArticleForm::EGR, QStringLiteral("Grupa Robe"));
    addEdit(form, ArticleForm::ECR, QStringLiteral("Cijena Robe"));
    addEdit(form, ArticleForm::ETG, QStringLiteral("Tarifna grupa"));
    addEdit(form, ArticleForm::EBK, QStringLiteral("Bar kod"));
    addCheckBox(form, ArticleForm::cbUnos, QStringLiteral("Unos samo u bazu"));
    addButtons();
}

OperatorDialog::OperatorDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("f_unos_operatera"), QStringLiteral("Unos - azuriranje operatera"), context,
                      parent) {
    addEdit(form, OperatorForm::Edit1, QStringLiteral("Sifra Operatera"))->setFocus();
    addEdit(form, OperatorForm::Edit2, QStringLiteral("Naziv  Operatera"), 0, Text::Name);
    addEdit(form, OperatorForm::Edit3, QStringLiteral("Lozinka operatera"), 10);
    addButtons();
}

PasswordDialog::PasswordDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("ChangePassw"), QStringLiteral("PROMJENA LOZINKE"), context, parent) {
    addEdit(form, PasswordForm::ESifra, QStringLiteral("Sifra Operatera"));
    addEdit(form, PasswordForm::EStara, QStringLiteral("Stara lozinka"), 10)->setFocus();
    addEdit(form, PasswordForm::ENova, QStringLiteral("Nova lozinka"));
    addButtons();
}

CustomerDialog::CustomerDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("F_UnosVP_Klijenta"), QStringLiteral("Unesi VP klijenta"), context, parent) {
    auto* heading = new QLabel(QStringLiteral("Unesi VP klijenta"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    addAboveRows(heading);
    addEdit(form, CustomerForm::ESifra_VPklijenta, QStringLiteral("Sifra VP klijenta"), 4)->setFocus();
    addEdit(form, CustomerForm::ENazivVPklijenta, QStringLiteral("Naziv VP klijenta"), 18, Text::Name);
    addEdit(form, CustomerForm::ENazivSjedistaVPklijenta, QStringLiteral("Naziv sjedista VP klijenta"), 18,
            Text::Name);
    addEdit(form, CustomerForm::EAdresaVPklijenta1, QStringLiteral("Adresa sjedista klijenta"), 18, Text::Name);
    // No label, so the second address line reads as going on from the one above.
    addEdit(form, CustomerForm::EAdresaVPklijenta2, QString(), 18, Text::Name);
    addEdit(form, CustomerForm::EIBKVPklijenta, QStringLiteral("IBK"), 13);
    addButtons();
}

TaxRateDialog::TaxRateDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("f_unos_poreskih_stopa"), QStringLiteral("Unos poreskih stopa"), context,
                      parent) {
    // Four rows, each a letter and a rate side by side in one widget; both edits get their own
    // reader under ma(i) and me(i).
    for (int i = 0; i < 4; ++i) {
        auto* pair = new QWidget(this);
        auto* line = new QHBoxLayout(pair);
        line->setContentsMargins(0, 0, 0, 0);
        auto* letter = new QLineEdit(form.field(TaxRateForm::ma(i)), pair);
        letter->setObjectName(TaxRateForm::ma(i));
        // The limit also cuts text already in the edit: a stored "AB" shows as "A". The rate gets
        // its limit before setText, so its stored text is cut to 5 the same way.
        letter->setMaxLength(1);
        // Three 'W' widths leave room for one wide letter and the frame.
        letter->setFixedWidth(letter->fontMetrics().horizontalAdvance(u'W') * 3);
        auto* rate = new QLineEdit(pair);
        rate->setObjectName(TaxRateForm::me(i));
        rate->setMaxLength(5);
        rate->setText(form.field(TaxRateForm::me(i)));
        line->addWidget(letter);
        line->addWidget(rate);
        addRow(QStringLiteral("Poreska Stopa"), pair);
        // The readers hold the edits, which are children of the dialog and live as long as it
        // does.
        addField(letter->objectName(), [letter] { return letter->text(); });
        addField(rate->objectName(), [rate] { return rate->text(); });
        if (i == 0) rate->setFocus();
    }
    addButtons();
}

DepartmentDialog::DepartmentDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("F_Odjelj"), QStringLiteral("GRUPE ROBA/ODJELJENJA"), context, parent) {
    addEdit(form, DepartmentForm::ESifraGrupe, QStringLiteral("Sifra grupe"));
    taxLetter_ = new QComboBox(this);
    taxLetter_->setObjectName(DepartmentForm::CBPoreskaStopa);
    taxLetter_->addItems({QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("J"), QStringLiteral("K")});
    // A letter that is not in the list leaves nothing chosen.
    taxLetter_->setCurrentIndex(taxLetter_->findText(form.field(DepartmentForm::CBPoreskaStopa)));
    addRow(QStringLiteral("Poreska stopa"), taxLetter_);
    // An empty box reads back as an empty string.
    addField(DepartmentForm::CBPoreskaStopa,
             [box = taxLetter_] { return box->currentIndex() < 0 ? QString() : box->currentText(); });
    addEdit(form, DepartmentForm::ENazivGrupe, QStringLiteral("Naziv grupa roba/odjeljenja"), 18, Text::Name)
        ->setFocus();
    // Device type 2 labels the third field "Cijena"; any other type, "Artikl veza".
    addEdit(form, DepartmentForm::ETreci,
            context.deviceType == 2 ? QStringLiteral("Cijena") : QStringLiteral("Artikl veza"));
    addButtons(QStringLiteral("Potvrdi"));
}

GroupListDialog::GroupListDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("f_unos_grupa_roba"), QStringLiteral("Unos promjena grupe robe"), context,
                      parent) {
    const int keys = GroupListForm::kKeys;
    list_ = new QTableWidget(keys, 2, this);
    list_->setObjectName(QStringLiteral("vle1"));
    list_->setHorizontalHeaderLabels({QStringLiteral("Grupa Robe"), QStringLiteral("Naziv Grupe Odelenja")});
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing in a cell starts editing it, without a double click first.
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Keys count from 1 and rows from 0, so key n lives in row n - 1.
    for (int n = 1; n <= keys; ++n) {
        auto* key = new QTableWidgetItem(QString::number(n));
        // Only enabled: the key cell can be neither selected nor edited.
        key->setFlags(Qt::ItemIsEnabled);  // the keys are fixed
        list_->setItem(n - 1, 0, key);
        list_->setItem(n - 1, 1, new QTableWidgetItem(form.field(GroupListForm::key(n))));
        // The reader takes the cell's text when the fields are collected, so edits made in the
        // table come back.
        addField(GroupListForm::key(n), [list = list_, n] { return list->item(n - 1, 1)->text(); });
    }
    list_->setCurrentCell(0, 1);
    // Room for every key plus the header row: with 30-pixel rows and ten keys, 30 × 11 + 8 = 338
    // pixels.
    list_->setMinimumSize(360, list_->verticalHeader()->defaultSectionSize() * (keys + 1) + 8);
    followFontCharset(list_);
    // The table goes into the body as a whole, outside the labelled rows.
    body()->addWidget(list_);
    list_->setFocus();
    addButtons();
}

HeaderLinesDialog::HeaderLinesDialog(const Form& form, const FormContext& context, QWidget* parent)
    : EntryFormDialog(QStringLiteral("F_Unos_NazivObjekta"), form.field(HeaderLinesForm::Label1), context,
                      parent) {
    auto* title = new QLabel(form.field(HeaderLinesForm::Label1), this);
    title->setObjectName(HeaderLinesForm::Label1);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    addAboveRows(title);

    bool ok = false;
    // A count that does not parse, an empty one too, shows all seven rows; others are clamped to
    // 0..7: "3" shows red1 to red3, "9" shows seven.
    int visible = form.field(HeaderLinesForm::VisibleRows).trimmed().toInt(&ok);
    if (!ok) visible = 7;
    visible = std::clamp(visible, 0, 7);
    // The labels of rows 3 to 5 go by the names the header procedures show.
    const QString labelNames[] = {QStringLiteral("lblRed1"), QStringLiteral("lblRed2"), QStringLiteral("Label8"),
                                  QStringLiteral("Label9"),  QStringLiteral("Label10"), QStringLiteral("lblRed6"),
                                  QStringLiteral("lblRed7")};
    for (int i = 0; i < 7; ++i) {
        const QString field = HeaderLinesForm::row(i);
        // Rows 1 to 5 get a length of 18; rows 6 and 7 get 0.
        QLineEdit* edit = addEdit(form, field, QStringLiteral("red%1").arg(i + 1), i < 5 ? 18 : 0, Text::Name);
        rows()->labelForField(edit)->setObjectName(labelNames[i]);
        // Rows past the count are hidden, not left out; their edits still exist.
        rows()->setRowVisible(edit, i < visible);
        if (i == 0) edit->setFocus();
    }
    addButtons();
}

std::unique_ptr<EntryFormDialog> makeCodeListDialog(const Form& form, const FormContext& context,
                                                    QWidget* parent) {
    const QString& n = form.name;
    if (n == ArticleForm::Name) return std::make_unique<ArticleDialog>(form, context, parent);
    if (n == OperatorForm::Name) return std::make_unique<OperatorDialog>(form, context, parent);
    if (n == PasswordForm::Name) return std::make_unique<PasswordDialog>(form, context, parent);
    if (n == CustomerForm::Name) return std::make_unique<CustomerDialog>(form, context, parent);
    if (n == TaxRateForm::Name) return std::make_unique<TaxRateDialog>(form, context, parent);
    if (n == DepartmentForm::Name) return std::make_unique<DepartmentDialog>(form, context, parent);
    if (n == GroupListForm::Name) return std::make_unique<GroupListDialog>(form, context, parent);
    if (n == HeaderLinesForm::Name) return std::make_unique<HeaderLinesDialog>(form, context, parent);
    // Null tells the caller this form is not a code-list form.
    return nullptr;
}

}  // namespace kovra

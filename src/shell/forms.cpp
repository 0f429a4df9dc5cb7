/*
 * Builds each entry form's field list once and turns a spec into a Form with every field at its
 * default text. Each struct's spec() returns a reference to its own function-local static, built
 * on first call; some are filled by a lambda that generates numbered field names through the
 * struct's helpers. GroupListForm::make extends the fixed key list, and allFormSpecs gathers
 * copies of all fourteen specs into one list.
 */
#include "shell/forms.h"

namespace kovra {

// Copies each field's name and default text in the spec's order, so a Form's field order is the
// spec's order.
Form FormSpec::make() const {
    Form form;
    form.name = name;
    for (const FormField& f : fields) form.fields.append({f.name, f.defaultText});
    return form;
}

const FormSpec& LogonForm::spec() {
    // Only AutoLogin opens with text ("0"); the caption, name and password open empty.
    static const FormSpec spec{Name, {{Caption, {}}, {Ime, {}}, {Lozinka, {}}, {AutoLogin, QStringLiteral("0")}}};
    return spec;
}

const FormSpec& CommForm::spec() {
    static const FormSpec spec{
        Name, {{lePort, {}}, {leBR, {}}, {leSB, {}}, {lePAR, {}}, {leDB, {}}, {leBRReadOnly, QStringLiteral("0")}}};
    return spec;
}

const FormSpec& ArticleForm::spec() {
    static const FormSpec spec{Name,
                               {{ESR, {}},
                                {ENR, {}},
                                {EGR, {}},
                                {ECR, QStringLiteral("0.00")},
                                {ETG, {}},
                                {EBK, {}},
                                {cbUnos, QStringLiteral("0")}}};
    return spec;
}

const FormSpec& OperatorForm::spec() {
    static const FormSpec spec{Name, {{Edit1, QStringLiteral("0")}, {Edit2, {}}, {Edit3, {}}}};
    return spec;
}

const FormSpec& PasswordForm::spec() {
    static const FormSpec spec{Name, {{ESifra, {}}, {EStara, {}}, {ENova, {}}}};
    return spec;
}

const FormSpec& CustomerForm::spec() {
    static const FormSpec spec{Name,
                               {{ESifra_VPklijenta, QStringLiteral("1")},
                                {ENazivVPklijenta, {}},
                                {ENazivSjedistaVPklijenta, {}},
                                {EAdresaVPklijenta1, {}},
                                {EAdresaVPklijenta2, {}},
                                {EIBKVPklijenta, {}}}};
    return spec;
}

// Unlike row() and edit(), no range check: any i is formatted, so ma(7) gives "ma7".
QString TaxRateForm::ma(int i) { return QStringLiteral("ma%1").arg(i); }
QString TaxRateForm::me(int i) { return QStringLiteral("me%1").arg(i); }

const FormSpec& TaxRateForm::spec() {
    // All four letter fields come before all four rate fields. Each letter pairs with the rate at
    // the same index, so "E" pairs with me1, the only rate set ("17.00"); the others open as
    // "**.**".
    static const FormSpec spec = [] {
        const QString letters[] = {QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("J"), QStringLiteral("K")};
        const QString unset = QStringLiteral("**.**");
        const QString rates[] = {unset, QStringLiteral("17.00"), unset, unset};
        FormSpec s{Name, {}};
        for (int i = 0; i < 4; ++i) s.fields.append({ma(i), letters[i]});
        for (int i = 0; i < 4; ++i) s.fields.append({me(i), rates[i]});
        return s;
    }();
    return spec;
}

const FormSpec& DepartmentForm::spec() {
    static const FormSpec spec{
        Name, {{ESifraGrupe, {}}, {CBPoreskaStopa, {}}, {ENazivGrupe, {}}, {ETreci, QStringLiteral("0")}}};
    return spec;
}

QString GroupListForm::key(int n) { return QStringLiteral("vle1/%1").arg(n); }

const FormSpec& GroupListForm::spec() {
    static const FormSpec spec = [] {
        FormSpec s{Name, {}};
        // Keys run from 1, not 0, up to kKeys: "vle1/1" to "vle1/10".
        for (int n = 1; n <= kKeys; ++n) s.fields.append({key(n), {}});
        return s;
    }();
    return spec;
}

// Starts from the ten spec fields and appends only keys past kKeys, so any keys of 10 or less
// still gives ten fields. For example, make(50) appends "vle1/11" to "vle1/50", fifty fields in
// all.
Form GroupListForm::make(int keys) {
    Form form = spec().make();
    for (int n = kKeys + 1; n <= keys; ++n) form.fields.append({key(n), {}});
    return form;
}

QString HeaderLinesForm::row(int i) {
    static const QString names[] = {QStringLiteral("ENP"), QStringLiteral("EAP"), QStringLiteral("ENO"),
                                    QStringLiteral("ETB"), QStringLiteral("Esb"), QStringLiteral("EA6"),
                                    QStringLiteral("EA7")};
    // Any index outside 0 to 6 gives an empty string rather than reading past the table.
    return (i >= 0 && i < 7) ? names[i] : QString();
}

const FormSpec& HeaderLinesForm::spec() {
    static const FormSpec spec = [] {
        // Label1 and VisibleRows precede the seven rows; VisibleRows opens at "7", so every row
        // shows by default.
        FormSpec s{Name, {{Label1, QStringLiteral("ZAGLAVLJE")}, {VisibleRows, QStringLiteral("7")}}};
        for (int i = 0; i < 7; ++i) s.fields.append({row(i), {}});
        return s;
    }();
    return spec;
}

QStringList FiscalizationForm::comboItems() {
    return {QStringLiteral("MALOPORODAJU"), QStringLiteral("VELEPRODAJU"), QStringLiteral("VELEPRODAJU I MALOPRODAJU")};
}

const FormSpec& FiscalizationForm::spec() {
    static const FormSpec spec{Name, {{EIBFM, {}}, {EIBO, {}}, {EIPO, {}}, {ComboBox1, {}}}};
    return spec;
}

QString AdLinesForm::edit(int line) {
    if (line < 0 || line > 7) return {};
    return (line < 4 ? QStringLiteral("r%1") : QStringLiteral("l%1")).arg(line % 4 + 1);
}

QString AdLinesForm::box(int line) {
    if (line < 0 || line > 7) return {};
    return (line < 4 ? QStringLiteral("c%1") : QStringLiteral("b%1")).arg(line % 4 + 1);
}

const FormSpec& AdLinesForm::spec() {
    static const FormSpec spec = [] {
        FormSpec s{Name,
                   {{Label1, QStringLiteral("Podaci o firmi")},
                    {Label3, QStringLiteral("Stampa se")},
                    {Label8, QStringLiteral("Reklamne poruke")},
                    {Label3Visible, QStringLiteral("1")}}};
        for (int i = 0; i < 8; ++i) s.fields.append({edit(i), {}});
        // All eight edits come before all eight boxes, and every box opens at "1", so every line
        // starts enabled.
        for (int i = 0; i < 8; ++i) s.fields.append({box(i), QStringLiteral("1")});
        return s;
    }();
    return spec;
}

namespace {
// The six pairing fields, all empty, appended after each import dialog's own fields.
QList<FormField> pairingFields() {
    return {{PairingFields::lbIzvor, {}},
            {PairingFields::lbIzvorSel, {}},
            {PairingFields::lbCilj, {}},
            {PairingFields::lbCiljSel, {}},
            {PairingFields::vlePolja, {}},
            {PairingFields::vlePoljaSel, {}}};
}
}  // namespace

QStringList ImportForm::kinds() {
    return {QStringLiteral("TAB (*.txt)"), QStringLiteral(";  (*.csv)"), QStringLiteral("JET"),
            QStringLiteral("(*.DBF)"),     QStringLiteral("ACCESS"),     QStringLiteral("IB"),
            QStringLiteral("WORD"),        QStringLiteral("DRUGO")};
}

QStringList ImportForm::isamFormats() {
    return {QStringLiteral("Excel 97-2003"), QStringLiteral("Excel 2007+"), QStringLiteral("dBase"),
            QStringLiteral("Text")};
}

const FormSpec& ImportForm::spec() {
    static const FormSpec spec = [] {
        // Radio item "0" and every option box "0"; eDelim opens at ";" and eOdj at "1".
        FormSpec s{Name,
                   {{rgTipovi, QStringLiteral("0")},
                    {cbISAM, {}},
                    {eDelim, QStringLiteral(";")},
                    {cbAutoGen, QStringLiteral("0")},
                    {cbBCSpec, QStringLiteral("0")},
                    {cbBC0, QStringLiteral("0")},
                    {cbPorSt, QStringLiteral("0")},
                    {ePorSt, QStringLiteral("0")},
                    {cbOdj, QStringLiteral("0")},
                    {eOdj, QStringLiteral("1")},
                    {cbNasaSlova, QStringLiteral("0")}}};
        s.fields += pairingFields();
        return s;
    }();
    return spec;
}

const FormSpec& ExcelImportForm::spec() {
    static const FormSpec spec = [] {
        FormSpec s{Name, {{cbSema, QStringLiteral("0")}}};
        s.fields += pairingFields();
        return s;
    }();
    return spec;
}

QList<FormSpec> allFormSpecs() {
    // Each spec is copied into the list in this order; calling it also builds any spec not yet
    // built.
    return {LogonForm::spec(),     CommForm::spec(),     ArticleForm::spec(),     OperatorForm::spec(),
            PasswordForm::spec(),  CustomerForm::spec(), TaxRateForm::spec(),     DepartmentForm::spec(),
            GroupListForm::spec(), HeaderLinesForm::spec(), FiscalizationForm::spec(), AdLinesForm::spec(),
            ImportForm::spec(),    ExcelImportForm::spec()};
}

}  // namespace kovra

#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "shell/ui.h"

namespace kovra {

// What one entry form holds: its name, its fields by the widgets' component
// names, and each field's text as the form opens. The procedure that shows a
// form, the dialog that draws it and kovra-cli's list of forms all take the
// form from here, so a field is named once.
struct FormField {
    QString name;
    QString defaultText;
};

struct FormSpec {
    QString name;
    QList<FormField> fields;

    Form make() const;  // every field at its default
};

// "TF_Logon": both logons. "Caption" is the dialog's title, no widget text.
struct LogonForm {
    static inline const QString Name = QStringLiteral("TF_Logon");
    static inline const QString Caption = QStringLiteral("Caption");
    static inline const QString Ime = QStringLiteral("Ime");
    static inline const QString Lozinka = QStringLiteral("Lozinka");
    static inline const QString AutoLogin = QStringLiteral("Auto Login");
    static const FormSpec& spec();
};

// "TF_Comm": the serial settings. leBRReadOnly is no widget text: "1" tells
// the dialog that the line speed cannot be changed (the FAV family).
struct CommForm {
    static inline const QString Name = QStringLiteral("TF_Comm");
    static inline const QString lePort = QStringLiteral("lePort");
    static inline const QString leBR = QStringLiteral("leBR");
    static inline const QString leSB = QStringLiteral("leSB");
    static inline const QString lePAR = QStringLiteral("lePAR");
    static inline const QString leDB = QStringLiteral("leDB");
    static inline const QString leBRReadOnly = QStringLiteral("leBRReadOnly");
    static const FormSpec& spec();
};

// "Tf_unos_sifre_robe": one article. cbUnos "1" = "Unos samo u bazu" (store
// locally only, send nothing).
struct ArticleForm {
    static inline const QString Name = QStringLiteral("Tf_unos_sifre_robe");
    static inline const QString ESR = QStringLiteral("ESR");  // article number
    static inline const QString ENR = QStringLiteral("ENR");  // name
    static inline const QString EGR = QStringLiteral("EGR");  // group (department)
    static inline const QString ECR = QStringLiteral("ECR");  // price
    static inline const QString ETG = QStringLiteral("ETG");  // tax group
    static inline const QString EBK = QStringLiteral("EBK");  // bar code
    static inline const QString cbUnos = QStringLiteral("cbUnos");
    static const FormSpec& spec();
};

// "Tf_unos_operatera": one operator.
struct OperatorForm {
    static inline const QString Name = QStringLiteral("Tf_unos_operatera");
    static inline const QString Edit1 = QStringLiteral("Edit1");  // number
    static inline const QString Edit2 = QStringLiteral("Edit2");  // name
    static inline const QString Edit3 = QStringLiteral("Edit3");  // password
    static const FormSpec& spec();
};

// "TChangePassw": an operator's password change.
struct PasswordForm {
    static inline const QString Name = QStringLiteral("TChangePassw");
    static inline const QString ESifra = QStringLiteral("ESifra");  // operator number
    static inline const QString EStara = QStringLiteral("EStara");  // old password
    static inline const QString ENova = QStringLiteral("ENova");    // new password
    static const FormSpec& spec();
};

// "TF_UnosVP_Klijenta": one wholesale customer.
struct CustomerForm {
    static inline const QString Name = QStringLiteral("TF_UnosVP_Klijenta");
    static inline const QString ESifra_VPklijenta = QStringLiteral("ESifra_VPklijenta");
    static inline const QString ENazivVPklijenta = QStringLiteral("ENazivVPklijenta");
    static inline const QString ENazivSjedistaVPklijenta = QStringLiteral("ENazivSjedistaVPklijenta");
    static inline const QString EAdresaVPklijenta1 = QStringLiteral("EAdresaVPklijenta1");
    static inline const QString EAdresaVPklijenta2 = QStringLiteral("EAdresaVPklijenta2");
    static inline const QString EIBKVPklijenta = QStringLiteral("EIBKVPklijenta");
    static const FormSpec& spec();
};

// "Tf_unos_poreskih_stopa": four tax letters ma0..ma3 and four rates me0..me3.
struct TaxRateForm {
    static inline const QString Name = QStringLiteral("Tf_unos_poreskih_stopa");
    static QString ma(int i);  // "ma0".."ma3"
    static QString me(int i);  // "me0".."me3"
    static const FormSpec& spec();
};

// "TF_Odjelj": one department. CBPoreskaStopa holds the chosen letter ("A",
// "E", "J", "K") or "" for none; ETreci is "Cijena" (FAV) or "Artikl veza" (VNT).
struct DepartmentForm {
    static inline const QString Name = QStringLiteral("TF_Odjelj");
    static inline const QString ESifraGrupe = QStringLiteral("ESifraGrupe");
    static inline const QString CBPoreskaStopa = QStringLiteral("CBPoreskaStopa");
    static inline const QString ENazivGrupe = QStringLiteral("ENazivGrupe");
    static inline const QString ETreci = QStringLiteral("ETreci");
    static const FormSpec& spec();
};

// "Tf_unos_grupa_roba": the key/value list vle1, one field per key "1".."10".
struct GroupListForm {
    static inline const QString Name = QStringLiteral("Tf_unos_grupa_roba");
    static constexpr int kKeys = 10;
    static QString key(int n);  // the field of key n (1..10): "vle1/n"
    static const FormSpec& spec();
    // The list with the keys 1..`keys`: the VNT department list edits 50.
    static Form make(int keys);
};

// "TF_Unos_NazivObjekta": up to seven text lines under the title Label1.
// VisibleRows (no widget text) is how many of the rows ENP..EA7 the
// procedure shows, from the top; the first five hold at most 18 characters.
struct HeaderLinesForm {
    static inline const QString Name = QStringLiteral("TF_Unos_NazivObjekta");
    static inline const QString Label1 = QStringLiteral("Label1");
    static inline const QString VisibleRows = QStringLiteral("VisibleRows");
    static QString row(int i);  // i = 0..6: ENP, EAP, ENO, ETB, Esb, EA6, EA7
    static const FormSpec& spec();
};

// "TF_Unos_Fiskalizacije" ("Unesi podatke o fiskalizaciji"): the numbers of
// the fiscalization and the trade mode. ComboBox1 holds the chosen item's
// text, one of comboItems(), or "" for none.
struct FiscalizationForm {
    static inline const QString Name = QStringLiteral("TF_Unos_Fiskalizacije");
    static inline const QString EIBFM = QStringLiteral("EIBFM");
    static inline const QString EIBO = QStringLiteral("EIBO");
    static inline const QString EIPO = QStringLiteral("EIPO");
    static inline const QString ComboBox1 = QStringLiteral("ComboBox1");
    static QStringList comboItems();  // "MALOPORODAJU", "VELEPRODAJU", "VELEPRODAJU I MALOPRODAJU"
    static const FormSpec& spec();
};

// "TF_Poruke_Reklame" ("PODACI O OBJEKTU I LINIJE REKLAME"): lines 0 to 3 in
// r1..r4 with their boxes c1..c4 under Label1, lines 4 to 7 in l1..l4 with
// b1..b4 under Label8. A cleared box writes its line empty. Label3Visible
// (no widget text) is "1" while Label3 ("Stampa se") shows.
struct AdLinesForm {
    static inline const QString Name = QStringLiteral("TF_Poruke_Reklame");
    static inline const QString Label1 = QStringLiteral("Label1");
    static inline const QString Label3 = QStringLiteral("Label3");
    static inline const QString Label8 = QStringLiteral("Label8");
    static inline const QString Label3Visible = QStringLiteral("Label3Visible");
    static QString edit(int line);  // line 0..7: r1..r4, l1..l4
    static QString box(int line);   // line 0..7: c1..c4, b1..b4
    static const FormSpec& spec();
};

// The column pairing that both import dialogs share: lbIzvor lists the source
// columns ("POLJA IZVORNE TABELE", filled by "Otvori"), lbCilj the six target
// columns (filled by the dialog: the article columns are named in tables/), vlePolja the pairs as "source=target" lines ("POLJA CILJNE
// TABELE"); the ...Sel fields hold each list's selected item, empty for none.
struct PairingFields {
    static inline const QString lbIzvor = QStringLiteral("lbIzvor");
    static inline const QString lbIzvorSel = QStringLiteral("lbIzvorSel");
    static inline const QString lbCilj = QStringLiteral("lbCilj");
    static inline const QString lbCiljSel = QStringLiteral("lbCiljSel");
    static inline const QString vlePolja = QStringLiteral("vlePolja");
    static inline const QString vlePoljaSel = QStringLiteral("vlePoljaSel");
};

// "TFrmImport" ("FISCAL IMPORT DATA"), a live dialog with the buttons
// "Otvori", "Dodaj", "Obrisi", "..." and "Upisi". rgTipovi is the item of
// "TIPOVI FAJLOVA/PRISTUPA" ("0".."7"); cbISAM the chosen format of the
// combo box, "" for none; eDelim the field "DELIM"; the option boxes with
// their fields ePorSt and eOdj.
struct ImportForm : PairingFields {
    static inline const QString Name = QStringLiteral("TFrmImport");
    static inline const QString rgTipovi = QStringLiteral("rgTipovi");
    static inline const QString cbISAM = QStringLiteral("cbISAM");
    static inline const QString eDelim = QStringLiteral("eDelim");
    static inline const QString cbAutoGen = QStringLiteral("cbAutoGen");      // "Auto gen. ser. broj"
    static inline const QString cbBCSpec = QStringLiteral("cbBCSpec");        // "BC zamjeni spec. kar."
    static inline const QString cbBC0 = QStringLiteral("cbBC0");              // "Unesi 0 za barkod"
    static inline const QString cbPorSt = QStringLiteral("cbPorSt");          // "Unesi  za por. st."
    static inline const QString ePorSt = QStringLiteral("ePorSt");
    static inline const QString cbOdj = QStringLiteral("cbOdj");              // "Unesi  za odjelj."
    static inline const QString eOdj = QStringLiteral("eOdj");
    static inline const QString cbNasaSlova = QStringLiteral("cbNasaSlova");  // "Naziv nasa slova"
    static QStringList kinds();        // the eight captions of the radio group
    static QStringList isamFormats();  // the formats the combo box offers
    static const FormSpec& spec();
};

// "TFrmExcImport" ("NIVELACIJA"), a live dialog with the buttons "Otvori",
// "Dodaj", "Obrisi", "Upisi semu" and "Upisi"; cbSema is "Uzmi gotovu semu".
struct ExcelImportForm : PairingFields {
    static inline const QString Name = QStringLiteral("TFrmExcImport");
    static inline const QString cbSema = QStringLiteral("cbSema");
    static const FormSpec& spec();
};

// Every form a procedure may show, for kovra-cli's list.
QList<FormSpec> allFormSpecs();

}  // namespace kovra

#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kovra {

struct Form;
struct FormSpec;
class Ui;

// The column pairing both import dialogs share, kept in their PairingFields:
// the source columns, the six target columns and the list of pairs, each
// pair keyed by its source column.
using ColumnPair = QPair<QString, QString>;  // source column, target column

// The six article columns a source column may be paired with, in the
// dialogs' order: F_SIFRA_ROBE, F_NAZIV_ROBE, F_BAR_CODE, F_SIFRA_GRUPA,
// F_SIFRA_POR_STOPE, F_CIJENA_ROBE.
QStringList importTargets();
// A dialog's form as it opens: its spec with the target list filled.
Form pairingForm(const FormSpec& spec);

QList<ColumnPair> pairsOf(const Form& form);  // in list order
void setPairs(Form& form, const QList<ColumnPair>& pairs);
QStringList sourceColumnsOf(const Form& form);
// "Otvori" starts over: new source columns, no pairs, nothing selected.
void resetPairing(Form& form, const QStringList& sourceColumns);

// "Dodaj": pairs the selected source column with the selected target column;
// a selection that is not an item of its list counts as none. Shows the
// dialogs' messages and gives false when nothing was added.
bool addPair(Ui& ui, Form& form);
// "Obrisi": asks whether to remove the selected pair and removes it on Yes.
bool removePair(Ui& ui, Form& form);

}  // namespace kovra

/*
 * Keeps a dialog's column pairing in its form fields as newline-joined lists: source columns,
 * target columns, and pairs as "source=target" lines, each with a field for its selection. The
 * pair field is the only store, so every change reads the pairs back with pairsOf, edits the list
 * and writes it whole with setPairs. pairingForm must fill the target list first, because addPair
 * accepts only a target that list holds. resetPairing clears pairs and selections but leaves the
 * targets.
 */
#include "import/pairing.h"

#include "shell/forms.h"
#include "shell/ui.h"
#include "tables/columns.h"

namespace kovra {
namespace {

// An empty field gives no items; split alone would give one empty item.
QStringList itemsOf(const Form& form, const QString& list) {
    const QString text = form.field(list);
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

}  // namespace

QStringList importTargets() {
    return {f_roba::F_SIFRA_ROBE,  f_roba::F_NAZIV_ROBE,      f_roba::F_BAR_CODE,
            f_roba::F_SIFRA_GRUPA, f_roba::F_SIFRA_POR_STOPE, f_roba::F_CIJENA_ROBE};
}

Form pairingForm(const FormSpec& spec) {
    Form form = spec.make();
    form.setField(PairingFields::lbCilj, importTargets().join(u'\n'));
    return form;
}

QList<ColumnPair> pairsOf(const Form& form) {
    QList<ColumnPair> pairs;
    for (const QString& line : itemsOf(form, PairingFields::vlePolja)) {
        // The source name may hold '=' itself: the target never does.
        const qsizetype at = line.lastIndexOf(u'=');
        // A line without '=' is dropped rather than read as a pair.
        if (at < 0) continue;
        pairs.append({line.left(at), line.mid(at + 1)});
    }
    return pairs;
}

void setPairs(Form& form, const QList<ColumnPair>& pairs) {
    QStringList lines;
    // Example: ("Sifra=A", "F_SIFRA_ROBE") becomes "Sifra=A=F_SIFRA_ROBE", which pairsOf splits at
    // the last '=' back into the same pair.
    for (const auto& [source, target] : pairs) lines << source + u'=' + target;
    form.setField(PairingFields::vlePolja, lines.join(u'\n'));
}

QStringList sourceColumnsOf(const Form& form) { return itemsOf(form, PairingFields::lbIzvor); }

void resetPairing(Form& form, const QStringList& sourceColumns) {
    form.setField(PairingFields::lbIzvor, sourceColumns.join(u'\n'));
    form.setField(PairingFields::lbIzvorSel, {});
    form.setField(PairingFields::lbCiljSel, {});
    form.setField(PairingFields::vlePolja, {});
    form.setField(PairingFields::vlePoljaSel, {});
}

bool addPair(Ui& ui, Form& form) {
    const QString source = form.field(PairingFields::lbIzvorSel);
    const QString target = form.field(PairingFields::lbCiljSel);
    // Testing membership, not just emptiness, keeps a selection left over from an earlier source
    // list out of the pairs.
    if (source.isEmpty() || !sourceColumnsOf(form).contains(source)) {
        ui.message(QStringLiteral("Nije selektovano ni jedno polje izvorne tabele!"));
        return false;
    }
    if (target.isEmpty() || !itemsOf(form, PairingFields::lbCilj).contains(target)) {
        ui.message(QStringLiteral("Nije selektovano ni jedno polje ciljne tabele!"));
        return false;
    }
    QList<ColumnPair> pairs = pairsOf(form);
    // Only the source is checked: each source column appears in one pair, while a target may be
    // paired with several sources.
    for (const ColumnPair& p : pairs) {
        if (p.first == source) {
            ui.message(QStringLiteral("Selektovani kljuc vec postoji!"));
            return false;
        }
    }
    pairs.append({source, target});
    setPairs(form, pairs);
    return true;
}

bool removePair(Ui& ui, Form& form) {
    const QString key = form.field(PairingFields::vlePoljaSel);
    QList<ColumnPair> pairs = pairsOf(form);
    const auto it = std::find_if(pairs.begin(), pairs.end(), [&](const ColumnPair& p) { return p.first == key; });
    // No selection, or one that no pair holds, gives false without asking.
    if (key.isEmpty() || it == pairs.end()) return false;
    if (!ui.confirm(QStringLiteral("Jeste li sigurni da zelite obrisati kljuc\r\n") + key, true)) return false;
    pairs.erase(it);
    setPairs(form, pairs);
    // The selection is cleared so it names no removed key.
    form.setField(PairingFields::vlePoljaSel, {});
    return true;
}

}  // namespace kovra

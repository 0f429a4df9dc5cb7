#pragma once
// The article import dialog over real text files in the test's program
// folder, with the seven tables open there and the questions answered by
// the scripted window.
#include <QStringList>

#include "import/article_import.h"
#include "import/pairing.h"
#include "shell/forms.h"
#include "tables/columns.h"
#include "tables/table_file.h"
#include "unit/vnt_codelists/codelist_fixture.h"

namespace kovra::test {

struct ArticleImportFixture : CodeListFixture {
    ArticleImportDialog dialog{app};

    Form& form() { return dialog.form(); }

    // A text file of `lines`, each ended by CR LF, in the program folder.
    QString textFile(const QString& name, const QStringList& lines) {
        folder.write(name, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return folder.file(name);
    }
    // "Otvori" with `kind` ("0".."7") chosen and `file` picked.
    void open(const QString& kind, const QString& file) {
        form().setField(ImportForm::rgTipovi, kind);
        ui.fileAnswers << file;
        dialog.press(QStringLiteral("Otvori"));
    }
    // Pairs `sources` with the six target columns in their order, by "Dodaj".
    void pair(const QStringList& sources) {
        const QStringList targets = importTargets();
        for (int i = 0; i < sources.size(); ++i) {
            form().setField(PairingFields::lbIzvorSel, sources[i]);
            form().setField(PairingFields::lbCiljSel, targets[i]);
            dialog.press(QStringLiteral("Dodaj"));
        }
    }
    // The article rows as "number|name|bar code|group|tax rate|price|F_NW|register",
    // in key order: from the table in memory, or from f_roba.cds on disk.
    static QString line(const QStringList& cells) { return cells.join(u'|'); }
    QStringList tableRows() {
        QStringList out;
        Table& t = tables.f_roba;
        for (const Row* r : t.allRows()) out << rowText(t.def(), *r);
        return out;
    }
    QStringList fileRows() {
        QStringList out;
        const TableDef& def = tables.f_roba.def();
        for (const Row& r : loadTableFile(def, folder.file(QStringLiteral("f_roba.cds")))) out << rowText(def, r);
        return out;
    }
    static QString rowText(const TableDef& def, const Row& r) {
        const auto cell = [&](const QString& field) {
            const Cell& c = r[size_t(def.fieldIndex(field))];
            return def.fields[def.fieldIndex(field)].type == FieldType::String ? c.str : QString::number(c.num, 'g', 15);
        };
        using namespace f_roba;
        return line({cell(F_SIFRA_ROBE), cell(F_NAZIV_ROBE), cell(F_BAR_CODE), cell(F_SIFRA_GRUPA),
                     cell(F_SIFRA_POR_STOPE), cell(F_CIJENA_ROBE), cell(F_NW), cell(F_ID_KASE)});
    }
};

// The header of the test files and the six columns it pairs, in target order.
inline const QString kHeader = QStringLiteral("SIFRA;NAZIV;BARKOD;GRUPA;PS;CIJENA");
inline const QStringList kColumns = {QStringLiteral("SIFRA"), QStringLiteral("NAZIV"), QStringLiteral("BARKOD"),
                                     QStringLiteral("GRUPA"), QStringLiteral("PS"),    QStringLiteral("CIJENA")};

}  // namespace kovra::test

#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "import/pairing.h"

namespace kovra {

struct App;
class SourceReader;

// The import dialog's option boxes, as they act on every row.
struct ArticleImportOptions {
    bool autoNumber = false;         // "Auto gen. ser. broj": the row's ordinal as F_SIFRA_ROBE
    bool barCodeDigitsOnly = false;  // "BC zamjeni spec. kar.": only "0".."9" stay
    bool barCodeZero = false;        // "Unesi 0 za barkod"
    std::optional<QString> taxRate;  // "Unesi  za por. st.": this text as F_SIFRA_POR_STOPE
    std::optional<QString> group;    // "Unesi  za odjelj.": this text as F_SIFRA_GRUPA
    bool ourLetters = false;         // "Naziv nasa slova": [ ^ ] @ in the name become S C C Z
};

// One source value as it goes into its target column, with the options and
// the fixed rules (a blank bar code is "0", a decimal comma in the price is a
// point). `ordinal` is the row's number for "Auto gen. ser. broj".
QString importedValue(const QString& target, const QString& value, const ArticleImportOptions& options,
                      int ordinal);

// Appends one f_roba row per source row: each paired column's value (above),
// F_NW = 1 and the article register number. The first row has the ordinal
// `firstOrdinal`, each further row the next. The main bar counts the rows.
// An error (a value that does not convert, a key violation, a damaged source)
// shows "Ne mogu ocitati " + `file` + CR LF + its text and ends the run: the
// row in the making is dropped, the rows before it stay. Either way the
// table is then written to its file and read back. True when every row
// went in.
bool importArticleRows(App& app, SourceReader& reader, const QList<ColumnPair>& pairs,
                       const ArticleImportOptions& options, int firstOrdinal, const QString& file);

}  // namespace kovra

#pragma once
// The articles as a tab-separated price list, CCCCC.PLU, for the programs
// that take prices in that form; and the article buttons "Export PLU" and
// "Import PLU", which use it or the fixed-width article file as the
// settings say.
#include <QString>
#include <QStringList>

#include "shell/registry.h"

namespace kovra {

struct App;
class Table;

// The price list's fixed file name.
inline const QString kPluFileName = QStringLiteral("CCCCC.PLU");

// One article of a price-list line, as the import takes it.
struct PluArticle {
    double number = 0;
    QString name;
    double price = 0;
    double taxIndex = 0;
    double group = 0;
    QString barCode;
};

// Line of row `position` of the article view: number "0000", the first 18
// characters of the name, price "#0.00" with a decimal comma, tax-rate
// number "0", group "00", bar code, then "1", "999999,999", "0,000" and
// "0,000", separated by TAB characters.
QString pluLine(const Table& articles, int position);

// The first six fields of a line. A line with fewer fields, or a number
// field that is no number (the price with a decimal comma), throws
// kovra::Error naming what is wrong.
PluArticle parsePluLine(const QString& line);

// Writes every article of the view to `path` (code page 1250, CR LF) at
// once. Failure shows "Ne mogu upisati " + path + CR LF + the error text.
bool exportPluFile(App& app, const QString& path);
// Edits or appends the row of every line's article with F_NW = 1 and merges;
// a bad line shows its error text and the import goes on.
bool importPluFile(App& app, const QString& path);

// Whether PLU_IMP_EXP_FORMAT selects the price list ("SD").
bool pluFormatSelected(const App& app);

// "Export PLU": the folder question, then CCCCC.PLU or the article text file.
Outcome ExportPlu(App& app);
// "Import PLU": the folder question, the import of CCCCC.PLU or of the
// article text file, then f_roba.cds saved.
Outcome ImportPlu(App& app);

}  // namespace kovra

#pragma once
// The fixed-width text files of the code lists: one line per row, each column
// at a fixed position and width, numbers through a pattern, text padded on
// the right. The export writes these lines and the import reads them back,
// so both go through the one description here.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kovra {

class Table;
class Tables;

// The six tables that have a text file. The leveling table has none.
enum class TextTable { Customers, Header, Articles, Operators, TaxRates, Groups };

struct TextColumn {
    QString column;   // the table's column
    int width = 0;
    // A number pattern ("00000", "0000000000.00"); empty for text.
    QString pattern;
    // The column holds text that the file writes as a number (the tax rate
    // "17.00"): read back as the text it is.
    bool textAsNumber = false;
};

struct TextLayout {
    TextTable table;
    QString fileKey;  // settings key, and the file's name when the key is unset
    QList<TextColumn> columns;
    int lineWidth() const;  // for numbers within their patterns
};

const TextLayout& textLayout(TextTable table);
Table& tableOf(Tables& db, TextTable table);
// All six, in the order of the export and the import of all tables:
// customers, header, articles, operators, tax rates, groups.
QList<TextTable> textTablesInOrder();

// One line of row `position` of the table's view. A number with more
// figures than its pattern is written whole and shifts the rest of the line;
// text is cut to its width and padded with blanks.
QString textLine(const TextLayout& layout, const Table& table, int position);

// The columns of one line of a file, as the table takes them: a double for
// number columns, the trimmed text for the others. A number column whose
// text is no number throws kovra::Error naming the text; a line shorter than
// a column reads that column as empty.
QList<QPair<QString, QVariant>> parseTextLine(const TextLayout& layout, const QString& line);

// A decimal number as the files write it: optional sign, figures with at
// most one decimal point, optional exponent; blanks around it are dropped.
// Throws kovra::Error("'<text>' is not a valid floating point value").
double parseFileNumber(const QString& text);

// Lines of a code page 1250 file: CR LF, LF or CR end a line; a last line
// without an end counts, an end at the very end adds no empty line.
QStringList fileLines(const QByteArray& bytes);
// The lines as a file holds them: code page 1250, each ended by CR LF.
QByteArray fileBytes(const QStringList& lines);

}  // namespace kovra

#pragma once
// What the two workbook readers share: a sheet's cells as texts, and how a
// sheet becomes a SourceReader. Internal to the sheet readers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "import/source_reader.h"

namespace kovra::sheet {

// The cells of one sheet that hold a value, as text, by 0-based row and
// column. Sparse, because a single cell far down a sheet must not cost a
// grid of blanks in memory.
struct Grid {
    std::map<int, std::map<int, QString>> rows;
    void set(int row, int column, const QString& text) {
        if (!text.isEmpty()) rows[row][column] = text;
    }
};

// The sheet as a source: the first used row names the columns, every later
// row of the used range is a row (blank rows included).
std::unique_ptr<SourceReader> gridReader(Grid grid);

// A number as its shortest exact text: "18", "12.5", "0.1"; an integer value
// without a fraction ("77", "1230000000000").
QString numberText(double value);

// A date serial number of a workbook as the text the .xls reader gives:
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" by what the cell's format
// shows. Empty when the number is no date (negative, past the year 9999).
enum class DateKind { Date, DateTime, Time };
QString dateText(double serial, DateKind kind, bool from1904);

// The readers of each kind. A sheet is found by name without regard to case.
Grid readXls(const QString& path, const QString& sheet);
QStringList xlsSheetNames(const QString& path);
Grid readXlsx(const QByteArray& bytes, const QString& sheet, qint64 entryLimit);
QStringList xlsxSheetNames(const QByteArray& bytes, qint64 entryLimit);

// The error for a sheet the workbook does not have.
QString missingSheetText(const QString& sheet, const QStringList& names);

}  // namespace kovra::sheet

/*
 * Opens one sheet of a workbook as a SourceReader. kindOf reads the file's first bytes to tell
 * .xlsx from .xls, the matching reader fills a sparse Grid, and GridReader walks that grid row by
 * row. An .xls is read by its path; an .xlsx is read whole into memory under a size limit and
 * parsed from the bytes. numberText and dateText turn cell numbers into the texts those readers
 * give.
 */
#include "import/sheet_source.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "import/sheet_grid.h"
#include "shell/errors.h"

namespace kovra {
namespace sheet {
namespace {

class GridReader : public SourceReader {
public:
    // The used range runs from the smallest to the largest column of any row, and its first row is
    // the header. Example: rows {2:{3:"Sifra",5:"Cijena"}, 4:{4:"x"}} give columns
    // "Sifra","F2","Cijena", then row 3 (all blank) and row 4.
    explicit GridReader(Grid grid) : grid_(std::move(grid)) {
        // An empty grid leaves nextRow_ 0 above lastRow_ -1, so next gives false at once and
        // rowCount gives 0.
        if (grid_.rows.empty()) return;
        firstColumn_ = std::numeric_limits<int>::max();
        for (const auto& [row, cells] : grid_.rows) {
            // Grid::set adds a row only together with a non-empty cell, so begin and rbegin of
            // each stored row are valid.
            firstColumn_ = std::min(firstColumn_, cells.begin()->first);
            lastColumn_ = std::max(lastColumn_, cells.rbegin()->first);
        }
        const auto header = grid_.rows.begin();
        for (int c = firstColumn_; c <= lastColumn_; ++c) {
            const auto cell = header->second.find(c);
            QString name = cell == header->second.end() ? QString() : cell->second;
            // CR LF is replaced first so that a Windows break becomes one blank, not two.
            name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
            name = name.trimmed();
            columns_ << (name.isEmpty() ? QStringLiteral("F%1").arg(c - firstColumn_ + 1) : name);
        }
        nextRow_ = header->first + 1;
        lastRow_ = grid_.rows.rbegin()->first;
        at_ = std::next(header);
    }

    QStringList columns() const override { return columns_; }

    bool next(QStringList& values) override {
        if (nextRow_ > lastRow_) return false;
        values = QStringList(columns_.size(), QString());
        // at_ is the next stored row; a row number between stored rows comes out as all blanks and
        // leaves at_ where it is.
        if (at_ != grid_.rows.end() && at_->first == nextRow_) {
            // Every stored column lies within [firstColumn_, lastColumn_], so the index stays
            // inside values.
            for (const auto& [column, text] : at_->second) values[column - firstColumn_] = text;
            ++at_;
        }
        ++nextRow_;
        return true;
    }

    // Worked in 64 bits and then clamped, so a span near int's limits cannot overflow.
    int rowCount() const override { return int(std::min<qint64>(qint64(lastRow_) - nextRow_ + 1, INT_MAX)); }

private:
    Grid grid_;
    QStringList columns_;
    int firstColumn_ = 0;
    int lastColumn_ = -1;
    int nextRow_ = 0;
    int lastRow_ = -1;
    std::map<int, std::map<int, QString>>::const_iterator at_;
};

enum class Kind { Xls, Xlsx };

Kind kindOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    const QByteArray head = f.read(8);
    if (head.startsWith("PK\x03\x04")) return Kind::Xlsx;
    if (head.startsWith("\xD0\xCF\x11\xE0")) return Kind::Xls;
    throw Error(QStringLiteral("\"%1\" is not an Excel workbook (.xls or .xlsx).").arg(path));
}

// A real .xlsx of article lists is a few MB; this only keeps a wrong file
// from being read whole into memory.
constexpr qint64 kWorkbookLimit = qint64(256) << 20;
constexpr qint64 kEntryLimit = qint64(256) << 20;

QByteArray workbookBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    // The size is checked before readAll, so an oversized file is never loaded.
    if (f.size() > kWorkbookLimit) throw Error(QStringLiteral("\"%1\" is too large for a workbook.").arg(path));
    return f.readAll();
}

}  // namespace

std::unique_ptr<SourceReader> gridReader(Grid grid) { return std::make_unique<GridReader>(std::move(grid)); }

QString numberText(double value) {
    // to_chars would write negative zero as "-0".
    if (value == 0) return QStringLiteral("0");  // -0 too
    char buffer[64];
    // The shortest form alone would write a whole number with trailing zeros
    // in exponent form ("1.23e+12"), which spoils bar codes and article
    // numbers; below 1e15 every whole double is exact in fixed form.
    const bool whole = std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15;
    // Example: 1230000000000 is whole and below 1e15, so fixed form gives "1230000000000"; 12.5
    // takes the shortest form, "12.5".
    const std::to_chars_result r = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (r.ec != std::errc()) return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, qsizetype(r.ptr - buffer));
}

QString dateText(double serial, DateKind kind, bool from1904) {
    // 2958465 is 9999-12-31, the last day a workbook can show.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return {};
    qint64 days = qint64(std::floor(serial));
    // Example: a fraction that rounds to 86400 seconds moves to the next day at 00:00:00, but a
    // plain Date keeps its day, since it shows no time.
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400 && kind != DateKind::Date) {
        ++days;
        seconds -= 86400;
    }
    // The 1900 system counts a 29 February 1900 that never was (serial 60):
    // from serial 61 on, day 0 is 30 December 1899.
    const QDate base = from1904 ? QDate(1904, 1, 1) : days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    const QString date = base.addDays(days).toString(Qt::ISODate);
    // The clamp keeps a Date whose seconds reached 86400 inside QTime's range; its time text is
    // not used.
    const QString time = QTime(0, 0).addSecs(int(std::min<qint64>(seconds, 86399))).toString(QStringLiteral("HH:mm:ss"));
    switch (kind) {
    case DateKind::Date: return date;
    case DateKind::Time: return time;
    case DateKind::DateTime: break;
    }
    return date + u' ' + time;
}

QString missingSheetText(const QString& sheet, const QStringList& names) {
    return QStringLiteral("The workbook has no sheet named \"%1\" (its sheets: %2).")
        .arg(sheet, names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")));
}

}  // namespace sheet

std::unique_ptr<SourceReader> openSheetSource(const QString& path, const QString& name) {
    switch (sheet::kindOf(path)) {
    case sheet::Kind::Xls: return sheet::gridReader(sheet::readXls(path, name));
    case sheet::Kind::Xlsx: break;
    }
    // An .xlsx file goes through the same entry point as bytes already in memory, with the fixed
    // entry limit.
    return xlsxSheetSourceOf(sheet::workbookBytes(path), name, sheet::kEntryLimit);
}

QStringList sheetNames(const QString& path) {
    switch (sheet::kindOf(path)) {
    case sheet::Kind::Xls: return sheet::xlsSheetNames(path);
    case sheet::Kind::Xlsx: break;
    }
    return xlsxSheetNamesOf(sheet::workbookBytes(path), sheet::kEntryLimit);
}

std::unique_ptr<SourceReader> xlsxSheetSourceOf(const QByteArray& bytes, const QString& name, qint64 entryLimit) {
    return sheet::gridReader(sheet::readXlsx(bytes, name, entryLimit));
}

QStringList xlsxSheetNamesOf(const QByteArray& bytes, qint64 entryLimit) {
    return sheet::xlsxSheetNames(bytes, entryLimit);
}

}  // namespace kovra

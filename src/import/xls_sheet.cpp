// The .xls reader: FreeXL reads the compound file and the BIFF records and
// hands out cells; this turns them into texts.
#include <freexl.h>

#include <QDataStream>
#include <QFile>

#include "import/isolated_run.h"
#include "import/sheet_grid.h"
#include "shell/errors.h"

namespace kovra::sheet {
namespace {

// FreeXL reports errors as codes only; these are its own descriptions.
QString freexlText(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("The .xls file does not exist or cannot be read.");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("Not enough memory to read the .xls file.");
    case FREEXL_INVALID_CFBF_HEADER: return QStringLiteral("The .xls file has no valid compound file header.");
    case FREEXL_CFBF_READ_ERROR: return QStringLiteral("Read error: the .xls file is damaged.");
    case FREEXL_CFBF_SEEK_ERROR: return QStringLiteral("Seek error: the .xls file is damaged.");
    case FREEXL_CFBF_INVALID_SIGNATURE: return QStringLiteral("The .xls file's compound file signature is damaged.");
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return QStringLiteral("The .xls file's sector size is invalid.");
    case FREEXL_CFBF_EMPTY_FAT_CHAIN: return QStringLiteral("The .xls file's allocation table is empty.");
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY: return QStringLiteral("The .xls file's allocation table holds an invalid entry.");
    case FREEXL_BIFF_INVALID_BOF: return QStringLiteral("The .xls file holds an invalid BIFF record.");
    case FREEXL_BIFF_INVALID_SST: return QStringLiteral("The .xls file's shared string table is invalid.");
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return QStringLiteral("The .xls file refers to a shared string it does not have.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("The .xls file holds no workbook.");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX: return QStringLiteral("The workbook has no such sheet.");
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("The .xls file holds a character outside its code page.");
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("The .xls file's code page is not supported.");
    case FREEXL_ILLEGAL_CELL_ROW_COL: return QStringLiteral("The .xls file refers to a cell outside its sheet.");
    case FREEXL_ILLEGAL_RK_VALUE: return QStringLiteral("The .xls file holds an invalid number.");
    case FREEXL_INVALID_MINI_STREAM: return QStringLiteral("The .xls file's mini stream is invalid.");
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return QStringLiteral("The .xls file's mini allocation table holds an invalid entry.");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("The .xls file is severely damaged.");
    default: break;
    }
    // Any code without a case above still gets a message, and the message carries the number.
    return QStringLiteral("The .xls file cannot be read (FreeXL error %1).").arg(code);
}

// Turns any FreeXL status other than FREEXL_OK into an Error carrying its text. Every FreeXL call
// in Workbook goes through this, so a failed call stops the read at once instead of leaving a zero
// count or an unset output behind.
void check(int code) {
    if (code != FREEXL_OK) throw Error(freexlText(code));
}

// One open workbook, always closed again.
class Workbook {
public:
    // Opens the file through its locally encoded name. If the open fails but the handle was set
    // anyway, it is closed before throwing. A destructor does not run for a constructor that
    // throws, so nothing else would close it.
    explicit Workbook(const QString& path) {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (rc != FREEXL_OK) {
            if (handle_) freexl_close(handle_);
            handle_ = nullptr;
            throw Error(freexlText(rc));
        }
        unsigned int password = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
            freexl_close(handle_);
            handle_ = nullptr;
            throw Error(QStringLiteral("The .xls file is protected by a password."));
        }
    }
    ~Workbook() {
        if (handle_) freexl_close(handle_);
    }
    // Copying is deleted because two copies would close the same handle twice.
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Sheet names by FreeXL index, from 0 to count-1. The loop also stops after index 0xFFFF
    // because the name call takes an unsigned short, so a count of 70000 gives 65536 names. A null
    // name becomes an empty string, keeping one entry per index. readXls relies on that when it
    // turns a list position back into a sheet index.
    QStringList names() const {
        unsigned int count = 0;
        check(freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count));
        QStringList out;
        for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
            const char* name = nullptr;
            check(freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name));
            out << QString::fromUtf8(name ? name : "");
        }
        return out;
    }

    // Selects the sheet first, because the dimensions and the cell values both refer to the active
    // sheet. Then every cell of the rows × columns rectangle is fetched: a sheet of 3 rows and 2
    // columns takes 6 calls. Each text goes to the grid at its zero-based position, empty texts
    // included.
    Grid read(unsigned short index) const {
        check(freexl_select_active_worksheet(handle_, index));
        unsigned int rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(handle_, &rows, &columns));
        Grid grid;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                check(freexl_get_cell_value(handle_, r, c, &cell));
                grid.set(int(r), int(c), textOf(cell));
            }
        }
        return grid;
    }

private:
    // Integers are printed as they are and doubles go through numberText. Plain text, shared
    // strings and the date and time kinds all arrive as FreeXL's UTF-8 text. Any other cell type
    // gives an empty string.
    static QString textOf(const FreeXL_CellValue& cell) {
        switch (cell.type) {
        case FREEXL_CELL_INT: return QString::number(cell.value.int_value);
        case FREEXL_CELL_DOUBLE: return numberText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
        default: break;
        }
        return {};
    }

    // Set only by a successful open in the constructor; the destructor closes it when it is
    // non-null.
    const void* handle_ = nullptr;
};

}  // namespace

// FreeXL reads past its buffers on some damaged files, so every workbook is
// read in a child process: a broken file ends the child, not the program.
// The grid and the names come back through a QDataStream.
namespace {
// The single message for a child that fails and for a reply that cannot be read back.
const QString kBrokenWorkbook = QStringLiteral("The .xls file is damaged: it cannot be read.");

// Runs write into a QDataStream over a fresh byte array and returns the bytes, which is the form
// the child hands back through runIsolated.
QByteArray streamed(const std::function<void(QDataStream&)>& write) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    write(out);
    return bytes;
}

// Reads what a child streamed; a reply cut short or out of shape is a
// broken workbook, never a read past the reply.
QDataStream& checked(QDataStream& in) {
    // Status is tested after the reads, so a reply that ends early or holds a malformed value
    // shows up here as a broken workbook.
    if (in.status() != QDataStream::Ok) throw Error(kBrokenWorkbook);
    return in;
}
}  // namespace

// The child opens the workbook and streams its names as one QStringList. The parent reads that
// list back and only then checks the stream, so a truncated list throws instead of being returned
// half-filled.
QStringList xlsSheetNames(const QString& path) {
    const QByteArray reply = runIsolated(
        [&] { return streamed([&](QDataStream& out) { out << Workbook(path).names(); }); }, kBrokenWorkbook);
    QDataStream in(reply);
    QStringList names;
    in >> names;
    checked(in);
    return names;
}

// The sheet is matched against the names case-insensitively, and the first match's list position
// is its FreeXL index. The grid travels back as a flat run of (row, column, text) triples.
Grid readXls(const QString& path, const QString& sheet) {
    const QByteArray reply = runIsolated(
        [&] {
            const Workbook book(path);
            const QStringList names = book.names();
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (names[i].compare(sheet, Qt::CaseInsensitive) != 0) continue;
                const Grid grid = book.read(static_cast<unsigned short>(i));
                return streamed([&](QDataStream& out) {
                    for (const auto& [row, cells] : grid.rows)
                        for (const auto& [column, text] : cells) out << qint32(row) << qint32(column) << text;
                });
            }
            // When nothing matches, the error names the sheet that was asked for alongside the
            // names the workbook has.
            throw Error(missingSheetText(sheet, names));
        },
        kBrokenWorkbook);
    QDataStream in(reply);
    Grid grid;
    // Triples are read until the reply ends. A reply that stops in the middle of a triple fails
    // checked. A negative row or column is treated as a broken reply instead of being passed to
    // grid.set.
    while (!in.atEnd()) {
        qint32 row = 0, column = 0;
        QString text;
        checked(in >> row >> column >> text);
        if (row < 0 || column < 0) throw Error(kBrokenWorkbook);
        grid.set(row, column, text);
    }
    return grid;
}

}  // namespace kovra::sheet

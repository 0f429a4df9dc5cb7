/*
 * Writes and deletes code-list rows under their (register number, key) pair. Every lookup goes
 * through Table::locate on both key columns, so the three functions share one way of finding the
 * row. storeRow wraps the edit in a try block that cancels on any failure, and the delete
 * functions reuse deleteRow.
 */
#include "tables/store_row.h"

#include <QStringList>
#include <QVariantList>

#include "tables/table.h"

namespace kovra {

namespace {

bool locateKey(Table& table, double registerNumber, const QString& keyField, double key) {
    return table.locate(QStringList{columns::F_ID_KASE, keyField}, QVariantList{registerNumber, key});
}

}  // namespace

StoreResult storeRow(Table& table, double registerNumber, const QString& keyField, double key,
                     const std::function<void(Table&)>& fill, WhenMissing whenMissing) {
    if (!table.active()) return StoreResult::TableClosed;
    // Moving the cursor posts an edit someone else left pending; when that
    // fails, the error goes on and their edit stays theirs to cancel.
    const bool found = locateKey(table, registerNumber, keyField, key);
    if (!found && whenMissing == WhenMissing::Skip) return StoreResult::NotFound;
    if (found)
        table.edit();
    else
        table.append();
    try {
        table.setFloat(columns::F_ID_KASE, registerNumber);
        // Both key columns are set even on an edited row and after append's own register stamp, so
        // the row always ends under the key it was looked up by.
        table.setFloat(keyField, key);
        if (fill) fill(table);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
    return found ? StoreResult::Edited : StoreResult::Appended;
}

bool deleteRow(Table& table, double registerNumber, const QString& keyField, double key) {
    if (!table.active()) return false;
    if (!locateKey(table, registerNumber, keyField, key)) return false;
    table.deleteRecord();
    return true;
}

int deleteOtherRowsWith(Table& table, double registerNumber, const QString& keyField, double keepKey,
                        const QString& field, const QString& text) {
    const QString wanted = text.trimmed();
    if (!table.active() || wanted.isEmpty()) return 0;
    // Keys first, deletions after: deleting moves the cursor under the walk.
    QList<double> keys;
    // The walk covers only the view, so rows the filter hides are neither matched nor deleted.
    for (table.first(); !table.eof(); table.next())
        if (table.asFloat(columns::F_ID_KASE) == registerNumber && table.asFloat(keyField) != keepKey &&
            table.asString(field).trimmed() == wanted)
            keys << table.asFloat(keyField);
    int deleted = 0;
    // Each key is located afresh, since every deletion shifts the cursor and the view positions.
    for (double key : keys) deleted += deleteRow(table, registerNumber, keyField, key) ? 1 : 0;
    return deleted;
}

}  // namespace kovra

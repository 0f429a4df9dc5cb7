#pragma once
#include <QString>
#include <functional>

namespace kovra {

class Table;

// Writing one code-list entry under its key: the register number in
// F_ID_KASE and the entry's number in `keyField`. Procedures and answer
// parsers that keep what a device or a form gave use these, so that every
// one of them treats a closed table and a refused post the same way.

enum class StoreResult {
    Edited,       // the row of the view with the key was changed
    Appended,     // no row of the view had the key: one was added
    NotFound,     // no row had the key and appending was not wanted
    TableClosed,  // the table is not open: nothing was done
};

enum class WhenMissing { Append, Skip };

// Edits the row of the table's view with the key (register number, key), or
// appends one when the view has none (or, with WhenMissing::Skip, leaves it
// at that), sets both key columns, lets `fill` set the rest and posts.
//
// A closed table is not opened (that would read its file in the middle of
// the work): nothing happens and the result says so. When setting a value,
// `fill` or the post fails (a bad value, or the key of a row the filter
// hides), the row is cancelled, so the table is as it was, and the error is
// thrown on. The change log is left to the caller, which merges after one
// entry or after a batch.
StoreResult storeRow(Table& table, double registerNumber, const QString& keyField, double key,
                     const std::function<void(Table&)>& fill, WhenMissing whenMissing = WhenMissing::Append);

// Deletes the row of the table's view with the key (register number, key).
// False when the view has no such row or the table is closed.
bool deleteRow(Table& table, double registerNumber, const QString& keyField, double key);

// Deletes the rows of the table's view, register number `registerNumber`,
// whose `field` holds `text` (blanks around either ignored), all but the one
// whose `keyField` is `keepKey`: the older copies of an entry the device has
// just given under that key. Returns how many went; none when the table is
// closed or `text` is blank.
int deleteOtherRowsWith(Table& table, double registerNumber, const QString& keyField, double keepKey,
                        const QString& field, const QString& text);

}  // namespace kovra

/*
 * Keeps a code-list table in memory with a cursor, a filter and an index order. Rows live in rows_
 * under a stable id, and deletion only clears their live_ flag. byPrimaryKey_ maps each live row's
 * encoded primary key to its id, and view_ holds the ids of live, visible rows in the current
 * order, with cur_ as a position in it. Every cursor move and most view changes first post a
 * pending edit through checkBrowse; edits stay in editBuffer_ until post puts them into rows_, the
 * key map and the view.
 */
#include "tables/table.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "shell/errors.h"
#include "tables/table_file.h"

namespace kovra {

namespace {

// Returns negative, zero or positive; numbers compare by value, texts by the optional collation
// and then by code points.
int compareCells(const Cell& a, const Cell& b, bool numeric, const Table::TextOrder* text = nullptr) {
    if (numeric) {
        // A NaN from a foreign file sorts first, so the order stays total.
        const bool na = std::isnan(a.num), nb = std::isnan(b.num);
        if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
        return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
    }
    if (text && *text) {
        // Collations may call different texts equal; code points break the tie
        // so that the order stays total.
        const int c = (*text)(a.str, b.str);
        if (c != 0) return c;
    }
    return a.str.compare(b.str);
}

// One default cell per field: 0 for numbers and an empty string for texts.
Row emptyRow(const TableDef& def) { return Row(size_t(def.fields.size())); }

QString notFinite(double v, const QString& field) {
    return QStringLiteral("Value %1 for field '%2' is not a finite number").arg(QString::number(v), field);
}

// NaN and infinity cannot be stored in a table file (SQLite turns NaN into
// NULL, which the columns refuse) and have no place in a code or a price, so
// no row holding one is taken.
void requireFinite(const TableDef& def, const Row& r) {
    // Only the cells the row has are checked; a short row is padded later by replaceRows.
    for (int i = 0; i < def.fields.size() && i < int(r.size()); ++i)
        if (def.fields[i].type != FieldType::String && !std::isfinite(r[size_t(i)].num))
            throw Error(notFinite(r[size_t(i)].num, def.fields[i].name));
}

}  // namespace

Table::Table(const TableDef& def) : def_(def) {
    // Names are stored upper-cased so that fieldIndex finds a field whatever its case.
    for (int i = 0; i < def_.fields.size(); ++i) fieldByName_.insert(def_.fields[i].name.toUpper(), i);
    for (const QString& f : def_.primaryIndex().fields) primaryFields_.push_back(def_.fieldIndex(f));
    resetOrder();
}

// --- lifecycle ------------------------------------------------------------------

void Table::open() {
    if (active()) return;
    std::vector<Row> rows;
    // No file name, or a file not there yet, opens the table empty.
    if (!fileName_.isEmpty() && QFile::exists(fileName_)) rows = loadTableFile(def_, fileName_);
    openWithRows(std::move(rows));
}

void Table::openWithRows(std::vector<Row> rows) {
    if (active()) return;
    // Checked before the state changes, so a row with NaN or infinity leaves the table closed.
    for (const Row& r : rows) requireFinite(def_, r);
    // The state must be set first, since replaceRows requires an active table.
    state_ = State::Browse;
    replaceRows(std::move(rows));
    // Rows just loaded are not a change: the marks that replaceRows sets are undone.
    modified_ = false;
    changeCount_ = 0;
}

void Table::close() {
    if (!active()) return;
    // A pending edit is posted before saving; if that post throws, the table stays open.
    checkBrowse();
    // The file is written when something changed or when it does not exist yet, so the first close
    // of a new table creates it.
    if (!fileName_.isEmpty() && (modified_ || !QFile::exists(fileName_))) save(fileName_);
    state_ = State::Inactive;
    rows_.clear();
    live_.clear();
    liveCount_ = 0;
    byPrimaryKey_.clear();
    view_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    ++revision_;
}

void Table::save(const QString& path) {
    requireActive();
    checkBrowse();
    saveTableFile(def_, allRows(), path);
    // Saving a copy elsewhere leaves the table marked as changed.
    if (path == fileName_) modified_ = false;
}

void Table::replaceRows(std::vector<Row> rows) {
    requireActive();
    for (const Row& r : rows) requireFinite(def_, r);
    rows_ = std::move(rows);
    live_.assign(rows_.size(), 1);
    liveCount_ = int(rows_.size());
    byPrimaryKey_.clear();
    byPrimaryKey_.reserve(liveCount_);
    for (int i = 0; i < int(rows_.size()); ++i) {
        Row& r = rows_[size_t(i)];
        // Each row gets exactly one cell per field before its key is built, so a row with too few
        // cells is padded and extra cells are dropped.
        r.resize(size_t(def_.fields.size()));
        // A file may hold a duplicate key; the later row wins so that the
        // key lookup stays unique, and the earlier one is dropped.
        const auto it = byPrimaryKey_.find(primaryKey(r));
        // Example: rows 0 and 3 share a key; row 0 is marked dead and the key maps to 3.
        if (it != byPrimaryKey_.end()) {
            live_[size_t(*it)] = 0;
            --liveCount_;
            *it = i;
        } else {
            byPrimaryKey_.insert(primaryKey(r), i);
        }
    }
    rebuildView(std::nullopt);
    modified_ = true;
    ++changeCount_;
}

// --- view -------------------------------------------------------------------------

void Table::setFilter(const QString& expression) {
    // Parsing comes first, so a bad expression throws with the old filter still in place.
    Filter parsed = Filter::parse(expression, def_);
    filterText_ = expression;
    filterExpr_ = std::move(parsed);
    // A new expression changes the view only while the filter is switched on.
    if (filtered_ && active()) {
        checkBrowse();
        rebuildView(std::nullopt);
    }
}

void Table::setFiltered(bool on) {
    if (filtered_ == on) return;
    filtered_ = on;
    if (active()) {
        checkBrowse();
        rebuildView(std::nullopt);
    }
}

void Table::setIndexName(const QString& indexName) {
    const IndexDef* ix = nullptr;
    if (!indexName.isEmpty()) {
        ix = def_.index(indexName);
        // An unknown name throws before the order changes; an empty name goes back to the primary
        // index.
        if (!ix) throw Error(QStringLiteral("Index '%1' not found").arg(indexName));
    }
    if (active()) checkBrowse();
    // The current row's id is kept across the reorder, so the cursor follows the row, not its
    // position.
    const std::optional<int> keep =
        (active() && cur_ >= 0) ? std::optional<int>(view_[size_t(cur_)]) : std::nullopt;
    index_ = ix;
    resetOrder();
    if (active()) rebuildView(keep);
}

QString Table::indexName() const {
    if (index_) return index_->name;
    // With noDefaultOrder and no index set, the name reads empty even though the rows still follow
    // the primary index.
    return def_.noDefaultOrder ? QString() : def_.primaryIndex().name;
}

void Table::resetOrder() {
    orderFields_.clear();
    orderNumeric_.clear();
    const IndexDef& ix = index_ ? *index_ : def_.primaryIndex();
    for (const QString& f : ix.fields) orderFields_.push_back(def_.fieldIndex(f));
    // The primary key breaks ties, so the order is total and a row's place
    // can be found by binary search.
    for (int f : primaryFields_)
        if (std::find(orderFields_.begin(), orderFields_.end(), f) == orderFields_.end())
            orderFields_.push_back(f);
    // orderNumeric_ runs parallel to orderFields_ and tells compareCells which comparison each
    // field uses.
    for (int f : orderFields_) orderNumeric_.push_back(def_.fields[f].type != FieldType::String);
}

bool Table::visible(const Row& r) const { return !filtered_ || filterExpr_.matches(r); }

int Table::compareRows(const Row& a, int idA, const Row& b, int idB) const {
    for (size_t i = 0; i < orderFields_.size(); ++i) {
        const int c =
            compareCells(a[size_t(orderFields_[i])], b[size_t(orderFields_[i])], orderNumeric_[i], &textOrder_);
        if (c != 0) return c;
    }
    // Row ids decide the last tie, so two different rows never compare equal.
    return idA < idB ? -1 : (idA > idB ? 1 : 0);
}

void Table::setTextOrder(TextOrder order) {
    std::optional<int> keep;
    // Texts compared by the new collation may change places, so the view is re-sorted and the
    // cursor follows the same row.
    if (active() && cur_ >= 0 && cur_ < int(view_.size())) keep = view_[size_t(cur_)];
    textOrder_ = std::move(order);
    // A row in edit keeps its place until it is posted, which orders anew.
    if (state_ == State::Browse) rebuildView(keep);
}

int Table::compare(int a, int b) const { return compareRows(rows_[size_t(a)], a, rows_[size_t(b)], b); }

void Table::rebuildView(std::optional<int> keepRowId) {
    ++revision_;
    view_.clear();
    view_.reserve(size_t(liveCount_));
    for (int i = 0; i < int(rows_.size()); ++i)
        if (live_[size_t(i)] && visible(rows_[size_t(i)])) view_.push_back(i);
    // Sorting by the full order, with the primary key and the id included, is what lets positionOf
    // and post use binary search afterwards.
    std::sort(view_.begin(), view_.end(), [this](int a, int b) { return compare(a, b) < 0; });
    // A kept row that is now hidden or gone sends the cursor to the first row.
    const int pos = keepRowId ? positionOf(*keepRowId) : -1;
    if (pos >= 0) {
        cur_ = pos;
        eof_ = bof_ = false;
    } else {
        first();
    }
}

int Table::positionOf(int rowId) const {
    // The binary search needs the row's current values to be those it was sorted by; post
    // therefore finds an edited row's old place before replacing its values.
    const auto it = std::lower_bound(view_.begin(), view_.end(), rowId,
                                     [this](int a, int b) { return compare(a, b) < 0; });
    // -1 means the row is not in the view: hidden by the filter or deleted.
    return (it != view_.end() && *it == rowId) ? int(it - view_.begin()) : -1;
}

// --- cursor -------------------------------------------------------------------------

void Table::first() {
    requireActive();
    checkBrowse();
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
}

void Table::last() {
    requireActive();
    checkBrowse();
    // On an empty view cur_ becomes -1 and both eof and bof are set.
    cur_ = int(view_.size()) - 1;
    eof_ = true;
    bof_ = view_.empty();
}

void Table::next() {
    requireActive();
    checkBrowse();
    bof_ = false;
    // At the last row, next sets eof without moving, so a loop of first, !eof(), next visits each
    // row once.
    if (cur_ + 1 < int(view_.size())) ++cur_;
    else eof_ = true;
}

void Table::prior() {
    requireActive();
    checkBrowse();
    eof_ = false;
    if (cur_ > 0) --cur_;
    else bof_ = true;
}

// A closed table reads as both ends at once, so a walk over it does nothing.
bool Table::eof() const { return !active() || eof_; }
bool Table::bof() const { return !active() || bof_; }
bool Table::isEmpty() const { return !active() || view_.empty(); }
int Table::recordCount() const { return active() ? int(view_.size()) : 0; }
int Table::recNo() const { return active() ? cur_ : -1; }

void Table::moveTo(int position) {
    requireActive();
    checkBrowse();
    // An empty view sends the cursor to the no-row state; otherwise an out-of-range position is
    // clamped, so 10 on a three-row view goes to 2.
    if (view_.empty()) return first();
    cur_ = std::clamp(position, 0, int(view_.size()) - 1);
    bof_ = eof_ = false;
}

bool Table::locate(const QStringList& fields, const QVariantList& values) {
    requireActive();
    checkBrowse();
    if (fields.size() != values.size() || fields.isEmpty())
        throw Error(QStringLiteral("Locate needs one value per field"));
    Row probe = emptyRow(def_);
    std::vector<int> cols;
    for (int i = 0; i < fields.size(); ++i) {
        cols.push_back(fieldIndex(fields[i].trimmed()));
        // Values are converted as a post would store them, so a bad value throws and a text longer
        // than its field is compared cut.
        probe[size_t(cols.back())] = converted(cols.back(), values[i]);
    }
    int found = -1;
    std::vector<int> sortedCols = cols, sortedPk = primaryFields_;
    std::sort(sortedCols.begin(), sortedCols.end());
    std::sort(sortedPk.begin(), sortedPk.end());
    // When the fields are exactly the primary key, in any order, the hash is probed; the row
    // counts only if the filter shows it.
    if (sortedCols == sortedPk) {
        // The key lookups of the procedures: one hash probe.
        const auto it = byPrimaryKey_.constFind(primaryKey(probe));
        if (it != byPrimaryKey_.cend() && visible(rows_[size_t(*it)])) found = positionOf(*it);
    } else {
        // Any other set of fields is found by a linear walk in view order, which stops at the
        // first match.
        for (int pos = 0; pos < int(view_.size()) && found < 0; ++pos) {
            const Row& r = rows_[size_t(view_[size_t(pos)])];
            bool all = true;
            for (int c : cols)
                if (!(r[size_t(c)] == probe[size_t(c)])) all = false;
            if (all) found = pos;
        }
    }
    if (found < 0) return false;
    cur_ = found;
    bof_ = eof_ = false;
    return true;
}

void Table::findNearest(const QVariantList& values) {
    requireActive();
    checkBrowse();
    const IndexDef& ix = index_ ? *index_ : def_.primaryIndex();
    // Only the leading fields of the current order that have a value take part; extra values are
    // ignored.
    const int n = int(std::min<qsizetype>(values.size(), ix.fields.size()));
    Row probe = emptyRow(def_);
    for (int i = 0; i < n; ++i) probe[size_t(orderFields_[size_t(i)])] = converted(orderFields_[size_t(i)], values[i]);
    // Lands on the first row not below the values: searching for 5 on a numeric first field over
    // rows 3 and 7 stands on 7.
    const auto it = std::lower_bound(view_.begin(), view_.end(), 0, [&](int id, int) {
        for (int i = 0; i < n; ++i) {
            const int f = orderFields_[size_t(i)];
            const int c = compareCells(rows_[size_t(id)][size_t(f)], probe[size_t(f)], orderNumeric_[size_t(i)],
                                       &textOrder_);
            if (c != 0) return c < 0;
        }
        return false;
    });
    if (view_.empty()) return first();
    // Values above every row leave the cursor on the last row with eof set.
    if (it == view_.end()) {
        cur_ = int(view_.size()) - 1;
        eof_ = true;
        bof_ = false;
    } else {
        cur_ = int(it - view_.begin());
        eof_ = bof_ = false;
    }
}

// --- fields ---------------------------------------------------------------------------

int Table::fieldIndex(const QString& field) const {
    const auto it = fieldByName_.constFind(field.toUpper());
    if (it == fieldByName_.cend())
        throw Error(QStringLiteral("%1: Field '%2' not found").arg(def_.name, field));
    return *it;
}

const Row& Table::currentRow() const {
    requireActive();
    // During an edit or insert the buffer is read, so the getters see values not yet posted.
    if (state_ != State::Browse) return editBuffer_;
    requireRow();
    return rows_[size_t(view_[size_t(cur_)])];
}

double Table::asFloat(const QString& field) const { return currentRow()[size_t(fieldIndex(field))].num; }
int Table::asInteger(const QString& field) const {
    // Float columns may hold anything; the conversion must not overflow.
    return clampedInt32(currentRow()[size_t(fieldIndex(field))].num);
}

QString Table::asString(const QString& field) const {
    const int f = fieldIndex(field);
    const Cell& c = currentRow()[size_t(f)];
    switch (def_.fields[f].type) {
    case FieldType::String: return c.str;
    case FieldType::Integer: return QString::number(clampedInt32(c.num));
    // Float columns print with up to 15 significant digits, so 1.5 reads "1.5".
    case FieldType::Float: return QString::number(c.num, 'g', 15);
    }
    return {};
}

QVariant Table::value(const QString& field) const {
    const int f = fieldIndex(field);
    const Cell& c = currentRow()[size_t(f)];
    switch (def_.fields[f].type) {
    case FieldType::String: return c.str;
    case FieldType::Integer: return clampedInt32(c.num);
    case FieldType::Float: return c.num;
    }
    return {};
}

Cell Table::converted(int field, const QVariant& v) const {
    const FieldDef& fd = def_.fields[field];
    Cell c;
    if (fd.type == FieldType::String) {
        // Text is cut to the field's size, in characters.
        c.str = v.toString().left(fd.size);
        return c;
    }
    bool ok = false;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        // A text for an Integer field must be a whole number: "1.5" is refused here, while the
        // double 1.5 passed as a number is truncated below.
        c.num = fd.type == FieldType::Integer ? double(text.toInt(&ok)) : text.toDouble(&ok);
        if (!ok || !std::isfinite(c.num))
            throw Error(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                            .arg(v.toString(), fd.type == FieldType::Integer ? QStringLiteral("integer")
                                                                             : QStringLiteral("floating point"),
                                 fd.name));
    } else {
        c.num = v.toDouble(&ok);
        if (!ok) throw Error(QStringLiteral("Invalid value for field '%1'").arg(fd.name));
        if (!std::isfinite(c.num)) throw Error(notFinite(c.num, fd.name));
    }
    if (fd.type == FieldType::Integer) {
        if (!(c.num >= -2147483648.0 && c.num <= 2147483647.0))
            throw Error(QStringLiteral("Value %1 out of range for field '%2'").arg(c.num).arg(fd.name));
        // Fractions go toward zero, so 2.7 is stored as 2 and -2.7 as -2.
        c.num = double(qint32(c.num));
    }
    return c;
}

Row& Table::buffer() {
    requireEditing();
    return editBuffer_;
}

void Table::setFloat(const QString& field, double v) { setValue(field, v); }
void Table::setInteger(const QString& field, int v) { setValue(field, v); }
void Table::setString(const QString& field, const QString& v) { setValue(field, v); }

void Table::setValue(const QString& field, const QVariant& v) {
    const int f = fieldIndex(field);
    // The field is resolved first, so an unknown name throws even outside an edit.
    Row& b = buffer();
    b[size_t(f)] = converted(f, v);
}

const Row& Table::rowAt(int position) const {
    requireActive();
    if (position < 0 || position >= int(view_.size()))
        throw Error(QStringLiteral("%1: row %2 out of range").arg(def_.name).arg(position));
    return rows_[size_t(view_[size_t(position)])];
}

// --- editing ----------------------------------------------------------------------------

void Table::append() {
    requireActive();
    // A pending edit is posted before the new buffer replaces it.
    checkBrowse();
    editBuffer_ = emptyRow(def_);
    if (registerNumber_) {
        const int f = def_.fieldIndex(columns::F_ID_KASE);
        // Tables without an F_ID_KASE column get no stamp, since def_.fieldIndex gives -1 for
        // them.
        if (f >= 0) editBuffer_[size_t(f)].num = *registerNumber_;
    }
    // An editRow_ of -1 marks an insert, so post lets no existing row share its key.
    editRow_ = -1;
    state_ = State::Insert;
}

void Table::edit() {
    requireActive();
    // Calling edit during an edit or insert keeps the buffer as it is.
    if (state_ != State::Browse) return;
    requireRow();
    editRow_ = view_[size_t(cur_)];
    editBuffer_ = rows_[size_t(editRow_)];
    state_ = State::Edit;
}

void Table::cancel() {
    requireActive();
    // The stored row and the cursor are untouched; only the buffer is dropped.
    state_ = State::Browse;
    editBuffer_.clear();
    editRow_ = -1;
}

void Table::post() {
    requireActive();
    if (state_ == State::Browse) return;
    requireFinite(def_, editBuffer_);
    const QByteArray key = primaryKey(editBuffer_);
    const auto clash = byPrimaryKey_.constFind(key);
    // All checks come before any change, so a refused post leaves the table in edit or insert
    // state with the buffer intact, ready to be cancelled.
    if (clash != byPrimaryKey_.cend() && *clash != editRow_) throw Error(QStringLiteral("Key violation."));

    int id = editRow_;
    if (state_ == State::Insert) {
        id = int(rows_.size());
        rows_.push_back(std::move(editBuffer_));
        live_.push_back(1);
        ++liveCount_;
    } else {
        // An edited row's old place is found while rows_ still holds its old values, which the
        // binary search of positionOf needs.
        const int pos = positionOf(id);
        if (pos >= 0) view_.erase(view_.begin() + pos);
        byPrimaryKey_.remove(primaryKey(rows_[size_t(id)]));
        rows_[size_t(id)] = std::move(editBuffer_);
    }
    byPrimaryKey_.insert(key, id);
    state_ = State::Browse;
    editBuffer_.clear();
    editRow_ = -1;

    // The posted row takes its place in the order; when the filter hides it,
    // the cursor stays where the row would have been.
    const auto it = std::lower_bound(view_.begin(), view_.end(), id,
                                     [this](int a, int b) { return compare(a, b) < 0; });
    const int at = int(it - view_.begin());
    if (visible(rows_[size_t(id)])) view_.insert(it, id);
    if (view_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
    } else {
        // A hidden row that would sort after all others gives at equal to the view's size, clamped
        // to the last row.
        cur_ = std::min(at, int(view_.size()) - 1);
        eof_ = bof_ = false;
    }
    markChanged();
}

void Table::deleteRecord() {
    requireActive();
    // An unposted insert has nothing stored, so deleting it only drops the buffer.
    if (state_ == State::Insert) return cancel();
    // An edit is dropped and the row is deleted as it was stored.
    if (state_ == State::Edit) cancel();
    requireRow();
    const int id = view_[size_t(cur_)];
    byPrimaryKey_.remove(primaryKey(rows_[size_t(id)]));
    // The row stays in rows_ as a dead entry, so the ids of the other rows keep their meaning.
    live_[size_t(id)] = 0;
    --liveCount_;
    view_.erase(view_.begin() + cur_);
    // Deleting the last row of the view ends a "delete while" loop: the
    // cursor stands on the new last row with eof() set, instead of letting
    // the loop go on with the rows before the range.
    const bool wasLast = cur_ >= int(view_.size());
    if (view_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
    } else {
        cur_ = std::min(cur_, int(view_.size()) - 1);
        eof_ = wasLast;
        bof_ = false;
    }
    markChanged();
    compactIfSparse();
}

void Table::markChanged() {
    ++revision_;
    modified_ = true;
    // changeCount_ counts changes only while logChanges_ is on.
    if (logChanges_) ++changeCount_;
}

void Table::compactIfSparse() {
    const int dead = int(rows_.size()) - liveCount_;
    // Compaction waits for at least 4096 dead rows and at least as many dead as live: 5000 dead
    // against 3000 live compacts, against 6000 live it does not.
    if (dead < 4096 || dead < liveCount_) return;
    const int keep = cur_ >= 0 ? view_[size_t(cur_)] : -1;
    const bool e = eof_, b = bof_;
    std::vector<Row> rows;
    rows.reserve(size_t(liveCount_));
    int newKeep = -1;
    for (int i = 0; i < int(rows_.size()); ++i) {
        if (!live_[size_t(i)]) continue;
        // Ids change with compaction, so the current row's new id is noted to restore the cursor.
        if (i == keep) newKeep = int(rows.size());
        rows.push_back(std::move(rows_[size_t(i)]));
    }
    rows_ = std::move(rows);
    live_.assign(rows_.size(), 1);
    byPrimaryKey_.clear();
    for (int i = 0; i < int(rows_.size()); ++i) byPrimaryKey_.insert(primaryKey(rows_[size_t(i)]), i);
    rebuildView(newKeep >= 0 ? std::optional<int>(newKeep) : std::nullopt);
    if (!view_.empty()) {
        // rebuildView clears eof and bof when it finds the row, so the flags from before are put
        // back.
        eof_ = e;
        bof_ = b;
    }
}

std::vector<const Row*> Table::allRows() const {
    std::vector<int> ids;
    ids.reserve(size_t(liveCount_));
    for (int i = 0; i < int(rows_.size()); ++i)
        if (live_[size_t(i)]) ids.push_back(i);
    // Sorted by primary key alone, without collation and regardless of filter or index, so a saved
    // file does not depend on the view; the id breaks ties.
    std::sort(ids.begin(), ids.end(), [this](int a, int b) {
        for (int f : primaryFields_) {
            const int c = compareCells(rows_[size_t(a)][size_t(f)], rows_[size_t(b)][size_t(f)],
                                       def_.fields[f].type != FieldType::String);
            if (c != 0) return c < 0;
        }
        return a < b;
    });
    std::vector<const Row*> out;
    out.reserve(ids.size());
    for (int id : ids) out.push_back(&rows_[size_t(id)]);
    return out;
}

// --- helpers ------------------------------------------------------------------------------

QByteArray Table::primaryKey(const Row& r) const {
    QByteArray key;
    for (int f : primaryFields_) {
        if (def_.fields[f].type == FieldType::String) {
            const QString& s = r[size_t(f)].str;
            // A string adds its UTF-16 code units and a 16-bit zero, so ("ab", "c") and ("a",
            // "bc") give different keys.
            key.append(reinterpret_cast<const char*>(s.constData()), s.size() * 2);
            key.append('\0').append('\0');
        } else {
            double d = r[size_t(f)].num;
            // 0.0 == -0.0 holds, yet their bytes differ; assigning 0.0 makes both give one key.
            if (d == 0.0) d = 0.0;  // one key for 0 and -0
            char bytes[sizeof d];
            std::memcpy(bytes, &d, sizeof d);
            key.append(bytes, sizeof d);
        }
    }
    return key;
}

void Table::requireActive() const {
    if (!active()) throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(def_.name));
}

void Table::requireRow() const {
    if (cur_ < 0 || cur_ >= int(view_.size()))
        throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(def_.name));
}

void Table::requireEditing() const {
    requireActive();
    if (state_ != State::Edit && state_ != State::Insert)
        throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(def_.name));
}

void Table::checkBrowse() {
    // Called before cursor moves and view changes; a refused post throws and the edit stays
    // pending.
    if (state_ == State::Edit || state_ == State::Insert) post();
}

}  // namespace kovra

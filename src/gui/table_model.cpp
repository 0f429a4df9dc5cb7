/*
 * Presents a Table as a Qt grid model. Rows come from the table's view through rowAt, and while
 * the table is in Insert state one more row follows the last; the cursor row in Edit state and
 * that extra row read the table's edit buffer instead. Typing goes through setData, which posts
 * any other pending row, moves the cursor, starts an edit and sets the field. postPending,
 * insertRow and cancelPending change the table's state and then reset the model. refresh compares
 * the table's revision with the one seen at the last reset. The busy, error and register-number
 * callbacks are optional and are only called when set.
 */
#include "gui/table_model.h"

#include <QBrush>
#include <QColor>
#include <cmath>

#include "shell/errors.h"
#include "shell/format.h"
#include "tables/table.h"

namespace kovra {

TableModel::TableModel(Table& table, QList<GridColumn> columns, bool editable, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      columns_(std::move(columns)),
      editable_(editable) {
    // fieldIndexes_ runs parallel to columns_; cell and data treat a negative entry as a column
    // without a field and show nothing in it.
    for (const GridColumn& c : columns_) fieldIndexes_ << table_.def().fieldIndex(c.field);
    nwField_ = table_.def().fieldIndex(f_roba::F_NW);
    // Starting from the current revision makes the first refresh() return false until the table
    // really changes.
    seenRevision_ = table_.revision();
}

bool TableModel::inserting() const {
    return table_.active() && table_.state() == Table::State::Insert;
}

int TableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_.active()) return 0;
    // Example: 10 records in Insert state give 11 rows, and the row being inserted is row 10.
    return table_.recordCount() + (inserting() ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// Whole values lose the fraction and the rest get up to 15 significant digits: 42.0 gives "42",
// 2.5 gives "2.5", and 1e16 fails the range test and gives "1e+16".
QString TableModel::displayText(double value) {
    // The range is checked before the cast: casting a value outside qint64
    // (or NaN) is undefined.
    if (std::isfinite(value) && qAbs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QVariant TableModel::cell(int row, int column, int role) const {
    const int field = fieldIndexes_.value(column, -1);
    if (field < 0) return {};
    const FieldDef& def = table_.def().fields[field];
    // The row in edit or insert shows what was typed so far.
    const bool buffered = (inserting() && row == table_.recordCount()) ||
                          (table_.state() == Table::State::Edit && row == table_.recNo());
    // Both paths fill a Cell, so the buffered row and the stored rows are formatted by the same
    // code below.
    Cell c;
    if (buffered) {
        const QVariant v = table_.value(def.name);
        if (def.type == FieldType::String)
            c.str = v.toString();
        else
            c.num = v.toDouble();
    } else {
        // The view may have shrunk since the grid last asked, so the row is checked before rowAt.
        if (row < 0 || row >= table_.recordCount()) return {};
        c = table_.rowAt(row)[size_t(field)];
    }
    if (def.type == FieldType::String) return c.str;
    // Prices read as money; typing one in starts from the plain number.
    if (role == Qt::DisplayRole && def.name == f_roba::F_CIJENA_ROBE)
        return FormatFloat(QStringLiteral("0.00"), c.num);
    // Only the DisplayRole of the price field uses the "0.00" pattern; its EditRole and every
    // other number go through displayText, so 18.5 is typed over as "18.5".
    return displayText(c.num);
}

QVariant TableModel::background(int row) const {
    // The insert row (index recordCount) never gets a colour.
    if (colouring_ != Colouring::ByNewFlag || row >= table_.recordCount()) return {};
    // The cursor row takes this colour whatever its flag says.
    if (row == table_.recNo()) return QBrush(QColor(255, 255, 0));
    if (nwField_ < 0) return {};
    // Flag values other than 0 and 1 keep the grid's own background.
    const double flag = table_.rowAt(row)[size_t(nwField_)].num;
    if (flag == 0) return QBrush(QColor(169, 250, 250));
    if (flag == 1) return QBrush(QColor(255, 147, 147));
    return {};
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_.active()) return {};
    try {
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return cell(index.row(), index.column(), role);
            case Qt::BackgroundRole:
                return background(index.row());
            case Qt::ForegroundRole:
                // Black text is set only where a background colour is set; other cells keep the
                // view's text colour.
                if (background(index.row()).isValid()) return QBrush(Qt::black);
                return {};
            case Qt::TextAlignmentRole: {
                const int field = fieldIndexes_.value(index.column(), -1);
                if (field >= 0 && table_.def().fields[field].type != FieldType::String)
                    return int(Qt::AlignRight | Qt::AlignVCenter);
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
            default:
                return {};
        }
    } catch (const Error&) {
        // A row that went away between a change and the next refresh.
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) return columns_.value(section).title;
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // With no busy check set, editability depends on editable_ alone.
    if (editable_ && index.isValid() && !(busy_ && busy_())) f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!editable_ || role != Qt::EditRole || !index.isValid() || !table_.active()) return false;
    if (busy_ && busy_()) return false;
    const int field = fieldIndexes_.value(index.column(), -1);
    if (field < 0) return false;
    try {
        const bool insertRowEdited = inserting() && index.row() == table_.recordCount();
        if (!insertRowEdited) {
            // A pending edit or insert on another row is posted first; if the post is refused,
            // postPending cancels that row and this edit is refused too.
            if (table_.state() != Table::State::Browse && index.row() != table_.recNo()) {
                if (!postPending()) return false;
            }
            // Only in Browse does the cursor move and an edit start; a row already in Edit at this
            // index just gets the new value.
            if (table_.state() == Table::State::Browse) {
                if (index.row() >= table_.recordCount()) return false;
                table_.moveTo(index.row());
                table_.edit();
            }
        }
        table_.setValue(table_.def().fields[field].name, value);
    } catch (const Error& e) {
        if (errorSink_) errorSink_(e.text());
        return false;
    }
    // The whole row is signalled, not only the edited cell.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

bool TableModel::postPending() {
    if (!table_.active() || table_.state() == Table::State::Browse) return true;
    bool ok = true;
    try {
        table_.post();
    } catch (const Error& e) {
        ok = false;
        table_.cancel();
        if (errorSink_) errorSink_(e.text());
    }
    // The reset runs on success and on refusal alike, because the state change is not counted by
    // the revision.
    reset();
    return ok;
}

void TableModel::insertRow() {
    if (!table_.active()) return;
    if (!postPending()) return;
    try {
        table_.append();
        // A failing append or setFloat is reported; the reset still runs, so the grid shows
        // whatever state the table was left in.
        if (insertNumber_) table_.setFloat(columns::F_ID_KASE, insertNumber_());
    } catch (const Error& e) {
        if (errorSink_) errorSink_(e.text());
    }
    reset();
}

void TableModel::cancelPending() {
    if (!table_.active() || table_.state() == Table::State::Browse) return;
    table_.cancel();
    reset();
}

void TableModel::reset() {
    beginResetModel();
    // The revision is taken inside the reset, so a refresh right after it returns false.
    seenRevision_ = table_.revision();
    endResetModel();
}

bool TableModel::refresh() {
    if (table_.revision() == seenRevision_) return false;
    reset();
    return true;
}

QString TableModel::indexForColumn(int column) const {
    const int field = fieldIndexes_.value(column, -1);
    if (field < 0) return {};
    const QString& name = table_.def().fields[field].name;
    for (const IndexDef& ix : table_.def().indexes) {
        QStringList key = ix.fields;
        // A leading register number is skipped: an index on (F_ID_KASE, name) matches the name
        // column, and an index on F_ID_KASE alone matches no column.
        if (!key.isEmpty() && key.first() == columns::F_ID_KASE) key.removeFirst();
        if (!key.isEmpty() && key.first() == name) return ix.name;
    }
    return {};
}

int TableModel::sortedColumn() const {
    // A table without indexes has no sorted column.
    if (!table_.active() || table_.def().indexes.isEmpty()) return -1;
    QString order = table_.indexName();
    // A table without a default index still lists its rows by primary key.
    if (order.isEmpty()) order = table_.def().primaryIndex().name;
    // The first column whose index is the current order wins.
    for (int c = 0; c < columnCount(); ++c)
        if (indexForColumn(c) == order) return c;
    return -1;
}

void TableModel::cursorMoved(int from, int to) {
    if (colouring_ != Colouring::ByNewFlag) return;
    // A row of -1 or past the end is skipped, e.g. when the grid had no previous cursor row.
    for (int row : {from, to})
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

}  // namespace kovra

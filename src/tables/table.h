#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "tables/filter.h"
#include "tables/row.h"
#include "tables/table_def.h"

namespace kovra {

// An in-memory table with a cursor, as the code-list procedures use it.
//
// Rows live in memory; the table file is read on open() and written by
// save(), and by close() when the data changed since it was loaded or the
// file is missing. The view is what the filter lets through, ordered by the
// current index (the primary index when none is chosen); navigation, record
// count, locate and find-nearest all work on the view.
//
// Editing follows the usual cursor protocol:
//   t.append();                         // or t.edit() on the current row
//   t.setFloat(f_roba::F_SIFRA_ROBE, 12);
//   t.setString(f_roba::F_NAZIV_ROBE, name);  // cut to the column's size
//   t.post();                           // or t.cancel()
// Moving the cursor while editing posts first. A post that would give two
// rows the same primary key throws "Key violation." and stays in edit.
// New rows get the register number (setRegisterNumber) in F_ID_KASE.
//
// Errors (closed table, unknown field or index, bad value, key violation)
// throw kovra::Error with a clear English text. NaN and infinity are bad
// values: setting one throws, and so do post() and the loading of rows that
// hold one, so every row the table keeps can be written to its file.
class Table {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Table(const TableDef& def);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDef& def() const { return def_; }

    // --- file and lifecycle -------------------------------------------------
    void setFileName(const QString& path) { fileName_ = path; }
    const QString& fileName() const { return fileName_; }
    // Loads the rows from the file name when one is set (an empty table
    // otherwise) and puts the cursor on the first row. A file that cannot be
    // loaded throws; the table then stays closed and the file untouched.
    void open();
    // Opens with rows read beforehand (loadTableFile), as unchanged data.
    // Rows holding a number that is not finite throw; the table stays closed.
    void openWithRows(std::vector<Row> rows);
    // Posts a pending edit, writes the file when needed (see above), then
    // empties the memory. Throws when the write fails; the table stays open.
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Writes every row, of every register number, to `path` (the table file
    // format, or the XML form for a name ending in ".xml").
    void save(const QString& path);
    void save() { save(fileName_); }
    // True when rows changed since the last load or save of the table file.
    bool modified() const { return modified_; }
    // Counts every change of rows or of the view (post, delete, load, filter,
    // order, close), so a grid showing the table knows when to read it again.
    quint64 revision() const { return revision_; }

    // --- change log -----------------------------------------------------------
    // The table keeps no undo beyond cancelling the row in edit: the change
    // log only counts posted changes until a batch is merged.
    void setLogChanges(bool on) { logChanges_ = on; }
    bool logChanges() const { return logChanges_; }
    int changeCount() const { return changeCount_; }
    void mergeChangeLog() { changeCount_ = 0; }

    // --- view ---------------------------------------------------------------
    // Throws on a bad expression and keeps the previous filter.
    void setFilter(const QString& expression);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // "" selects the default order; an unknown name throws.
    void setIndexName(const QString& indexName);
    // How text cells compare in the view's order and in findNearest: a
    // local collation puts "Čokolada" among the C words. Unset, text compares
    // by code point. The stored files and key checks never depend on it.
    using TextOrder = std::function<int(const QString& a, const QString& b)>;
    void setTextOrder(TextOrder order);
    QString indexName() const;
    // F_ID_KASE of every appended row; none leaves it 0.
    void setRegisterNumber(std::optional<double> number) { registerNumber_ = number; }
    std::optional<double> registerNumber() const { return registerNumber_; }

    // --- cursor ---------------------------------------------------------------
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const;        // position in the view, 0-based; -1 when empty
    void moveTo(int position);

    // Moves to the first row of the view whose `fields` hold `values` (text
    // compared exactly); false leaves the cursor where it was.
    bool locate(const QStringList& fields, const QVariantList& values);
    bool locate(const QString& fieldList, const QVariantList& values) {
        return locate(fieldList.split(u';'), values);
    }
    // Moves to the first row at or after `values` on the current index (as
    // many leading index fields as values are given); past the end the cursor
    // stands on the last row with eof() true. A value that does not convert
    // to its column's type (typed text on a number index) throws.
    void findNearest(const QVariantList& values);

    // --- fields of the current row (the edit buffer while editing) -----------
    double asFloat(const QString& field) const;
    int asInteger(const QString& field) const;
    QString asString(const QString& field) const;
    QVariant value(const QString& field) const;
    void setFloat(const QString& field, double v);
    void setInteger(const QString& field, int v);
    void setString(const QString& field, const QString& v);
    void setValue(const QString& field, const QVariant& v);  // converted to the column type

    // A row of the view by position, for grids and exports.
    const Row& rowAt(int position) const;
    int fieldIndex(const QString& field) const;  // throws for an unknown field

    // --- editing ----------------------------------------------------------------
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();  // the current row; the cursor moves to the next one

    // Every row of every register number, in primary-key order.
    std::vector<const Row*> allRows() const;
    // Replaces all rows (used by loading); the table must be open.
    void replaceRows(std::vector<Row> rows);

private:
    void requireActive() const;
    void requireRow() const;
    void requireEditing() const;
    void checkBrowse();
    const Row& currentRow() const;
    Row& buffer();
    int compare(int a, int b) const;
    int compareRows(const Row& a, int idA, const Row& b, int idB) const;
    bool visible(const Row& r) const;
    QByteArray primaryKey(const Row& r) const;
    int positionOf(int rowId) const;
    void rebuildView(std::optional<int> keepRowId);
    void resetOrder();
    void compactIfSparse();
    void markChanged();
    Cell converted(int field, const QVariant& v) const;

    const TableDef& def_;
    QHash<QString, int> fieldByName_;  // upper-case name -> column
    std::vector<int> primaryFields_;
    std::vector<int> orderFields_;      // current index, then the primary key
    std::vector<bool> orderNumeric_;
    TextOrder textOrder_;
    const IndexDef* index_ = nullptr;   // chosen index; nullptr = default order

    std::vector<Row> rows_;
    std::vector<char> live_;
    int liveCount_ = 0;
    QHash<QByteArray, int> byPrimaryKey_;  // live rows only
    std::vector<int> view_;                // row ids, in order

    State state_ = State::Inactive;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    Row editBuffer_;
    int editRow_ = -1;

    QString fileName_;
    QString filterText_;
    Filter filterExpr_;
    bool filtered_ = false;
    std::optional<double> registerNumber_;
    bool modified_ = false;
    bool logChanges_ = false;
    int changeCount_ = 0;
    quint64 revision_ = 0;
};

}  // namespace kovra

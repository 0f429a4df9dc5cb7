#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>

namespace kovra {

class Table;

// One column of a code-list grid: the table field and its title.
struct GridColumn {
    QString field;
    QString title;
};

// A code-list table as a grid model. It reads the table's view (filter and
// order as the procedures left them) and follows the table's changes through
// its revision counter. A row being edited or inserted shows the edit buffer;
// a row being inserted is shown after the last one.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Colouring {
        Plain,      // every cell on the grid's own background
        ByNewFlag,  // the article grid: cursor row yellow, F_NW 0 / 1 coloured
    };

    TableModel(Table& table, QList<GridColumn> columns, bool editable, QObject* parent = nullptr);

    Table& table() const { return table_; }
    void setColouring(Colouring colouring) { colouring_ = colouring; }
    // While true (a procedure works on the table) typing into the grid is refused.
    void setBusyCheck(std::function<bool()> busy) { busy_ = std::move(busy); }
    // The register number a row inserted in the grid gets (the view's, so
    // that the row stays in the filtered view once posted).
    void setInsertRegisterNumber(std::function<int()> number) { insertNumber_ = std::move(number); }
    // Where the model shows key violations and other refused edits.
    void setErrorSink(std::function<void(const QString&)> sink) { errorSink_ = std::move(sink); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Reads the table again when it changed since the last look. True when
    // the model was reset.
    bool refresh();
    // Forces a reset (state changes the revision does not count).
    void reset();

    // Posts the row in edit or insert; a refusal is shown and the row
    // cancelled. False when it was refused.
    bool postPending();
    // Starts a new row (the customer and leveling navigators).
    void insertRow();
    // Cancels the row in edit or insert.
    void cancelPending();
    // Row colours follow the cursor: the grid tells which row it left.
    void cursorMoved(int from, int to);

    // The table's index that orders by a column: the one whose first field
    // after the register number is the column's field; "" when none does.
    QString indexForColumn(int column) const;
    // The column whose index orders the view now; -1 for none.
    int sortedColumn() const;

    static QString displayText(double value);

private:
    bool inserting() const;
    QVariant cell(int row, int column, int role) const;
    QVariant background(int row) const;

    Table& table_;
    QList<GridColumn> columns_;
    QList<int> fieldIndexes_;
    int nwField_ = -1;  // F_NW, looked up once: the colours ask for it per cell
    bool editable_;
    Colouring colouring_ = Colouring::Plain;
    quint64 seenRevision_ = ~quint64(0);
    std::function<void(const QString&)> errorSink_;
    std::function<bool()> busy_;
    std::function<int()> insertNumber_;
};

}  // namespace kovra

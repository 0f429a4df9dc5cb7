#pragma once
#include <QTableView>
#include <QWidget>
#include <functional>

class QToolButton;

namespace kovra {

class TableModel;

// A grid over one code-list table that keeps the grid's current row and the
// table's cursor together: a row the user picks becomes the table's current
// row (procedures such as "Prepravi" read it), and after a procedure moved
// the cursor the grid shows that row. A row edited in the grid is posted
// when the user leaves it.
class CodeListGrid : public QTableView {
    Q_OBJECT
public:
    explicit CodeListGrid(QWidget* parent = nullptr);

    void bind(TableModel* model);
    TableModel* tableModel() const { return model_; }
    bool bound() const { return model_ != nullptr; }

    // Reads the table again when it changed, then follows its cursor.
    void refresh();
    // Shows the table's current row without moving the table.
    void syncToTable();
    // The header's arrow on the column whose index orders the view, none
    // when no column's does.
    void showSortColumn();

    // While true (a procedure runs) the grid does not move the table.
    std::function<bool()> busy;
    // Ctrl+Delete removes the current row; with this set it is asked first.
    std::function<bool()> confirmDelete;
    bool deleteAllowed = false;

    // The column that takes the width the others leave (the name), never
    // narrower than the width it was given; -1: none.
    void setSpareColumn(int column);
    void fitSpareColumn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveTableTo(int row);

    TableModel* model_ = nullptr;
    bool syncing_ = false;
    int shownRow_ = -1;
    int spareColumn_ = -1;
    int spareMinimum_ = 0;
};

// The navigator under a grid: the buttons its table offers.
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 1,
        Prior = 2,
        Next = 4,
        Last = 8,
        Insert = 16,
        Delete = 32,
        Edit = 64,
        Post = 128,
        Cancel = 256,
        Refresh = 512
    };
    static constexpr int kBrowse = First | Prior | Next | Last | Refresh;
    static constexpr int kAll =
        First | Prior | Next | Last | Insert | Delete | Edit | Post | Cancel | Refresh;

    GridNavigator(CodeListGrid& grid, int buttons, QWidget* parent = nullptr);

    // Asked before a row is deleted.
    std::function<bool()> confirmDelete;

private:
    void act(Button b);
    CodeListGrid& grid_;
};

}  // namespace kovra

/*
 * A QTableView over a TableModel whose current row follows the Table cursor, plus a navigator
 * button bar that acts on the same table. The cursor travels in both directions. syncToTable moves
 * the view to the table's record, counting the insert row as one past the last. A row the user
 * picks reaches the table later, through moveTableTo. syncing_ stops one direction from feeding
 * back into the other. Pending inserts and edits are posted before the cursor moves. busy,
 * confirmDelete and deleteAllowed are hooks set by the caller that block movement or deletion.
 * fitSpareColumn widens one chosen column to fill the viewport.
 */
#include "gui/code_list_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include "gui/table_model.h"
#include "shell/errors.h"
#include "tables/table.h"

namespace kovra {

CodeListGrid::CodeListGrid(QWidget* parent) : QTableView(parent) {
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // A title click orders the grid by that column's index (the window
    // decides which); the view never sorts by itself.
    horizontalHeader()->setSectionsClickable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    // Editing starts on a double click, on the edit key, or on any typed key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

// Binding the same model again does nothing; a new model gets its sort indicator and is moved to
// the table's cursor.
void CodeListGrid::bind(TableModel* model) {
    if (model_ == model) return;
    model_ = model;
    setModel(model);
    showSortColumn();
    syncToTable();
}

void CodeListGrid::refresh() {
    if (!model_) return;
    // The sort indicator is redrawn only when the model's refresh returns true; the cursor is
    // synced either way.
    if (model_->refresh()) showSortColumn();
    syncToTable();
}

void CodeListGrid::showSortColumn() {
    QHeaderView* h = horizontalHeader();
    const int column = model_ ? model_->sortedColumn() : -1;
    h->setSortIndicatorShown(column >= 0);
    // The indicator is always shown as ascending, since the grid is ordered by the table's index.
    if (column >= 0) h->setSortIndicator(column, Qt::AscendingOrder);
}

void CodeListGrid::syncToTable() {
    if (!model_) return;
    const Table& t = model_->table();
    // An inactive table gives -1, and nothing is selected. While a record is being inserted, the
    // row is recordCount, one past the last record.
    int row = t.active() ? t.recNo() : -1;
    if (t.active() && t.state() == Table::State::Insert) row = t.recordCount();
    // The row is clamped to the model's rows; with 5 model rows, row 5 becomes 4.
    if (row >= model_->rowCount()) row = model_->rowCount() - 1;
    // The old row is kept so cursorMoved can be told both the old and the new row.
    const int previous = shownRow_;
    shownRow_ = row;
    if (row < 0) return;
    const QModelIndex now = currentIndex();
    // If the view already stands on the row, only the model is told; the view is not moved.
    if (now.isValid() && now.row() == row) {
        model_->cursorMoved(previous, row);
        return;
    }
    // syncing_ makes currentChanged ignore the index change made here; without it, that change
    // would schedule a move of the table back to the same row.
    syncing_ = true;
    setCurrentIndex(model_->index(row, now.isValid() ? now.column() : 0));
    scrollTo(currentIndex());
    syncing_ = false;
    model_->cursorMoved(previous, row);
}

void CodeListGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || !model_ || !current.isValid()) return;
    // A move to another column in the same row leaves the table where it is.
    if (previous.isValid() && previous.row() == current.row()) return;
    if (busy && busy()) return;
    const int row = current.row();
    // Posting can reorder the rows and reset the model: not from inside the
    // view's own selection change.
    QTimer::singleShot(0, this, [this, row] { moveTableTo(row); });
}

void CodeListGrid::moveTableTo(int row) {
    if (!model_ || (busy && busy())) return;
    Table& t = model_->table();
    if (!t.active()) return;
    // Clicking the insert row while a record is being inserted keeps that new record open.
    const bool onInsertRow = t.state() == Table::State::Insert && row == t.recordCount();
    if (onInsertRow) return;
    const int before = t.recNo();
    if (t.state() != Table::State::Browse) {
        // Staying on the row being edited keeps the edit open; any other pending change is posted
        // before the move.
        if (t.state() == Table::State::Edit && row == t.recNo()) return;
        model_->postPending();
    }
    try {
        // A row outside the table's records leaves the cursor where it is.
        if (row >= 0 && row < t.recordCount()) t.moveTo(row);
    } catch (const Error&) {
        // The rows changed under the grid; the sync below shows the cursor.
    }
    model_->cursorMoved(before, t.recNo());
    syncToTable();
}

void CodeListGrid::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Delete deletes only when deleteAllowed is set and confirmDelete, if one is set, returns
    // true. An error from deleteRecord is swallowed, and the model is reset and the view resynced
    // either way.
    if (model_ && deleteAllowed && event->key() == Qt::Key_Delete &&
        event->modifiers() == Qt::ControlModifier) {
        if (busy && busy()) return;
        Table& t = model_->table();
        if (t.active() && !t.isEmpty() && (!confirmDelete || confirmDelete())) {
            try {
                t.deleteRecord();
            } catch (const Error&) {
            }
            model_->reset();
            syncToTable();
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

GridNavigator::GridNavigator(CodeListGrid& grid, int buttons, QWidget* parent)
    : QWidget(parent), grid_(grid) {
    // The navigator's object name is the grid's name plus "Navigator".
    setObjectName(grid.objectName() + QStringLiteral("Navigator"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    struct Def {
        Button b;
        const char* name;
        QString symbol;
        const char* hint;
    };
    const Def defs[] = {
        {First, "First", QStringLiteral("|◀"), "First record"},
        {Prior, "Prior", QStringLiteral("◀"), "Prior record"},
        {Next, "Next", QStringLiteral("▶"), "Next record"},
        {Last, "Last", QStringLiteral("▶|"), "Last record"},
        {Insert, "Insert", QStringLiteral("+"), "Insert record"},
        {Delete, "Delete", QStringLiteral("−"), "Delete record"},
        {Edit, "Edit", QStringLiteral("▲"), "Edit record"},
        {Post, "Post", QStringLiteral("✓"), "Post edit"},
        {Cancel, "Cancel", QStringLiteral("✗"), "Cancel edit"},
        {Refresh, "Refresh", QStringLiteral("↻"), "Refresh data"},
    };
    for (const Def& d : defs) {
        // buttons is tested as a bit mask of Button values; only the buttons whose bit is set are
        // built, in the fixed order of defs.
        if (!(buttons & d.b)) continue;
        auto* tb = new QToolButton(this);
        tb->setObjectName(QString::fromLatin1(d.name));
        tb->setText(d.symbol);
        tb->setToolTip(QString::fromLatin1(d.hint));
        tb->setFixedSize(26, 22);
        const Button b = d.b;
        connect(tb, &QToolButton::clicked, this, [this, b] { act(b); });
        row->addWidget(tb);
    }
    row->addStretch(1);
}

void GridNavigator::act(Button b) {
    TableModel* model = grid_.tableModel();
    if (!model || (grid_.busy && grid_.busy())) return;
    Table& t = model->table();
    if (!t.active()) return;
    try {
        switch (b) {
            case First:
                // The four move buttons move only when postPending returns true, so a post that
                // fails leaves the cursor on the record being edited.
                if (model->postPending()) t.first();
                break;
            case Prior:
                if (model->postPending()) t.prior();
                break;
            case Next:
                if (model->postPending()) t.next();
                break;
            case Last:
                if (model->postPending()) t.last();
                break;
            case Insert:
                model->insertRow();
                break;
            case Delete:
                if (!t.isEmpty() && (!confirmDelete || confirmDelete())) {
                    t.deleteRecord();
                    model->reset();
                }
                break;
            case Edit:
                if (!t.isEmpty()) {
                    t.edit();
                    model->reset();
                }
                break;
            case Post:
                model->postPending();
                break;
            case Cancel:
                model->cancelPending();
                break;
            case Refresh:
                if (model->postPending()) model->reset();
                break;
        }
    } catch (const Error&) {
        // After any Error the model is reset, so the grid shows the table as it now stands.
        model->reset();
    }
    grid_.syncToTable();
    // Focus goes back to the grid, so keys go to it after a button click.
    grid_.setFocus();
}

void CodeListGrid::setSpareColumn(int column) {
    spareColumn_ = column;
    // spareMinimum_ is the column's width at the moment of this call, and the column is never made
    // narrower than that.
    spareMinimum_ = column >= 0 ? horizontalHeader()->sectionSize(column) : 0;
    fitSpareColumn();
}

void CodeListGrid::fitSpareColumn() {
    if (spareColumn_ < 0 || !model() || spareColumn_ >= model()->columnCount()) return;
    QHeaderView* h = horizontalHeader();
    int others = 0;
    for (int c = 0; c < h->count(); ++c)
        if (c != spareColumn_ && !h->isSectionHidden(c)) others += h->sectionSize(c);
    // The spare column gets the viewport width left over by the other visible columns, but no less
    // than its minimum. With a 600-pixel viewport and 450 pixels of other columns it gets 150;
    // with 560 pixels of others and a minimum of 80 it stays at 80, and the view scrolls sideways.
    h->resizeSection(spareColumn_, qMax(spareMinimum_, viewport()->width() - others));
}

void CodeListGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The spare column is fitted again after every resize of the view.
    fitSpareColumn();
}

}  // namespace kovra

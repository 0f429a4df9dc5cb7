#pragma once
#include <QObject>
#include <functional>

class QLineEdit;
class QToolButton;
class QHBoxLayout;
class QWidget;

namespace kovra {

struct App;

// The articles page's search row: the bar-code box EditS (" po Barcode (F4)"),
// the number box EditSearch ("Pretrazivanje po ID (F7)") and the "..." button
// that clears the search; and the article view's sorting by column.
class ArticleSearch : public QObject {
    Q_OBJECT
public:
    ArticleSearch(App& app, QWidget* page, QHBoxLayout* row);

    QLineEdit* barCodeBox() const { return editS_; }
    QLineEdit* numberBox() const { return editSearch_; }
    QToolButton* clearButton() const { return clear_; }

    // F9 and "...": filter off, both boxes emptied, order by PK_F_ROBA.
    void clearSearch();
    // Ctrl+F1..F6: the index of grid column 0..5; nothing while the database
    // is closed.
    void sortByColumn(int column);
    // The index names of the six article columns.
    static QString indexForColumn(int column);

    // Called after the view changed (the grid shows it).
    std::function<void()> viewChanged;
    // While true (a procedure runs) the boxes leave the table alone.
    std::function<bool()> busy;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void barCodeChanged(const QString& text);
    void numberChanged(const QString& text);
    bool tableReady() const;

    App& app_;
    QLineEdit* editS_ = nullptr;
    QLineEdit* editSearch_ = nullptr;
    QToolButton* clear_ = nullptr;
};

}  // namespace kovra

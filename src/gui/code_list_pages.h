#pragma once
#include <QList>
#include <QString>

#include "gui/table_model.h"
#include "tables/tables.h"

class QGridLayout;
class QVBoxLayout;
class QWidget;

namespace kovra {

class CodeListGrid;
class GridNavigator;

// One tab of the code lists: page and caption, its table, the grid's columns,
// whether the grid edits, and the navigator's buttons.
struct CodeListTab {
    QString page;     // component name of the page
    QString caption;  // tab caption, also the first part of its buttons' registry paths
    Table Tables::*table;
    QList<GridColumn> columns;
    bool editable;
    int navigator;  // GridNavigator buttons
    QString grid;   // component name of the grid
};

// The seven tabs in their order.
const QList<CodeListTab>& codeListTabs();
inline constexpr int kOperatorsPage = 2;
inline constexpr int kArticlesPage = 5;

// What building a tab page gives: the grid with its navigator on the left,
// the tab's buttons on the right. The articles page puts its search row
// into `top`.
struct CodeListPage {
    QWidget* page = nullptr;
    QVBoxLayout* top = nullptr;
    CodeListGrid* grid = nullptr;
    GridNavigator* navigator = nullptr;
    QGridLayout* buttons = nullptr;
    int buttonCount = 0;
};

CodeListPage buildCodeListPage(const CodeListTab& tab, QWidget* parent);

// Adds a button to a page's button panel, two to a row.
void addPageButton(CodeListPage& page, QWidget* button);

}  // namespace kovra

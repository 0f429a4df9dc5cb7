#pragma once
// The save that ends a code-list button: the tab's table written to its
// file while the database is open.
namespace kovra {

struct App;
class Table;

// Saves `table` when the database is open (saveWhenOpen). A failed write
// shows the table file's text and gives false; the rows stay in memory.
bool saveTabTable(App& app, Table& table);

}  // namespace kovra

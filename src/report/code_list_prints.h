#pragma once
// The "Stampanje" buttons of the articles tab and the customers tab.
#include "report/printed_list.h"
#include "shell/registry.h"

namespace kovra {

struct App;

// The lists as they would print: while the database is open, the five
// header lines of f_objekat above and the rows of the tab's view in its
// current order; with it closed, the title and column heads alone.
PrintedList articleList(const App& app);
PrintedList customerList(const App& app);

// Builds the list and hands it to the Ui to show for printing.
Outcome PrintArticleList(App& app);
Outcome PrintCustomerList(App& app);

}  // namespace kovra

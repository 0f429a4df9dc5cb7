#pragma once
// What the buttons of the code-list tabs share: which family is selected,
// whether the tables may be used, and the range questions of the reads and
// writes.
#include <QString>
#include <optional>

namespace kovra {

struct App;
class Table;

// The FAV family is selected (DeviceType 2); otherwise the VNT family.
bool favSelected(const App& app);

// The database-open flag: while clear, reads still send their requests and
// show the results, but nothing is stored or saved.
bool tablesOpen(const App& app);

// Writes `table` to its file while the database is open. A failed write
// raises with the table file's text; the rows stay in memory.
void saveWhenOpen(App& app, Table& table);
// The same, for a button that ends with the save: a failed write shows the
// table file's text and gives false.
bool saveTabTable(App& app, Table& table);

// A range of code numbers as the transfer buttons ask it.
struct CodeRange {
    int from = 1;
    int to = 1;
    int count() const { return to - from + 1; }
};

// The questions of one range read or write.
struct RangeQuestion {
    QString caption;      // "Ucitavanje iz kase", "Upis u kasu"
    QString fromPrompt;   // empty: only *to* is asked and *from* is 1
    QString toPrompt;
    QString fromDefault;  // "1"
    QString toDefault;    // "100", "1000"
};

// How a range question ended: a range, or why there is none.
struct RangeAnswer {
    std::optional<CodeRange> range;
    bool cancelled = false;  // the user cancelled a question; else a bad entry was shown
};

// Asks *from* (unless the question has no prompt for it) and *to*. A text
// that is no whole number shows "Pogresan unos sifre  - pokusaj ponovo" and
// gives no range. Bounds below 1 become 1, and a *to* below *from* becomes
// *from*.
RangeAnswer askCodeRange(App& app, const RangeQuestion& question);

}  // namespace kovra

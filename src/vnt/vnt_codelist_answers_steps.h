#pragma once
// What the code-list answer parsers share beyond the first steps of every VNT
// answer (vnt_answer_common.h): fixed figure fields, numbers that read as 0
// when they are none, and the table writes. Private to the code-list answers.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace kovra {

struct App;
class Table;

namespace codelist {

// Number fields that read as `fallback` when they are no number.
double realOr(const QByteArray& field, double fallback);
int wholeOr(const QByteArray& field, int fallback);

// A run of decimal figures read as a number (weighted 1000, 100, 10, 1 for
// four); nullopt when the text is empty or holds anything but figures.
std::optional<int> figures(const QByteArray& text);

// True while the data module is there and its database-open flag is set.
bool databaseOpen(const App& app);

// The row of `table` with the key (register number, entry number): edited
// when it is there, appended otherwise, given both key columns, then the
// columns `fill` sets, then posted. A failed post cancels the row so the
// table is left as it was, and the error goes on. A table that is not open is
// opened first.
void storeRow(Table& table, int registerNumber, const QString& numberField, double number,
              const std::function<void(Table&)>& fill);

}  // namespace codelist
}  // namespace kovra

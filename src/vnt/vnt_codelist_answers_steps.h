#pragma once
// What the code-list answer parsers share beyond the first steps of every VNT
// answer (vnt_answer_common.h): fixed figure fields, numbers that read as 0
// when they are none. Private to the code-list answers; their table writes
// go through tables/store_row.h.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kovra {

struct App;

namespace codelist {

// Number fields that read as `fallback` when they are no number.
double realOr(const QByteArray& field, double fallback);
int wholeOr(const QByteArray& field, int fallback);

// A run of decimal figures read as a number (weighted 1000, 100, 10, 1 for
// four); nullopt when the text is empty or holds anything but figures.
std::optional<int> figures(const QByteArray& text);

// True while the data module is there and its database-open flag is set.
bool databaseOpen(const App& app);

}  // namespace codelist
}  // namespace kovra

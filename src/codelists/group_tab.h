#pragma once
// The buttons of the tab "Grupe - Odjeljenja": departments between the
// device and f_grupe_roba, and how a group row becomes a department write
// in each family.
#include <QString>
#include <optional>

#include "shell/registry.h"

namespace kovra {

struct App;

// "Ocitaj kasu": every department of the device into f_grupe_roba.
Outcome GroupsOcitajKasu(App& app);
// "Upisi u kasu": the rows of the view written as departments (FAV: the
// first eight).
Outcome GroupsUpisiUKasu(App& app);
// "Prepravi": the department dialog for the current row, written and read
// back.
Outcome GroupsPrepravi(App& app);

// A FAV department write from a group row: index group - 1, the tax index
// the row's first character names, the name from its third character on
// (empty: the department is cleared).
struct FavDepartmentWrite {
    int index = 0;
    int taxIndex = 0;
    QString name;
};
FavDepartmentWrite favDepartmentWrite(int group, const QString& rowName, int fontCharset);

// A VNT department write from a group row: "L-name" gives tax letter L and
// the name; any other row is the whole name with `lastTaxLetter`. No write
// for a name that is empty or 18 characters or longer.
struct VntDepartmentWrite {
    QString taxLetter;
    QString name;
};
std::optional<VntDepartmentWrite> vntDepartmentWrite(const QString& rowName, const QString& lastTaxLetter);

inline constexpr int kFavTabDepartments = 8;
inline constexpr int kVntTabDepartments = 50;

}  // namespace kovra

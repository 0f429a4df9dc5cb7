#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "tables/table.h"

namespace kovra {

class ActivityLog;
class Settings;
class Ui;

// The data module: owner of the seven code-list tables, their register
// numbers and the database-open flag. Reachable from procedures as App::db.
//
// Each table is worked through its view: the filter "F_ID_KASE='<n>'" with the
// register number of its settings key (FID_...), and new rows are stamped
// with that number. Procedures that set another filter (the unwritten
// articles, the bar-code search, a leveling batch) put the register filter
// back with restoreViewFilter().
//
// At shutdown the owner calls closeAll(), which writes every changed table
// and throws when a file cannot be written, so the error can be shown. The
// destructor closes whatever is still open as well, so that no change is
// lost when an owner forgets; errors there cannot be shown and are dropped.
class Tables {
public:
    // Reads the seven register numbers once (a value that is no whole number
    // counts as 1; the settings check at start-up reports it). With a log,
    // installs the log's header hook: the five header lines of the current
    // f_objekat row while the database is open.
    explicit Tables(const Settings& settings, ActivityLog* log = nullptr);
    ~Tables();
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    Table f_objekat{objekatDef()};
    Table f_operateri{operateriDef()};
    Table f_por_stope{porStopeDef()};
    Table f_grupe_roba{grupeRobaDef()};
    Table f_roba{robaDef()};
    Table f_kupci{kupciDef()};
    Table f_nivelacija{nivelacijaDef()};

    // Register numbers.
    int FID_OBJEKTA = 1;
    int FID_POR_STOPA = 1;
    int FID_OPERATERA = 1;
    int FID_ROBA = 1;        // also the view of f_nivelacija and every article lookup
    int FID_GRUPA_ROBA = 1;
    int FID_KUPACA = 1;
    int FID_RACUNA = 1;      // F_ID_KASE of leveling rows imported from a workbook

    // The database-open flag: while clear, table procedures do nothing.
    bool databaseOpen = false;

    // Opens the seven tables from `folder` (the program folder): file names,
    // existence in the fixed order (the first missing one is named and nothing
    // opens), load, open, register-number filters and change logging. Shows
    // the program's messages on `ui`; sets databaseOpen and returns it.
    bool OtvoriBazuPodataka(const QString& folder, Ui& ui);

    // Closes every open table, writing those that changed or whose file is
    // missing. Every table is tried; the first error is thrown afterwards.
    void closeAll();
    // Closes and opens one table again: its file is written when changed and
    // read back, and its view keeps filter and index.
    void reopen(Table& table);

    // The register number of a table's view, its filter text, and putting it
    // back in force.
    int registerNumberOf(const Table& table) const;
    static QString registerFilter(int number);  // "F_ID_KASE='<n>'"
    void restoreViewFilter(Table& table);

    // The seven in load order: objekat, por_stope, grupe_roba, operateri,
    // kupci, roba, nivelacija.
    QList<Table*> all();

private:
    ActivityLog* log_;
};

// Creates the seven table files, empty, in `folder`; files already there are
// left alone. Returns the names created. Throws on a write error.
QStringList createEmptyTableFiles(const QString& folder);

}  // namespace kovra

/*
 * Holds the seven code-list tables, the register numbers read from settings, and whether the
 * database is open. OtvoriBazuPodataka opens in stages: it points each table at its file in the
 * folder, checks that every file exists and loads all of them. Only then does it open the tables
 * with the loaded rows and set change logging and register filters, and databaseOpen turns true
 * only at the end. closeAll tries every table, keeps the first error and rethrows it afterwards.
 * The constructor gives the activity log a callback that reads the header fields from f_objekat,
 * and the destructor removes it before closing.
 */
#include "tables/tables.h"

#include <QDir>
#include <QFile>

#include "shell/activity_log.h"
#include "shell/errors.h"
#include "shell/settings.h"
#include "shell/ui.h"
#include "tables/table_file.h"

namespace kovra {

namespace {

int registerSetting(const Settings& settings, const char* key) {
    bool ok = false;
    // A missing or unreadable setting gives 1: " 7 " reads 7, "x" reads 1.
    const int n = settings.SettingRead(QString::fromLatin1(key), QStringLiteral("1")).trimmed().toInt(&ok);
    return ok ? n : 1;
}

}  // namespace

Tables::Tables(const Settings& settings, ActivityLog* log) : log_(log) {
    FID_OBJEKTA = registerSetting(settings, "FID_OBJEKTA");
    FID_POR_STOPA = registerSetting(settings, "FID_POR_STOPA");
    FID_OPERATERA = registerSetting(settings, "FID_OPERATERA");
    FID_ROBA = registerSetting(settings, "FID_ROBA");
    FID_GRUPA_ROBA = registerSetting(settings, "FID_GRUPA_ROBA");
    FID_KUPACA = registerSetting(settings, "FID_KUPACA");
    FID_RACUNA = registerSetting(settings, "FID_RACUNA");
    if (log_) {
        // Captures this; the destructor clears it, so the log never calls into a destroyed Tables.
        log_->headerFields = [this]() -> std::optional<QStringList> {
            if (!databaseOpen || !f_objekat.active()) return std::nullopt;
            // The header's order; a table without a record gives empty lines.
            QStringList fields;
            for (const QString& f : {f_objekat::F_NAZIV_OBJEKTA, f_objekat::F_NAZIV_FIRME, f_objekat::F_ADRESA_FIRME,
                                     f_objekat::F_TEL_BROJ, f_objekat::F_STAT_BROJ})
                fields << (f_objekat.isEmpty() ? QString() : f_objekat.asString(f));
            return fields;
        };
    }
}

Tables::~Tables() {
    if (log_) log_->headerFields = nullptr;
    // Close errors are swallowed, since none may leave the destructor.
    try {
        closeAll();
    } catch (const Error&) {
    }
}

QList<Table*> Tables::all() {
    // This order is used for loading, opening and closing.
    return {&f_objekat, &f_por_stope, &f_grupe_roba, &f_operateri, &f_kupci, &f_roba, &f_nivelacija};
}

int Tables::registerNumberOf(const Table& table) const {
    if (&table == &f_objekat) return FID_OBJEKTA;
    if (&table == &f_por_stope) return FID_POR_STOPA;
    if (&table == &f_operateri) return FID_OPERATERA;
    if (&table == &f_grupe_roba) return FID_GRUPA_ROBA;
    if (&table == &f_kupci) return FID_KUPACA;
    // Any other table, f_roba and f_nivelacija included, falls back to FID_ROBA.
    return FID_ROBA;  // f_roba and f_nivelacija
}

QString Tables::registerFilter(int number) {
    // Number 3 gives the column name followed by ='3'.
    return columns::F_ID_KASE + QStringLiteral("='%1'").arg(number);
}

void Tables::restoreViewFilter(Table& table) {
    const int n = registerNumberOf(table);
    table.setFilter(registerFilter(n));
    table.setFiltered(true);
    table.setRegisterNumber(n);
}

bool Tables::OtvoriBazuPodataka(const QString& folder, Ui& ui) {
    // Stays false on every early return.
    databaseOpen = false;
    const QList<Table*> tables = all();

    // 1-2: the table folder and the file names.
    try {
        const QString tableFolder = QDir(folder).absolutePath() + u'/';
        for (Table* t : tables) {
            // An open table refuses a new name, and nothing has been loaded yet.
            if (t->active())
                throw Error(QStringLiteral("%1: Cannot change the file name of an open table").arg(t->def().name));
            t->setFileName(tableFolder + t->def().fileName);
        }
    } catch (const Error& e) {
        ui.message(QStringLiteral("GRESKA! NE MOGU PROMIJENITI PUTANJU ZA  TABELU\r\n") + e.text());
        return false;
    }

    // 3: existence, in this order; the first missing file is named.
    for (Table* t : {&f_objekat, &f_kupci, &f_operateri, &f_roba, &f_grupe_roba, &f_por_stope, &f_nivelacija}) {
        if (!QFile::exists(t->fileName())) {
            ui.message(QStringLiteral("Ne mogu otvoriti tabelu ") + t->def().fileName + u' ');
            return false;
        }
    }

    // 4: load every file before any table opens, so a bad file leaves all closed.
    std::vector<std::vector<Row>> loaded;
    try {
        for (Table* t : tables) loaded.push_back(loadTableFile(t->def(), t->fileName()));
    } catch (const Error& e) {
        ui.message(QStringLiteral("GRESKA! NE MOGU UCITATI  TABELU\r\n") + e.text());
        return false;
    }

    // 5: open.
    try {
        // loaded[i] belongs to tables[i], since both were filled in the same order.
        for (int i = 0; i < tables.size(); ++i) tables[i]->openWithRows(std::move(loaded[size_t(i)]));
    } catch (const Error& e) {
        // Nothing changed yet, so closing writes nothing.
        for (Table* t : tables) t->close();
        ui.message(QStringLiteral("GRESKA! NE MOGU OTVORITI  TABELU\r\n") + e.text());
        return false;
    }

    // 6: register-number views and change logging; an error here leaves the
    // database open, the view concerned unfiltered.
    try {
        // An error in this stage still counts as an open database.
        for (Table* t : tables) t->setLogChanges(true);
        for (Table* t : tables) restoreViewFilter(*t);
    } catch (const Error& e) {
        ui.message(QStringLiteral("Greska u postavljanju filtera !\r\n") + e.text());
    }
    databaseOpen = true;
    return true;
}

void Tables::closeAll() {
    std::optional<Error> first;
    for (Table* t : all()) {
        try {
            t->close();
        } catch (const Error& e) {
            // Only the first error is kept; later tables are still closed.
            if (!first) first = e;
        }
    }
    // False even when a close failed.
    databaseOpen = false;
    if (first) throw *first;
}

void Tables::reopen(Table& table) {
    table.close();
    table.open();
}

QStringList createEmptyTableFiles(const QString& folder) {
    QStringList created;
    for (const TableDef* def : codeListDefs()) {
        const QString path = QDir(folder).filePath(def->fileName);
        // Existing files are never overwritten; each missing one gets zero rows, in the form its
        // name chooses, and only created names are returned.
        if (QFile::exists(path)) continue;
        saveTableFile(*def, {}, path);
        created << def->fileName;
    }
    return created;
}

}  // namespace kovra

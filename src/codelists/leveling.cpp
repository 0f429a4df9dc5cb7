#include "codelists/leveling.h"

#include <QVariantList>
#include <cmath>
#include <vector>

#include "codelists/tab_support.h"
#include "fav/fav_codelist_procedures.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/entry_checks.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/tables.h"
#include "vnt/vnt_codelist_procedures.h"

namespace kovra {
namespace {

namespace n = f_nivelacija;

// "Prekid upisa" is live for the run and off again however it ends.
struct StopButtonOn {
    Ui& ui;
    explicit StopButtonOn(Ui& u) : ui(u) { ui.stopButton(true); }
    ~StopButtonOn() { ui.stopButton(false); }
};

// A line is found by its key again before each use: while the window
// works between two writes the user may have moved or changed the grid.
struct LineKey {
    double idKase = 0;
    double batch = 0;
    double number = 0;
};

bool locateLine(Table& lines, const LineKey& k) {
    return lines.locate(QStringList{n::F_ID_KASE, n::F_RBR, n::F_SIFRA_ROBE}, QVariantList{k.idKase, k.batch, k.number});
}

int whole(double v) { return clampedInt32(std::round(v)); }

void logLine(App& app, const QString& text) {
    try {
        app.log.LogWrite(text);
    } catch (const Error& e) {
        // The run's work is the device's; an unwritable log is only told.
        app.ui.memo2(e.text());
    }
}

// Whether the current line asks for anything its article does not hold
// already. A line whose article is not in the table is a new article and
// must reach the device, so it counts as different.
bool differsFromArticle(Table& lines, Table& articles) {
    const QString name = lines.asString(n::F_NAZIV_ROBE).trimmed();
    if (name.isEmpty()) return true;
    if (!articles.locate(QStringList{f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE},
                         QVariantList{lines.asFloat(n::F_ID_KASE), lines.asFloat(n::F_SIFRA_ROBE)}))
        return true;
    const auto apart = [&](const QString& line, const QString& article, double tolerance) {
        return std::fabs(lines.asFloat(line) - articles.asFloat(article)) > tolerance;
    };
    return apart(n::F_ID_KASE, f_roba::F_ID_KASE, 0.001) || apart(n::F_SIFRA_ROBE, f_roba::F_SIFRA_ROBE, 0.001) ||
           apart(n::F_SIFRA_GRUPA, f_roba::F_SIFRA_GRUPA, 0.001) ||
           apart(n::F_SIFRA_POR_STOPE, f_roba::F_SIFRA_POR_STOPE, 0.001) ||
           apart(n::F_CIJENA_ROBE, f_roba::F_CIJENA_ROBE, 0.0001) ||
           lines.asString(n::F_BAR_CODE).trimmed() != articles.asString(f_roba::F_BAR_CODE).trimmed() ||
           name != articles.asString(f_roba::F_NAZIV_ROBE).trimmed();
}

void dropUnchangedLines(App& app) {
    Table& lines = app.db->f_nivelacija;
    const int count = lines.recordCount();
    app.ui.progress(0, count);
    app.ui.memo2(QStringLiteral("Uporedjujem artikle u tabelama \"F_ROBA\" i \"F_NIVELACIJA\"!"));
    int step = 0;
    for (lines.first(); !lines.eof();) {
        if (differsFromArticle(lines, app.db->f_roba))
            lines.next();
        else
            lines.deleteRecord();
        app.ui.progress(++step, count);
    }
    lines.mergeChangeLog();
    app.ui.memo2(QStringLiteral("Zavrseno uporedjivanje artikala!"));
}

enum class RunEnd { AllWritten, Failed, Stopped };

RunEnd writeLines(App& app) {
    Tables& db = *app.db;
    Table& lines = db.f_nivelacija;
    std::vector<LineKey> keys;
    for (int i = 0; i < lines.recordCount(); ++i) {
        const Row& r = lines.rowAt(i);
        const auto at = [&](const QString& column) { return r[size_t(lines.fieldIndex(column))].num; };
        keys.push_back({at(n::F_ID_KASE), at(n::F_RBR), at(n::F_SIFRA_ROBE)});
    }
    const int count = int(keys.size());
    app.ui.progress(0, count);
    for (int i = 0; i < count; ++i) {
        if (!locateLine(lines, keys[size_t(i)])) continue;  // the user removed it meanwhile
        ArticleValues typed;
        typed.number = whole(lines.asFloat(n::F_SIFRA_ROBE));
        typed.price = std::round(lines.asFloat(n::F_CIJENA_ROBE) * 10000.0) / 10000.0;
        typed.name = lines.asString(n::F_NAZIV_ROBE).trimmed().left(18);
        if (!typed.name.isEmpty()) {
            typed.group = whole(lines.asFloat(n::F_SIFRA_GRUPA));
            typed.taxIndex = whole(lines.asFloat(n::F_SIFRA_POR_STOPE));
            typed.barCode = lines.asString(n::F_BAR_CODE);
        } else {
            // A line without a name changes the price of the article as the
            // table knows it.
            Table& articles = db.f_roba;
            if (!articles.locate(QStringList{f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE},
                                 QVariantList{db.FID_ROBA, typed.number})) {
                app.ui.message(QStringLiteral("Ne moze se u bazi pronaci artikl sa sifrom=") +
                               QString::number(typed.number));
                return RunEnd::Failed;
            }
            typed.group = whole(articles.asFloat(f_roba::F_SIFRA_GRUPA));
            typed.taxIndex = whole(articles.asFloat(f_roba::F_SIFRA_POR_STOPE));
            typed.barCode = articles.asString(f_roba::F_BAR_CODE);
            typed.name = articles.asString(f_roba::F_NAZIV_ROBE).trimmed().left(18);
        }
        const bool confirmed = favSelected(app) ? writeFavArticle(app, typed) : writeVntArticle(app, typed);
        app.ui.progress(i + 1, count);
        if (!confirmed) return RunEnd::Failed;  // the line stays, first of the list
        if (locateLine(lines, keys[size_t(i)])) lines.deleteRecord();
        app.ui.processMessages();
        if (app.s.AbortFlag) return RunEnd::Stopped;
    }
    return RunEnd::AllWritten;
}

// Every end of a run keeps what it did: the written lines are gone from the
// leveling file and the confirmed articles are in the article file.
bool saveRun(App& app) {
    try {
        saveWhenOpen(app, app.db->f_nivelacija);
        saveWhenOpen(app, app.db->f_roba);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return false;
    }
    return true;
}

}  // namespace

Outcome askLevelingBatch(App& app, int& batch) {
    const std::optional<QString> answer =
        app.ui.input(QStringLiteral("Upis robe u  kasu"),
                     QStringLiteral("Unesi broj nivelacije koju zelis da  upises u fiskalni uredjaj"), QStringLiteral("1"));
    if (!answer) return Outcome::Cancelled;
    const std::optional<int> number = wholeNumber(*answer);
    if (!number) {
        app.ui.message(QStringLiteral("Pogresan unos broja nivelacije  - pokusaj ponovo"));
        return Outcome::Failed;
    }
    batch = *number;
    return Outcome::Done;
}

Outcome IzvrsiNivelaciju(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    Tables& db = *app.db;
    Table& lines = db.f_nivelacija;
    if (lines.isEmpty()) return Outcome::Done;

    app.s.AbortFlag = false;
    const StopButtonOn stopButton(app.ui);
    int batch = 0;
    if (const Outcome asked = askLevelingBatch(app, batch); asked != Outcome::Done) return asked;

    RunEnd end = RunEnd::Failed;
    try {
        // The batch filter takes the place of the register filter and stays,
        // so the grid shows the batch until the program starts again.
        lines.setFilter(n::F_RBR + QStringLiteral("='%1'").arg(batch));
        lines.setFiltered(true);
        if (app.ui.ticked(kLevelingCompareBox)) dropUnchangedLines(app);

        app.ui.memo2(QStringLiteral("Nivelisem  artikle!"));
        logLine(app, QStringLiteral("Start  nivelacije - upisa nove robe"));
        if (!app.ui.confirm(QStringLiteral("Ako ste imali prodaju a mijenjate naziv ili barkod artikla\r\n"
                                           "potrebno je odstampati Dnevni izvjestaj?"),
                            true)) {
            saveRun(app);
            app.ui.progress(0, 100);
            return Outcome::Cancelled;
        }
        end = writeLines(app);
        if (end == RunEnd::AllWritten) {
            lines.mergeChangeLog();
            logLine(app, QStringLiteral("Kraj  nivelacije - upisa nove robe"));
            app.ui.memo2(QStringLiteral("Nivelacija  zavrsena!"));
        }
    } catch (const Error& e) {
        app.ui.message(e.text());
        end = RunEnd::Failed;
    }
    const bool saved = saveRun(app);
    app.ui.progress(0, 100);
    if (!saved) return Outcome::Failed;
    switch (end) {
    case RunEnd::AllWritten: return Outcome::Done;
    case RunEnd::Stopped: return Outcome::Cancelled;
    case RunEnd::Failed: break;
    }
    return Outcome::Failed;
}

}  // namespace kovra

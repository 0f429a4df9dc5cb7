#include "codelists/article_writes.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "codelists/tab_support.h"
#include "fav/fav_codelist_procedures.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/entry_checks.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/store_row.h"
#include "tables/table_procedures.h"
#include "tables/tables.h"
#include "vnt/vnt_codelist_procedures.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

// Which rows a run writes, and with which checks and follow-ups.
enum class Run { Unwritten, Range, All };

// The follow-ups of the VNT write per kind of write. The unwritten rows get
// a short pause before their read-back; the runs over a range or the whole
// list read back at once; the single buttons give the device the time a
// record with a new name needs.
constexpr VntArticleFollowUp kVntUnwritten{10, false, true};
constexpr VntArticleFollowUp kVntRangeOrAll{0, false, true};
constexpr VntArticleFollowUp kVntAdd{200, false, false};
constexpr VntArticleFollowUp kVntEdit{50, false, false};

const QString kOutOfRange = QStringLiteral("Broj odjeljenja ili sifra poreske stope izvan dopustenog opsega");

QStringList articleKey() { return {f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE}; }

// Puts the cursor on the article's row of the view; false when the view has
// none (deleted meanwhile, or hidden by a search the user started).
bool locateArticle(App& app, double number) {
    Tables& db = *app.db;
    return db.f_roba.locate(articleKey(), QVariantList{db.FID_ROBA, number});
}

// The current row as a write sends it; the price as the table keeps it, to
// four decimals.
ArticleValues rowValues(const Table& t) {
    ArticleValues v;
    v.number = t.asInteger(f_roba::F_SIFRA_ROBE);
    v.name = t.asString(f_roba::F_NAZIV_ROBE);
    v.barCode = t.asString(f_roba::F_BAR_CODE);
    v.group = t.asInteger(f_roba::F_SIFRA_GRUPA);
    v.taxIndex = t.asInteger(f_roba::F_SIFRA_POR_STOPE);
    const double price = t.asFloat(f_roba::F_CIJENA_ROBE);
    const double scaled = std::round(price * 10000.0);
    v.price = std::isfinite(scaled) ? scaled / 10000.0 : price;
    return v;
}

// The FAV checks before a write: a group or a number below 1 is shown and
// ends the operation (a run too).
bool favChecksPass(App& app, const ArticleValues& v) {
    if (v.group < 1) {
        app.ui.message(QStringLiteral("Šifra odjeljenja/podgrupe ne može biti manja od 1!\r\nArtikl broj ") +
                       QString::number(v.number));
        return false;
    }
    if (v.number < 1) {
        app.ui.message(QStringLiteral("Šifra artikla ne može biti manja od 1!\r\nArtikl broj ") +
                       QString::number(v.number));
        return false;
    }
    return true;
}

// The VNT filter: only tax indexes with a tax letter and the groups the
// device files articles under are sent.
bool vntFilterPasses(const ArticleValues& v) {
    return v.taxIndex >= 0 && v.taxIndex <= 3 && v.group >= 1 && v.group <= 49;
}

// An article the VNT filter holds back is not sent; its row keeps the
// user's values and is marked unwritten, and the memo says why.
void holdBackVnt(App& app, const ArticleValues& v) {
    app.ui.memo2(kOutOfRange);
    confirmArticleWrite(app, v, v, ArticleWriteOutcome{});
}

// The article numbers a run writes, in the order it writes them.
std::vector<double> runNumbers(App& app, Run run, const CodeRange& range) {
    Table& t = app.db->f_roba;
    const int numberField = t.fieldIndex(f_roba::F_SIFRA_ROBE);
    const int registerField = t.fieldIndex(f_roba::F_ID_KASE);
    std::vector<double> numbers;
    numbers.reserve(size_t(t.recordCount()));
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        // A bar-code search shows the rows of every register; only the
        // register's own articles belong in its device.
        const Row& row = t.rowAt(pos);
        if (row[size_t(registerField)].num != app.db->FID_ROBA) continue;
        const double n = row[size_t(numberField)].num;
        if (run != Run::Range || (n >= range.from && n <= range.to)) numbers.push_back(n);
    }
    // A range is visited number by number, whatever order the grid shows.
    if (run == Run::Range) std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// How one article of a run went.
enum class Step { Confirmed, NotConfirmed, Skipped, EndsRun };

Step writeRunArticle(App& app, Run run, double number) {
    if (!locateArticle(app, number)) return Step::Skipped;
    const ArticleValues v = rowValues(app.db->f_roba);
    const bool checked = run != Run::Unwritten;
    if (favSelected(app)) {
        if (checked && !favChecksPass(app, v)) return Step::EndsRun;
        return writeFavArticle(app, v) ? Step::Confirmed : Step::NotConfirmed;
    }
    if (checked && !vntFilterPasses(v)) {
        holdBackVnt(app, v);
        return Step::NotConfirmed;
    }
    return writeVntArticle(app, v, run == Run::Unwritten ? kVntUnwritten : kVntRangeOrAll) ? Step::Confirmed
                                                                                            : Step::NotConfirmed;
}

QString unwrittenFilter(const Tables& db) {
    return f_roba::F_NW + QStringLiteral("=1 and ") + f_roba::F_ID_KASE + u'=' + QString::number(db.FID_ROBA);
}

// Saves the article table, showing why when the file cannot be written
// (the rows stay in memory and are written at the next save or close).
bool saveArticles(App& app) {
    try {
        saveWhenOpen(app, app.db->f_roba);
        return true;
    } catch (const Error& e) {
        app.ui.message(e.text());
        return false;
    }
}

Outcome writeArticles(App& app, Run run) {
    if (!tablesOpen(app)) return Outcome::Failed;
    Tables& db = *app.db;
    Table& t = db.f_roba;
    Session& s = app.s;

    CodeRange range;
    if (run == Run::Range) {
        const RangeAnswer answer = askCodeRange(
            app, RangeQuestion{QStringLiteral("Upis u kasu"), QStringLiteral("Unesi od koje sifre robe"),
                               QStringLiteral("Unesi do koje sifre robe"), QStringLiteral("1"), QStringLiteral("100")});
        if (!answer.range) return answer.cancelled ? Outcome::Cancelled : Outcome::Failed;
        range = *answer.range;
    }

    std::vector<double> numbers;
    if (run == Run::Unwritten) {
        t.setFilter(unwrittenFilter(db));
        t.setFiltered(true);
        numbers = runNumbers(app, run, range);
        if (numbers.empty()) {
            db.restoreViewFilter(t);
            t.last();
            app.ui.message(QStringLiteral("Nema artikala za upisati!"));
            return Outcome::Failed;
        }
    } else {
        numbers = runNumbers(app, run, range);
    }

    s.AbortFlag = false;
    app.ui.stopButton(true);
    const int count = int(numbers.size());
    app.ui.progress(0, count);
    Outcome outcome = Outcome::Done;
    try {
        for (int i = 0; i < count; ++i) {
            const Step step = writeRunArticle(app, run, numbers[size_t(i)]);
            if (step == Step::EndsRun) {
                outcome = Outcome::Failed;
                break;
            }
            if (step == Step::NotConfirmed) outcome = Outcome::Failed;
            app.ui.progress(i + 1, count);
            app.ui.processMessages();
            if (s.AbortFlag) {
                outcome = Outcome::Cancelled;
                break;
            }
        }
    } catch (const Error& e) {
        // A table that refuses a row ends the run; what was confirmed stays.
        app.ui.message(e.text());
        outcome = Outcome::Failed;
    }

    if (run == Run::Unwritten) {
        db.restoreViewFilter(t);
        t.last();
    }
    if (!saveArticles(app)) outcome = Outcome::Failed;
    app.ui.progress(0, count);
    app.ui.stopButton(false);
    return outcome;
}

// --- the single-article buttons ---------------------------------------------

// The article form as "Dodaj novu" opens it: the number after the highest
// of the view, the current row's group and tax index, the rest empty.
Form addForm(App& app) {
    Form form = ArticleForm::spec().make();
    Table& t = app.db->f_roba;
    if (t.isEmpty()) {
        form.setField(ArticleForm::ESR, QStringLiteral("1"));
    } else {
        // The highest number rather than the last row's: a grid sorted by
        // name would otherwise offer the number of an article that exists.
        const int numberField = t.fieldIndex(f_roba::F_SIFRA_ROBE);
        double highest = t.rowAt(0)[size_t(numberField)].num;
        for (int pos = 1; pos < t.recordCount(); ++pos)
            highest = std::max(highest, t.rowAt(pos)[size_t(numberField)].num);
        form.setField(ArticleForm::ESR, QString::number(clampedInt32(highest) + 1));
        form.setField(ArticleForm::EGR, QString::number(t.asInteger(f_roba::F_SIFRA_GRUPA)));
        form.setField(ArticleForm::ETG, QString::number(t.asInteger(f_roba::F_SIFRA_POR_STOPE)));
    }
    form.setField(ArticleForm::ENR, QString());
    form.setField(ArticleForm::ECR, QStringLiteral("0.00"));
    form.setField(ArticleForm::EBK, QString());
    return form;
}

// The article form as "Prepravi" opens it: the current row, with the box
// "Unos samo u bazu" ticked for a row the device has not confirmed.
Form editForm(App& app) {
    Form form = ArticleForm::spec().make();
    Table& t = app.db->f_roba;
    if (t.isEmpty()) return form;
    form.setField(ArticleForm::ESR, QString::number(t.asInteger(f_roba::F_SIFRA_ROBE)));
    form.setField(ArticleForm::ENR, t.asString(f_roba::F_NAZIV_ROBE));
    form.setField(ArticleForm::EGR, QString::number(t.asInteger(f_roba::F_SIFRA_GRUPA)));
    form.setField(ArticleForm::ECR, FormatFloat(QStringLiteral("##########0.00"), t.asFloat(f_roba::F_CIJENA_ROBE)));
    form.setField(ArticleForm::ETG, QString::number(t.asInteger(f_roba::F_SIFRA_POR_STOPE)));
    form.setField(ArticleForm::EBK, t.asString(f_roba::F_BAR_CODE));
    form.setField(ArticleForm::cbUnos,
                  t.asInteger(f_roba::F_NW) == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    return form;
}

enum class Single { Add, Edit };

// An edit that empties the name deletes the article in the device. The
// local row goes only when the device acknowledged the deletion and its
// read-back brings no article; otherwise the row stays as it was.
bool deleteVntArticleAndRow(App& app, int number) {
    Session& s = app.s;
    vnt107DeleteArticle(app, number);
    const bool deleted = s.CmdDone;
    app.clock.pause(kVntEdit.waitMs);
    vnt107ReadArticle(app, number);
    const bool held = s.CmdDone;
    if (!deleted || held) return false;
    Tables& db = *app.db;
    deleteRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number);
    db.f_roba.mergeChangeLog();
    return true;
}

// Writes the form's article once (or stores it locally only) and saves.
Outcome writeOne(App& app, Single kind, Form form) {
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const Checked<ArticleEntry> checked = checkArticleForm(form);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Failed;
    }
    const ArticleEntry& e = *checked.values;
    const ArticleValues v{e.number, e.name, e.barCode, e.group, e.taxIndex, e.price};
    CurrentArticle& a = app.s.article;
    a = CurrentArticle{v.number, v.name, v.barCode, v.group, v.taxIndex, v.price};

    Outcome outcome = Outcome::Done;
    if (e.localOnly) {
        if (!storeArticleLocally(app)) {
            app.ui.message(QStringLiteral("Ne moze se izvrsiti upis artikla u bazu!"));
            outcome = Outcome::Failed;
        }
    } else if (favSelected(app)) {
        if (!favChecksPass(app, v)) return Outcome::Failed;
        if (!writeFavArticle(app, v)) outcome = Outcome::Failed;
    } else if (!vntFilterPasses(v)) {
        holdBackVnt(app, v);
        outcome = Outcome::Failed;
    } else if (kind == Single::Edit && v.name.isEmpty()) {
        if (!deleteVntArticleAndRow(app, v.number)) outcome = Outcome::Failed;
    } else if (!writeVntArticle(app, v, kind == Single::Add ? kVntAdd : kVntEdit)) {
        outcome = Outcome::Failed;
    }
    locateArticle(app, v.number);
    if (!saveArticles(app)) outcome = Outcome::Failed;
    return outcome;
}

}  // namespace

Outcome ArticlesUpisiNeupisano(App& app) { return writeArticles(app, Run::Unwritten); }

Outcome ArticlesUpisiOdDo(App& app) { return writeArticles(app, Run::Range); }

Outcome ArticlesUpisiSve(App& app) { return writeArticles(app, Run::All); }

Outcome ArticlesDodajNovu(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    return writeOne(app, Single::Add, addForm(app));
}

Outcome ArticlesPrepravi(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    return writeOne(app, Single::Edit, editForm(app));
}

}  // namespace kovra

#include "codelists/article_reads.h"

#include <QSet>
#include <algorithm>

#include "codelists/tab_support.h"
#include "fav/fav_answers.h"
#include "fav/fav_codelist_procedures.h"
#include "fav/fav_requests.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/entry_checks.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/table.h"
#include "tables/tables.h"
#include "vnt/vnt_codelist_procedures.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

// A VNT request names the article in four figures: a higher number would
// read another article's place.
constexpr int kVntHighestNumber = 9999;

// The article numbers of the local rows of this register number, as the
// view holds them. Empty while the tables are closed.
QList<double> localArticleNumbers(App& app) {
    QList<double> out;
    if (!tablesOpen(app) || !app.db->f_roba.active()) return out;
    const Tables& db = *app.db;
    const Table& t = db.f_roba;
    const int id = t.fieldIndex(f_roba::F_ID_KASE);
    const int number = t.fieldIndex(f_roba::F_SIFRA_ROBE);
    for (int i = 0; i < t.recordCount(); ++i) {
        const Row& row = t.rowAt(i);
        if (row[size_t(id)].num == db.FID_ROBA) out << row[size_t(number)].num;
    }
    return out;
}

void removeLocalArticle(App& app, double number) {
    if (!tablesOpen(app)) return;
    Tables& db = *app.db;
    if (deleteRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number)) db.f_roba.mergeChangeLog();
}

// The row stays as it is, but no longer counts as confirmed in the device.
void markUnconfirmed(App& app, double number) {
    if (!tablesOpen(app)) return;
    Tables& db = *app.db;
    const StoreResult r = storeRow(
        db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number, [](Table& t) { t.setInteger(f_roba::F_NW, 1); },
        WhenMissing::Skip);
    if (r == StoreResult::Edited) db.f_roba.mergeChangeLog();
}

// Reads article `number` with the family's read and settles its local row:
// the answer parser replaces the row when the device holds the article (and
// the FAV parser drops it when the place is empty); a VNT place reported
// empty leaves the current article number 0 and drops the row here; a number
// the device leaves unanswered keeps its row, marked unconfirmed. False for
// that last case: the run then knows it did not learn everything it asked.
bool readArticle(App& app, int number, bool fav) {
    Session& s = app.s;
    s.article.number = number;
    s.CmdDone = false;
    if (fav)
        favCommand115(app, number);
    else
        vnt107ReadArticle(app, number);
    if (fav ? favAnswerNames(s, number) : s.CmdDone && s.article.number == number) return true;
    if (!fav && s.article.number == 0) {
        removeLocalArticle(app, number);
        return true;
    }
    markUnconfirmed(app, number);
    return false;
}

// The grid goes to the row of `number`, or the nearest one after it.
void moveToArticle(App& app, int number) {
    if (!tablesOpen(app)) return;
    Tables& db = *app.db;
    Table& t = db.f_roba;
    if (!t.active() || t.isEmpty()) return;
    if (t.locate(QStringList{f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE}, QVariantList{db.FID_ROBA, number})) return;
    // Only the default order runs by register and article number.
    if (t.indexName().isEmpty()) t.findNearest(QVariantList{db.FID_ROBA, number});
}

void finish(App& app) {
    if (tablesOpen(app)) saveWhenOpen(app, app.db->f_roba);
    app.ui.progress(0, 1);
}

QString currentRowNumber(App& app) {
    if (!tablesOpen(app)) return {};
    const Table& t = app.db->f_roba;
    if (!t.active() || t.isEmpty()) return {};
    return QString::number(t.asInteger(f_roba::F_SIFRA_ROBE));
}

// False when a place went unanswered: the table then lacks what the device
// may hold, and the run must not end as done.
bool readAllFav(App& app) {
    setArticleReadMode(app.s);
    bool complete = true;
    for (int n = 1; n <= kFavLastReadableArticle; ++n) {
        if (!readArticle(app, n, true)) complete = false;
        app.ui.progress(n, kFavArticlePlaces);
        app.ui.processMessages();
        app.clock.pause(20);
    }
    // Rows numbered outside 1..11999 were not asked about and stay.
    return complete;
}

// Find-first, then find-next until the device says there is no further
// article. Every local row the device did not name is settled at the end:
// one whose number lies below the highest number named was skipped by the
// device and is missing; one above it is missing only when the device said
// so itself (a silent device proves nothing), and otherwise stays marked
// unconfirmed. False when the run ended on silence rather than on the
// device's answer that there is nothing (further): the table may then lack
// articles the device holds.
bool readAllVnt(App& app) {
    Session& s = app.s;
    const QList<double> local = localArticleNumbers(app);
    QSet<int> named;
    int highest = 0;
    // An article record sets CmdDone; the device's "not found" leaves it
    // clear with the number 0, and silence leaves the number as it was.
    // (The device may hold an article numbered 0: that is a record.)
    const auto found = [&] { return s.CmdDone; };
    const auto ended = [&] { return !s.CmdDone && s.article.number == 0; };
    const auto take = [&] {
        named.insert(s.article.number);
        highest = std::max(highest, s.article.number);
    };
    bool endAnswer = false;  // the device answered "no further article"
    bool silenced = false;   // a find went unanswered and ended the run

    s.article.number = -1;
    s.CmdDone = false;
    vnt107FindFirstArticle(app);
    app.clock.pause(300);
    if (!found()) {
        endAnswer = ended();
        silenced = !endAnswer;
        app.ui.message(QStringLiteral("Ne moze se pronaci prvi artikl!"));
    } else {
        take();
        for (int i = 1; i <= kVntFindNextLimit; ++i) {
            app.clock.pause(20);
            s.CmdDone = false;
            vnt107FindNextArticle(app);
            if (!found()) {
                endAnswer = ended();
                silenced = !endAnswer;
                app.ui.message(QStringLiteral("Ocitavanje programiranih artikala zavrseno"));
                break;
            }
            take();
            app.ui.progress(i, kVntFindNextLimit);
            app.ui.processMessages();
        }
    }

    for (const double number : local) {
        const bool whole = number == double(int(number));
        if (whole && named.contains(int(number))) continue;
        if (endAnswer || number < highest)
            removeLocalArticle(app, number);
        else
            markUnconfirmed(app, number);
    }
    return !silenced;
}

// One bound of the range removal: a whole number from `low` to `high`.
std::optional<int> askRemovalBound(App& app, const QString& prompt, const QString& proposed, int low, int high,
                                   const QString& refused, bool& failed) {
    failed = false;
    const std::optional<QString> text = app.ui.input(QStringLiteral("BRISANJE ARTIKALA"), prompt, proposed);
    if (!text) return std::nullopt;
    const std::optional<int> number = wholeNumber(*text);
    if (!number || *number < low || *number > high) {
        app.ui.message(refused);
        failed = true;
        return std::nullopt;
    }
    return number;
}

// The FAV removal of one article of a range: the deletion (an empty name),
// then the read-back, which settles the local row.
void removeFavArticle(App& app, int number) {
    Session& s = app.s;
    s.article = CurrentArticle{number, QString(), QStringLiteral("00000000000000"), 1, 0, 0.0};
    s.FrameOK = false;
    favCommand116(app);
    app.clock.pause(20);
    if (!s.FrameOK)
        app.ui.memo2(QStringLiteral("Artikl broj=") + QStringLiteral("%1").arg(number, 5, 10, QChar(u'0')) +
                     QStringLiteral(" nije obrisan !"));
    readArticle(app, number, true);
}

void removeVntArticle(App& app, int number) {
    vnt107DeleteArticle(app, number);
    app.clock.pause(100);
    readArticle(app, number, false);
}

}  // namespace

Outcome ArticlesOcitajRobuOdDo(App& app) {
    const RangeAnswer answer =
        askCodeRange(app, RangeQuestion{QStringLiteral("Ucitavanje iz kase"), QStringLiteral("Unesi od koje sifre robe"),
                                        QStringLiteral("Unesi do koje sifre robe"), QStringLiteral("1"),
                                        QStringLiteral("100")});
    if (!answer.range) return answer.cancelled ? Outcome::Cancelled : Outcome::Failed;
    const CodeRange range = *answer.range;
    const bool fav = favSelected(app);
    if (fav) setArticleReadMode(app.s);
    bool complete = true;
    for (int n = range.from; n <= range.to; ++n) {
        if (fav && n > kFavLastReadableArticle) {
            // The request shows the device's limit once; the numbers past it
            // would each show it again.
            favCommand115(app, n);
            break;
        }
        if (!fav && n > kVntHighestNumber) break;
        if (!readArticle(app, n, fav)) complete = false;
        app.ui.progress(n - range.from + 1, range.count());
        app.ui.processMessages();
        // No article in the device under this number: the read ends here.
        if (app.s.article.number == 0) break;
    }
    finish(app);
    // An unanswered number leaves its row as it was, marked unconfirmed, or
    // leaves no row at all: the run must not look done.
    return complete ? Outcome::Done : Outcome::Failed;
}

Outcome ArticlesOcitajSve(App& app) {
    const bool complete = favSelected(app) ? readAllFav(app) : readAllVnt(app);
    // Saved also when the device ended the run early: what was read is kept.
    finish(app);
    return complete ? Outcome::Done : Outcome::Failed;
}

Outcome ArticlesUkloni(App& app) {
    if (!app.ui.confirm(QStringLiteral("Da li ste sigurni da zelite da ukloniti robu iz kase"))) return Outcome::Cancelled;
    const std::optional<QString> text = app.ui.input(
        QStringLiteral("BRISANJE ARTIKLA"), QStringLiteral("Obrisi fiskalnu sifru robe broj "), currentRowNumber(app));
    if (!text) return Outcome::Cancelled;
    const std::optional<int> number = wholeNumber(*text);
    if (!number) {
        app.ui.message(QStringLiteral("Greska unosa sifre robe - mora biti broj"));
        return Outcome::Failed;
    }
    if (favSelected(app)) {
        favDeleteArticle(app, *number);
    } else {
        removeVntArticle(app, *number);
        moveToArticle(app, *number);
    }
    finish(app);
    return Outcome::Done;
}

Outcome ArticlesUkloniOdDo(App& app) {
    if (!app.ui.confirm(QStringLiteral("Da li ste sigurni da zelite da ukloniti robe iz kase"))) return Outcome::Cancelled;
    const bool fav = favSelected(app);
    const int high = fav ? kFavArticlePlaces : kVntArticlePlaces;
    const QString first = fav ? QStringLiteral("Unesi od koje sifre robe.\r\nMora ostati bar jedan artikal!")
                              : QStringLiteral("Unesi od koje sifre robe.\r\nMora ostati bar jedan artikl!");
    bool failed = false;
    const std::optional<int> from =
        askRemovalBound(app, first, QStringLiteral("1"), 1, high,
                        QStringLiteral("Pogresan unos pocetne sifre robe - pokusaj ponovo"), failed);
    if (!from) return failed ? Outcome::Failed : Outcome::Cancelled;
    const std::optional<int> to =
        askRemovalBound(app, QStringLiteral("Unesi do koje sifre robe"), QString::number(high), *from, high,
                        QStringLiteral("Pogresan unos krajnje sifre robe - pokusaj ponovo"), failed);
    if (!to) return failed ? Outcome::Failed : Outcome::Cancelled;

    if (fav) setArticleReadMode(app.s);
    const int count = *to - *from + 1;
    for (int n = *from; n <= *to; ++n) {
        if (fav)
            removeFavArticle(app, n);
        else
            removeVntArticle(app, n);
        app.ui.progress(n - *from + 1, count);
        app.ui.processMessages();
    }
    finish(app);
    return Outcome::Done;
}

}  // namespace kovra

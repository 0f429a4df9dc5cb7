// The article items of the VNT menus: reads, the two single writes, and the
// deletions of a range and of the whole base.
#include "link/device_text.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/format.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/table_procedures.h"
#include "vnt/vnt_codelist_procedures.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

// Names longer than this are compared by their first 18 characters; vntArticleAsHeld cuts the
// typed name to this width before converting it.
constexpr int kNameWidth = 18;
const QString kNotANumber = QStringLiteral("Greska unosa sifre robe - mora biti broj");

// Asks for an article number; nullopt after Cancel, or after a text that is
// no whole number (the message is shown then, and `failed` says so).
std::optional<int> askArticleNumber(App& app, const QString& caption, const QString& prompt,
                                    const QString& proposed, bool& failed) {
    // Reset first so the caller can tell a cancel from a bad text: both return nullopt, but only a
    // text that is not a whole number sets failed.
    failed = false;
    const std::optional<QString> text = app.ui.input(caption, prompt, proposed);
    if (!text) return std::nullopt;
    const auto number = wholeNumber(*text);
    if (!number) {
        app.ui.message(kNotANumber);
        failed = true;
    }
    // This is nullopt when wholeNumber refused the text, with the message already shown.
    return number;
}

// Copies the six fields in ArticleValues order; localOnly is not carried over.
ArticleValues valuesOf(const ArticleEntry& e) {
    return ArticleValues{e.number, e.name, e.barCode, e.group, e.taxIndex, e.price};
}

// The two writes share everything but their messages and the range check of
// the "Sifarnici" item.
Outcome writeArticleFromForm(App& app, ArticleMessages messages) {
    Form form = ArticleForm::spec().make();
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const Checked<ArticleEntry> checked = checkArticleForm(form, messages);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Failed;
    }
    const ArticleEntry& e = *checked.values;
    // Filled before either branch, because storeArticleLocally is given nothing but app.
    CurrentArticle& a = app.s.article;
    a.number = e.number;
    a.name = e.name;
    a.barCode = e.barCode;
    a.group = e.group;
    a.taxIndex = e.taxIndex;
    a.price = e.price;
    // A local-only entry never reaches the device and skips the range checks below.
    if (e.localOnly) {
        if (!storeArticleLocally(app)) {
            app.ui.message(QStringLiteral("Ne moze se izvrsiti upis artikla u bazu!"));
            return Outcome::Failed;
        }
        return Outcome::Done;
    }
    // The "Sifarnici" write also limits the group to 1 to 50. A group of 60 is refused here, while
    // the "Artikli" write sends it, and vntArticleAsHeld expects 60 back (60 % 100).
    if (messages == ArticleMessages::SingleCodeWrite) {
        if (e.taxIndex < 0 || e.taxIndex > 3 || e.group < 1 || e.group > 50) {
            app.ui.message(QStringLiteral("Broj odjeljenja ili sifra poreske stope izvan dopustenog opsega"));
            return Outcome::Failed;
        }
    } else if (e.taxIndex < 0 || e.taxIndex > 3) {
        // The device knows four tax letters only; a record under an index
        // without one would file the article under a rate nobody chose.
        app.ui.message(QStringLiteral("Pogresna tarifna grupa %1 - dozvoljene su 0 do 3 (A, E, J, K); "
                                      "artikl nije upisan")
                           .arg(e.taxIndex));
        return Outcome::Failed;
    }
    // Uses the default follow-up: a 100 ms Delay, and a read-back even when the write was not
    // acknowledged.
    return writeVntArticle(app, valuesOf(e)) ? Outcome::Done : Outcome::Failed;
}

// The range questions of the deletion: a whole number from `low` to 7100.
std::optional<int> askDeletionBound(App& app, const QString& caption, const QString& prompt,
                                    const QString& proposed, int low, bool& failed) {
    failed = false;
    const std::optional<QString> text = app.ui.input(caption, prompt, proposed);
    if (!text) return std::nullopt;
    const auto number = wholeNumber(*text);
    // Unlike askArticleNumber, a whole number outside low..7100 is also refused: with low 1,
    // "7101" shows the message and sets failed.
    if (!number || *number < low || *number > kVntArticlePlaces) {
        app.ui.message(QStringLiteral("Pogresan unos sifre robe - pokusaj ponovo"));
        failed = true;
        return std::nullopt;
    }
    return number;
}

}  // namespace

ArticleValues vntArticleAsHeld(const App& app, const ArticleValues& typed) {
    // The same charset is used for both directions of the round trip.
    const int cs = app.s.FontCharset;
    ArticleValues held = typed;
    // The name goes to the device text encoding and back, then spaces are trimmed, so characters
    // changed in travel are compared in their changed form.
    held.name = FromVntText(ToVntText(typed.name.left(kNameWidth), cs), cs).trimmed();
    held.barCode = vntTravellingBarCode(typed.barCode);
    // For example, a typed group 150 is expected back as 50.
    held.group = typed.group % 100;
    // The price is formatted with "#0.00" and the text is parsed back, so the comparison uses the
    // price at two decimals.
    held.price = FormatFloat(QStringLiteral("#0.00"), typed.price).toDouble();
    return held;
}

bool writeVntArticle(App& app, const ArticleValues& typed, const VntArticleFollowUp& followUp) {
    Session& s = app.s;
    // vnt107WriteArticle is given only app, so the typed values go into the session's current
    // article before it runs.
    CurrentArticle& a = s.article;
    a.number = typed.number;
    a.name = typed.name;
    a.barCode = typed.barCode;
    a.group = typed.group;
    a.taxIndex = typed.taxIndex;
    a.price = typed.price;
    // Computed before the exchange; the read-back replaces the current article that the typed
    // values were copied into.
    const ArticleValues written = vntArticleAsHeld(app, typed);

    ArticleWriteOutcome outcome;
    // A refused request leaves CmdDone as the last exchange left it; only
    // this write's own answer may count.
    s.CmdDone = false;
    vnt107WriteArticle(app);
    // Taken straight after the write, before the pause and before the read-back clears CmdDone
    // again.
    outcome.acknowledged = s.CmdDone;
    if (followUp.waitMs > 0) {
        if (followUp.processMessages)
            app.clock.delay(followUp.waitMs);
        else
            app.clock.pause(followUp.waitMs);
    }
    // With that option, an unacknowledged write goes to confirmArticleWrite with outcome.held left
    // as constructed.
    if (!outcome.acknowledged && followUp.readBackOnlyWhenAcknowledged)
        return confirmArticleWrite(app, typed, written, outcome);

    s.CmdDone = false;
    // Cleared so that a read that gets no answer cannot pass off the write's answer as its own.
    s.AnswerText.clear();
    vnt107ReadArticle(app, typed.number);
    // The current article still holds typed.number from above, so CmdDone is what shows the read
    // answered. Without it, held stays unset and the write cannot be confirmed.
    if (s.CmdDone && a.number == typed.number)
        outcome.held = ArticleValues{a.number, a.name, a.barCode, a.group, a.taxIndex, a.price};
    return confirmArticleWrite(app, typed, written, outcome);
}

void deleteVntArticle(App& app, int number, int pauseMs) {
    // The pause runs without processing messages, then the slot is read back.
    vnt107DeleteArticle(app, number);
    app.clock.pause(pauseMs);
    vnt107ReadArticle(app, number);
}

Outcome VntOcitajArtikl(App& app) {
    bool failed = false;
    const auto number = askArticleNumber(app, QStringLiteral("Ocitaj  sifru robe"),
                                         QStringLiteral("Ocitaj fiskalnu sifru robe broj "), QStringLiteral("1"), failed);
    // A cancel gives Cancelled, and a text that is not a number gives Failed.
    if (!number) return failed ? Outcome::Failed : Outcome::Cancelled;
    vnt107ReadArticle(app, *number);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome VntOcitajArtikleOdBroja(App& app) {
    bool failed = false;
    const auto from = askArticleNumber(app, QStringLiteral("Ocitaj  sifru robe od broja "),
                                       QStringLiteral("Ocitaj fiskalnu sifru robe od  broja "), QStringLiteral("1"), failed);
    if (!from) return failed ? Outcome::Failed : Outcome::Cancelled;
    const auto to = askArticleNumber(app, QStringLiteral("Ocitaj  sifru robe do broja "),
                                     QStringLiteral("Ocitaj fiskalnu sifru robe do  broja "), QStringLiteral("0"), failed);
    if (!to) return failed ? Outcome::Failed : Outcome::Cancelled;
    // The bounds are inclusive. If the end is below the start nothing is read: accepting both
    // proposed values (1 and 0) sends no request and still returns Done.
    for (int n = *from; n <= *to; ++n) vnt107ReadArticle(app, n);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome VntUpisPojedineSifreRobe(App& app) { return writeArticleFromForm(app, ArticleMessages::SingleCodeWrite); }

Outcome VntUpisArtikla(App& app) { return writeArticleFromForm(app, ArticleMessages::Common); }

Outcome VntBrisanjeArtikalaOdDo(App& app) {
    bool failed = false;
    const auto from = askDeletionBound(app, QStringLiteral("Brisanje od sifre"),
                                       QStringLiteral("Unesi od koje sifre robe"), QStringLiteral("1"), 1, failed);
    if (!from) return failed ? Outcome::Failed : Outcome::Cancelled;
    // The start becomes the lower bound, so the end cannot lie below it; the proposed 1 and 7100
    // delete every place.
    const auto to = askDeletionBound(app, QStringLiteral("Brisanje do sifre"), QStringLiteral("Unesi do koje sifre robe"),
                                     QString::number(kVntArticlePlaces), *from, failed);
    if (!to) return failed ? Outcome::Failed : Outcome::Cancelled;
    // Each article gets a delete, a 100 ms pause and a read-back.
    for (int n = *from; n <= *to; ++n) deleteVntArticle(app, n, 100);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome VntBrisanjeBazeArtikala(App& app) {
    if (!app.ui.confirm(QStringLiteral("Jeste li sigurni da zelite obrisati cijelu bazu artikala?"), true) ||
        !app.ui.confirm(QStringLiteral("Potvrdite brisanje!"), true))
        return Outcome::Cancelled;
    Session& s = app.s;
    // 14200 exchanges take minutes: the bar shows how far the run is, and
    // "Prekid upisa" ends it after the article in hand. What was deleted
    // stays deleted; the rest is untouched.
    s.AbortFlag = false;
    for (int n = 1; n <= kVntArticlePlaces; ++n) {
        deleteVntArticle(app, n, 10);
        app.ui.progress(n, kVntArticlePlaces);
        // Lets the stop button set AbortFlag between two articles.
        app.ui.processMessages();
        if (s.AbortFlag) {
            // For example, a stop during article 250 reports articles 1 to 250 as deleted, since
            // the check follows that deletion.
            app.ui.memo2(QStringLiteral("Brisanje baze artikala prekinuto; obrisani su artikli 1 do %1").arg(n));
            app.clock.delay(100);
            return Outcome::Cancelled;
        }
    }
    app.clock.delay(100);
    return Outcome::Done;
}

}  // namespace kovra

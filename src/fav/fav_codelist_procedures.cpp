// The FAV "Sifarnici" and "Artikli" items and the operations the code-list
// tabs share with them.
#include "fav/fav_codelist_procedures.h"

#include "fav/fav_admin.h"
#include "fav/fav_answers.h"
#include "fav/fav_requests.h"
#include "link/device_text.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/table_procedures.h"
#include "tables/tables.h"

namespace kovra {

namespace {

constexpr int kDepartments = 8;
constexpr int kDepartmentNameWidth = 18;
constexpr int kArticlePlaces = 12000;

bool tablesOpen(const App& app) { return app.db && app.db->databaseOpen; }

QString fiveFigures(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// Asks for a whole number; nullopt after Cancel, or after a text that is no
// whole number (`notANumber` is shown then and `failed` says so).
std::optional<int> askNumber(App& app, const QString& caption, const QString& prompt, const QString& proposed,
                             const QString& notANumber, bool& failed) {
    failed = false;
    const std::optional<QString> text = app.ui.input(caption, prompt, proposed);
    if (!text) return std::nullopt;
    const auto number = wholeNumber(*text);
    if (!number) {
        app.ui.message(notANumber);
        failed = true;
    }
    return number;
}

Outcome endOf(bool failed) { return failed ? Outcome::Failed : Outcome::Cancelled; }

void readTaxRates(App& app) {
    for (int i = 0; i < 4; ++i) {
        favCommand107(app, i);
        app.clock.delay(100);
    }
}

}  // namespace

int favDepartmentTaxIndex(const QString& row, int fontCharset) {
    if (row.isEmpty()) return 0;
    const QChar c = row.at(0);
    if (c == u'A') return 0;
    if (c == u'E') return 1;
    if (c == u'J') return 2;
    if (c == u'K') return 3;
    const QByteArray b = pcBytes(row.left(1), fontCharset);
    if (b.size() != 1) return 0;
    switch (quint8(b[0])) {
    case 0xC5: return 1;
    case 0xA3: return 2;
    case 0xCA: return 3;
    default: return 0;
    }
}

namespace {

// One step of the range deletions: the deletion marker as the name, then the
// read-back, whose "missing" answer drops the local row.
void deletionStep(App& app, int number) {
    Session& s = app.s;
    setArticleReadMode(s);
    CurrentArticle& a = s.article;
    a.number = number;
    a.group = 1;
    a.taxIndex = 0;
    a.barCode = QStringLiteral("00000000000000");
    a.price = 0;
    a.name = FromDeviceText(QByteArray(36, '\xFF'), s.FontCharset);
    favCommand116(app);
    app.clock.pause(20);
    if (s.FrameOK)
        app.ui.memo2(QStringLiteral("Obrisan artikl broj=!") + fiveFigures(number));
    else
        app.ui.memo2(QStringLiteral("Artikl broj ") + fiveFigures(number) + QStringLiteral(" nije obrisan !"));
    favCommand115(app, number);
}

// The two writes differ in the tax-group message and in the order of the
// bounds and the local-only choice.
enum class WriteItem { Sifarnici, Artikli };

bool withinBounds(App& app, const ArticleEntry& e) {
    if (e.group < 1 || e.group > 8) {
        app.ui.message(QStringLiteral("Šifra odjeljenja/podgrupe ne može biti manja od 1 niti veća od 8!"));
        return false;
    }
    if (e.number < 1 || e.number > kArticlePlaces) {
        app.ui.message(QStringLiteral("Šifra artikla ne može biti manja od 1 niti veća od 12000!"));
        return false;
    }
    if (e.taxIndex < 0 || e.taxIndex > 3) {
        app.ui.message(QStringLiteral("Šifra poreske stope ne može biti manja od 0 niti veća od 3!"));
        return false;
    }
    return true;
}

Outcome writeArticleFromForm(App& app, WriteItem item) {
    Form form = ArticleForm::spec().make();
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    ArticleEntry e;
    const auto number = wholeNumber(form.field(ArticleForm::ESR));
    if (!number) {
        app.ui.message(QStringLiteral("Pogresan unos sifre robe"));
        return Outcome::Failed;
    }
    const auto group = wholeNumber(form.field(ArticleForm::EGR));
    if (!group) {
        app.ui.message(QStringLiteral("Pogresan unos  grupe robe - odelenja"));
        return Outcome::Failed;
    }
    const auto tax = wholeNumber(form.field(ArticleForm::ETG));
    if (!tax) {
        app.ui.message(item == WriteItem::Sifarnici ? QStringLiteral("Pogresan tarifne grupe - broj tarifne stope")
                                                    : QStringLiteral("Pogresan unos tarifne grupe - broj tarifne stope"));
        return Outcome::Failed;
    }
    const auto price = realNumber(form.field(ArticleForm::ECR));
    if (!price) {
        app.ui.message(QStringLiteral("Pogresan unos cijene robe "));
        return Outcome::Failed;
    }
    e.number = *number;
    e.group = *group;
    e.taxIndex = *tax;
    e.price = *price;
    e.name = form.field(ArticleForm::ENR);
    e.barCode = form.field(ArticleForm::EBK);
    e.localOnly = form.field(ArticleForm::cbUnos) == QStringLiteral("1");
    CurrentArticle& a = app.s.article;
    a = CurrentArticle{e.number, e.name, e.barCode, e.group, e.taxIndex, e.price};

    if (item == WriteItem::Artikli && !withinBounds(app, e)) return Outcome::Failed;
    if (e.localOnly) {
        if (!storeArticleLocally(app)) {
            app.ui.message(QStringLiteral("Ne moze se izvrsiti upis artikla u bazu!"));
            return Outcome::Failed;
        }
        return Outcome::Done;
    }
    if (item == WriteItem::Sifarnici && !withinBounds(app, e)) return Outcome::Failed;
    return writeFavArticle(app, ArticleValues{e.number, e.name, e.barCode, e.group, e.taxIndex, e.price})
               ? Outcome::Done
               : Outcome::Failed;
}

}  // namespace

bool writeFavArticle(App& app, const ArticleValues& typed) {
    Session& s = app.s;
    CurrentArticle& a = s.article;
    a = CurrentArticle{typed.number, typed.name, typed.barCode, typed.group, typed.taxIndex, typed.price};
    const CurrentArticle held = favArticleAsHeld(s, a);
    const ArticleValues written{held.number, held.name, held.barCode, held.group, held.taxIndex, held.price};

    setArticleWriteMode(s, typed.number, typed.name);
    ArticleWriteOutcome outcome;
    // The 116 answer sets FrameOK only when it arrived whole and names the
    // article written; the read-back alone cannot tell a lost write from a
    // done one when the device already held the same name.
    favCommand116(app);
    outcome.acknowledged = s.FrameOK;

    s.CmdDone = false;
    s.AnswerText.clear();
    favCommand115(app, typed.number);
    app.clock.pause(200);
    // The write-mode answer leaves the device's article in the current
    // article whether or not it confirms; AnswerText says an answer came.
    if (!s.AnswerText.isEmpty() && a.number == typed.number)
        outcome.held = ArticleValues{a.number, a.name, a.barCode, a.group, a.taxIndex, a.price};
    return confirmArticleWrite(app, typed, written, outcome);
}

Outcome FavCitanjePoreskihStopa(App& app) {
    readTaxRates(app);
    return Outcome::Done;
}

Outcome favEditTaxRates(App& app) {
    Session& s = app.s;
    s.taxRateTexts = {};
    readTaxRates(app);
    Form form = TaxRateForm::spec().make();
    for (int i = 0; i < 4; ++i)
        if (!s.taxRateTexts[size_t(i)].isEmpty()) form.setField(TaxRateForm::me(i), s.taxRateTexts[size_t(i)]);
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    // Only "**.**" is the unset rate: a mistyped rate must not silently take
    // a tax rate of the device out of use. The device keeps its own letters,
    // so they are not sent.
    const Checked<TaxRateEntry> checked = checkTaxRateForm(form);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Cancelled;
    }
    s.taxRates = checked.values->rates;
    favCommand108(app);
    return Outcome::Done;
}

Outcome FavUpisPoreskihStopa(App& app) {
    const Outcome edited = favEditTaxRates(app);
    if (edited != Outcome::Done) return edited;
    app.clock.delay(100);
    readTaxRates(app);
    return Outcome::Done;
}

Outcome FavOcitajArtikl(App& app) {
    bool failed = false;
    const auto number = askNumber(app, QStringLiteral("OCITAVANJE ARTIKLA"), QStringLiteral("Ocitaj fiskalnu sifru robe broj "),
                                  QStringLiteral("1"), QStringLiteral("OCITAVANJE ARTIKLA - mora biti broj"), failed);
    if (!number) return endOf(failed);
    setArticleReadMode(app.s);
    favCommand115(app, *number);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome FavOcitajArtikleOdBroja(App& app) {
    const QString notANumber = QStringLiteral("Greska unosa sifre robe - mora biti broj");
    bool failed = false;
    const auto from = askNumber(app, QStringLiteral("OCITAVANJE ARTIKLA "), QStringLiteral("Ocitaj fiskalnu sifru robe od  broja "),
                                QStringLiteral("1"), notANumber, failed);
    if (!from) return endOf(failed);
    const auto to = askNumber(app, QStringLiteral("OCITAVANJE ARTIKLA "), QStringLiteral("Ocitaj fiskalnu sifru robe do  broja "),
                              QStringLiteral("1"), notANumber, failed);
    if (!to) return endOf(failed);
    setArticleReadMode(app.s);
    for (int n = *from; n <= *to; ++n) favCommand115(app, n);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome FavUpisPojedineSifreRobe(App& app) { return writeArticleFromForm(app, WriteItem::Sifarnici); }

Outcome FavUpisArtikla(App& app) { return writeArticleFromForm(app, WriteItem::Artikli); }

Outcome FavCitanjeOperatera(App& app) {
    bool failed = false;
    const auto number = askNumber(app, QStringLiteral("OCITAVANJE OPERATERA "), QStringLiteral("Ocitaj operatera fiskalnog uredjaja broj "),
                                  QStringLiteral("1"), QStringLiteral("Greska unosa sifre - broja operatera"), failed);
    if (!number) return endOf(failed);
    favCommand117(app, *number);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome favEnterOperator(App& app, Form& form) {
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const Checked<OperatorEntry> checked = checkOperatorForm(form, FormFamily::Fav, 6);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Failed;
    }
    CurrentOperator& op = app.s.op;
    op.number = checked.values->number;
    op.name = checked.values->name;
    op.password = checked.values->password;
    favCommand118(app);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome FavUpisOperatera(App& app) {
    Form form = OperatorForm::spec().make();
    return favEnterOperator(app, form);
}

void favRefreshOperator(App& app) {
    Session& s = app.s;
    const int number = s.op.number;
    // The local row goes only when the device says it holds no such
    // operator; an answer replaces it, and no answer leaves it as it is.
    s.CmdDone = false;
    s.fav.entryMissing = false;
    favCommand117(app, number);
    if (s.CmdDone && s.fav.entryMissing && tablesOpen(app)) {
        Tables& db = *app.db;
        if (deleteRow(db.f_operateri, db.FID_OPERATERA, f_operateri::F_SIFRA_OPERATERA, number))
            db.f_operateri.mergeChangeLog();
    }
    app.clock.delay(50);
}

Outcome FavCitanjeGrupaRobe(App& app) {
    for (int i = 0; i < kDepartments; ++i) {
        favCommand111(app, i);
        app.clock.delay(100);
    }
    return Outcome::Done;
}

Outcome FavUnosGrupaRoba(App& app) {
    Session& s = app.s;
    Form form = GroupListForm::spec().make();
    for (int i = 0; i < kDepartments; ++i) {
        // An unanswered department shows an empty row: the text left by
        // the previous department would be written back under this one.
        s.CmdDone = false;
        s.fav.lastDepartmentText.clear();
        favCommand111(app, i);
        form.setField(GroupListForm::key(i + 1), s.CmdDone ? s.fav.lastDepartmentText : QString());
    }
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    for (int i = 0; i < kDepartments; ++i) {
        const QString row = form.field(GroupListForm::key(i + 1)).trimmed();
        const int taxIndex = favDepartmentTaxIndex(row, s.FontCharset);
        const QString name = row.mid(2);
        // favCommand112 sends an empty name as the 18 bytes 0xFF that empty
        // the department.
        favCommand112(app, name.isEmpty() ? QString() : name.leftJustified(kDepartmentNameWidth, u' '), i, 0, 0.0,
                      taxIndex);
    }
    return Outcome::Done;
}

Outcome FavCitanjeKupaca(App& app) {
    const std::optional<QString> text =
        app.ui.input(QStringLiteral("OCITAJ KUPCA"), QStringLiteral("Ocitaj kupca IBK broj "), QStringLiteral("1"));
    if (!text) return Outcome::Cancelled;
    if (const Checked<QString> ibk = checkCustomerIbk(*text); !ibk.ok()) {
        app.ui.message(ibk.message);
        return Outcome::Failed;
    }
    favCommand125(app, 4, *text);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome favEnterCustomer(App& app, Form& form) {
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const Checked<CustomerEntry> checked = checkCustomerForm(form);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Failed;
    }
    CurrentCustomer& c = app.s.customer;
    c.number = checked.values->number;
    c.name = checked.values->name;
    c.address = checked.values->address;
    c.ibk = checked.values->ibk;
    favCommand126(app, c);
    app.clock.delay(100);
    // The read-back decides what happens to the local rows: the device's
    // answer replaces the row of the number and drops older copies of the
    // same IBK; a "no such customer" drops the row of the number; no answer
    // keeps every row.
    const int number = c.number;
    const QString ibk = c.ibk;
    app.s.CmdDone = false;
    app.s.fav.entryMissing = false;
    favCommand125(app, number, QStringLiteral("9999999999999"));
    if (app.s.CmdDone && tablesOpen(app)) {
        Tables& db = *app.db;
        Table& t = db.f_kupci;
        if (app.s.fav.entryMissing) {
            deleteRow(t, db.FID_KUPACA, f_kupci::F_SIFRA_KUPCA, number);
        } else if (t.locate(QStringList{f_kupci::F_ID_KASE, f_kupci::F_SIFRA_KUPCA}, QVariantList{db.FID_KUPACA, number}) &&
                   t.asString(f_kupci::F_IBO_KUPCA).trimmed() == ibk.trimmed()) {
            deleteOtherRowsWith(t, db.FID_KUPACA, f_kupci::F_SIFRA_KUPCA, number, f_kupci::F_IBO_KUPCA, ibk);
        }
        t.mergeChangeLog();
    }
    return Outcome::Done;
}

Outcome favReadHeaderIntoTable(App& app) {
    Session& s = app.s;
    app.ui.memo2(QStringLiteral("CITANJE ZAGLAVLJA"));
    std::array<QString, 5> lines;
    for (int i = 0; i < 5; ++i) {
        s.AnswerText.clear();
        favCommand101(app, i);
        // A line the device holds empty comes as 18 bytes 0xFF; it is stored
        // as an empty text, not as 18 letters of the code page.
        const QByteArray raw = s.AnswerText.toLatin1();
        lines[size_t(i)] = raw.isEmpty() || raw.count('\xFF') == raw.size() ? QString() : favTextLineFromAnswer(s);
    }
    app.ui.memo2(QString());
    if (!tablesOpen(app)) return Outcome::Done;
    Tables& db = *app.db;
    Table& t = db.f_objekat;
    if (t.isEmpty())
        t.append();
    else
        t.edit();
    t.setFloat(f_objekat::F_ID_KASE, db.FID_OBJEKTA);
    t.setFloat(f_objekat::F_RBR, 1);
    t.setString(f_objekat::F_NAZIV_OBJEKTA, lines[0].trimmed());
    t.setString(f_objekat::F_TEL_BROJ, lines[1].trimmed());
    t.setString(f_objekat::F_NAZIV_FIRME, lines[2].trimmed());
    t.setString(f_objekat::F_ADRESA_FIRME, lines[3].trimmed());
    t.setString(f_objekat::F_STAT_BROJ, lines[4].trimmed());
    t.post();
    t.mergeChangeLog();
    return Outcome::Done;
}

void favDeleteArticle(App& app, int number) {
    Session& s = app.s;
    setArticleReadMode(s);
    s.article.number = number;
    s.article.name.clear();
    favCommand116(app);
    app.clock.pause(100);
    // The local row is left to the read-back: its "missing" answer drops the
    // row. A device that does not answer may still hold the article, so the
    // row stays, no longer confirmed.
    s.CmdDone = false;
    favCommand115(app, number);
    if (!(s.CmdDone && s.article.number == number) && tablesOpen(app)) {
        Tables& db = *app.db;
        if (storeRow(
                db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number,
                [](Table& t) { t.setInteger(f_roba::F_NW, 1); }, WhenMissing::Skip) == StoreResult::Edited)
            db.f_roba.mergeChangeLog();
    }
    if (tablesOpen(app) && !app.db->f_roba.isEmpty())
        app.db->f_roba.findNearest(QVariantList{app.db->FID_ROBA, number});
}

Outcome FavBrisanjeArtikalaOdDo(App& app) {
    const QString notANumber = QStringLiteral("Pogresan unos sifre robe - pokusaj ponovo");
    bool failed = false;
    const auto from = askNumber(app, QStringLiteral("BRISANJE ARTIKLA"), QStringLiteral("Unesi od koje sifre robe"),
                                QStringLiteral("1"), notANumber, failed);
    if (!from) return endOf(failed);
    const auto to = askNumber(app, QStringLiteral("BRISANJE ARTIKLA"), QStringLiteral("Unesi do koje sifre robe"),
                              QStringLiteral("12000"), notANumber, failed);
    if (!to) return endOf(failed);
    for (int n = *from; n <= *to; ++n) deletionStep(app, n);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome FavBrisanjeBazeArtikala(App& app) {
    if (!app.ui.confirm(QStringLiteral("Jeste li sigurni da zelite obrisati cijelu bazu artikala?"), true) ||
        !app.ui.confirm(QStringLiteral("Potvrdite brisanje!"), true))
        return Outcome::Cancelled;
    Session& s = app.s;
    // The device reads back no article above 11999, so the run ends there
    // rather than closing on a refusal of its own last read-back. Some 24000
    // exchanges take minutes: the bar shows how far the run is and "Prekid
    // upisa" ends it after the article in hand; what was deleted stays so.
    s.AbortFlag = false;
    for (int n = 1; n <= kFavLastReadableArticle; ++n) {
        deletionStep(app, n);
        app.ui.progress(n, kFavLastReadableArticle);
        app.ui.processMessages();
        if (s.AbortFlag) {
            app.ui.memo2(QStringLiteral("Brisanje baze artikala prekinuto; obrisani su artikli 1 do %1").arg(n));
            app.clock.delay(100);
            return Outcome::Cancelled;
        }
    }
    app.clock.delay(100);
    return Outcome::Done;
}

}  // namespace kovra

#include "vnt/vnt_admin.h"

#include <QDate>
#include <QTime>

#include "link/device_text.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/codepage.h"
#include "shell/errors.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "stores/protected_store.h"
#include "tables/columns.h"
#include "tables/tables.h"
#include "vnt/vnt_requests.h"

namespace kovra {
namespace {

// The length a typed IBSA number must have. Sixteen zeros of this length in the store count as no
// number.
constexpr int kIbsaLength = 16;
constexpr int kLineWidth = 18;  // what the device keeps of a text line
// The one system parameter that both logo items write and read.
constexpr int kLogoParameter = 27;
// The upper bound for logo lines: 0 to 144 inclusive are accepted.
constexpr int kMaxLogoLines = 144;

// CmdDone is set by an answer parser on a good answer, so after a request it tells whether that
// request was answered.
Outcome byAnswer(const App& app) { return app.s.CmdDone ? Outcome::Done : Outcome::Failed; }

// A request whose outcome the item reports. A request the command set
// refuses leaves CmdDone as the exchange before it left it, so it is cleared
// first: a refusal must not read as the last item's success.
template <typename Send>
Outcome answered(App& app, Send&& send) {
    app.s.CmdDone = false;
    send();
    return byAnswer(app);
}

// A whole number as the questions take it: figures with an optional sign,
// blanks around them allowed.
std::optional<int> wholeNumber(const QString& text) {
    // toInt fails on empty text, on a fraction and on a value beyond int, so "  12 " gives 12
    // while "1.5" and "" give nullopt.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The text-line dialog with `lines` in its rows from the top, the rest empty;
// `visible` rows are shown.
Form linesForm(const QString& title, const QStringList& lines, int visible) {
    Form form = HeaderLinesForm::spec().make();
    form.setField(HeaderLinesForm::Label1, title);
    form.setField(HeaderLinesForm::VisibleRows, QString::number(visible));
    // The form has seven rows: lines beyond the seventh are dropped, and rows with no line stay as
    // the spec made them.
    for (int i = 0; i < lines.size() && i < 7; ++i) form.setField(HeaderLinesForm::row(i), lines[i]);
    return form;
}

// Writes the first `count` rows of `form` to the lines from `first` on, each
// followed by Delay(100).
void writeFormLines(App& app, const Form& form, int first, int count) {
    for (int i = 0; i < count; ++i) {
        // Each row is cut to 18 characters before it is sent, so a 20-character row goes out as
        // its first 18. The delay after each line paces the requests.
        vnt149WriteTextLine(app, first + i, form.field(HeaderLinesForm::row(i)).left(kLineWidth));
        app.clock.delay(100);
    }
}

// Asks for a system parameter's number; nullopt after a cancel or a refused
// value (whose message has been shown), with `outcome` saying which.
std::optional<int> askParameterNumber(App& app, Outcome& outcome) {
    const QString text = QStringLiteral("Unesi redni broj parametra fiskalnog uredjaja ");
    // The same text serves as title and prompt, and 14 is proposed.
    const auto typed = app.ui.input(text, text, QStringLiteral("14"));
    if (!typed) {
        outcome = Outcome::Cancelled;
        return std::nullopt;
    }
    const auto number = wholeNumber(*typed);
    // On a refused value `number` is already nullopt, so returning it below reports the failure.
    // On success `outcome` is left as the caller set it.
    if (!number) {
        app.ui.message(QStringLiteral("Greska unosa  rednog broja parametra - mora biti broj"));
        outcome = Outcome::Failed;
    }
    return number;
}

}  // namespace

QStringList readTextLines(App& app, int first, int last, int pauseBefore) {
    QStringList lines;
    for (int line = first; line <= last; ++line) {
        if (line > first && pauseBefore > 0) app.clock.pause(pauseBefore);
        vnt149ReadTextLine(app, line);
        // A line whose answer did not arrive adds whatever AnswerText holds after the request.
        lines << app.s.AnswerText;
    }
    return lines;
}

// --- IBSA ------------------------------------------------------------------------

QString proposedIbsa(App& app) {
    QString stored;
    try {
        // A store that cannot be read is named in a message and counts as no number, so the
        // default is proposed instead.
        stored = trimStoreValue(ReadStore(app, QString::fromLatin1(kIbsaStore)));
    } catch (const Error& e) {
        app.ui.message(QString::fromLatin1(kIbsaStore) + QStringLiteral(": ") + e.text());
    }
    if (stored.isEmpty() || stored == QString(kIbsaLength, u'0')) return QString::fromLatin1(kDefaultIbsa);
    return stored;
}

Outcome PostaviIbsaBroj(App& app) {
    const auto typed = app.ui.input(QStringLiteral("Unesi jedinstveni IBSA broj "),
                                    QStringLiteral("Unesi jedinstveni ISA broj od 16 cifara"), proposedIbsa(app));
    if (!typed) return Outcome::Cancelled;
    // Blanks around the number would be dropped by the store's reader, and
    // the logon would then send a shorter number than the one accepted here.
    const QString value = typed->trimmed();
    // Only the length is tested: "123" fails here, and the log and Memo2 get the text as typed,
    // blanks included.
    if (value.size() != kIbsaLength) {
        app.ui.message(QStringLiteral("IBSA Broj mora imati 16 cifara - ponovo unesi broj"));
        app.log.LogWrite(QStringLiteral("Neuspjesno postavljanje IBSA broja"));
        app.ui.memo2(QStringLiteral("Neuspjesno postavljanje IBSA broja :") + *typed);
        return Outcome::Failed;
    }
    // VNT 163 sends what vga3d.dat holds, so the store is the current number.
    app.clock.pause(1000);
    // The outcome follows only the store write; nothing is sent to the device here.
    return WriteIbsaStore(app, value) ? Outcome::Done : Outcome::Failed;
}

Outcome OcitajIbsaBroj(App& app) {
    // The stored number, or kDefaultIbsa when none is stored, is shown as it would be proposed.
    app.ui.information(QStringLiteral("IBSA = ") + proposedIbsa(app));
    return Outcome::Done;
}

Outcome OcitavanjePodatakaOFiskalizaciji(App& app) {
    // The answer to 90 is not part of the outcome, because answered clears CmdDone before 99 and
    // only 99's answer counts.
    vnt90ReadDiagnostics(app, '1');
    app.clock.pause(500);
    return answered(app, [&] { vnt99ReadIboIpo(app); });
}

// --- text-line dialogs -------------------------------------------------------------

Outcome OcitavanjePodatakaOObjektu(App& app) {
    Form form = linesForm(QStringLiteral("ZAGLAVLJE"), readTextLines(app, 40, 45, 200), 6);
    app.ui.showForm(form);
    return Outcome::Done;
}

Outcome UpisPodatakaOObjektu(App& app) {
    Form form = linesForm(QStringLiteral("ZAGLAVLJE"), readTextLines(app, 40, 45, 200), 6);
    // On cancel nothing is written, so the device keeps its lines.
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    writeFormLines(app, form, 40, 6);
    return Outcome::Done;
}

namespace {
QStringList readAdvertising(App& app) {
    QStringList lines = readTextLines(app, 46, 46, 0);
    app.clock.pause(200);
    lines << readTextLines(app, 47, 47, 0);
    app.clock.pause(200);
    return lines;
}
}  // namespace

Outcome CitanjeReklamnihPoruka(App& app) {
    QStringList lines = readAdvertising(app);
    app.clock.pause(200);
    Form form = linesForm(QStringLiteral("REKLAMNE PORUKE"), lines, 2);
    app.ui.showForm(form);
    return Outcome::Done;
}

Outcome UpisReklamnihPoruka(App& app) {
    Form form = linesForm(QStringLiteral("REKLAMNE PORUKE"), readAdvertising(app), 2);
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    writeFormLines(app, form, 46, 2);
    return Outcome::Done;
}

Outcome CitanjePodatakaOServisu(App& app) {
    Form form = linesForm(QStringLiteral("PODACI O SERVISU"), readTextLines(app, 600, 606, 200), 7);
    app.ui.showForm(form);
    return Outcome::Done;
}

Outcome UpisPodatakaOServisu(App& app) {
    // The last line follows the one before it without a pause.
    QStringList lines = readTextLines(app, 600, 605, 200);
    lines << readTextLines(app, 606, 606, 0);
    Form form = linesForm(QStringLiteral("UPIS PODATAKA O SERVISU"), lines, 7);
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    writeFormLines(app, form, 600, 7);
    return Outcome::Done;
}

// --- logo printing, parameters ------------------------------------------------------

Outcome UpisStampeGrafickogLoga(App& app) {
    // Declining the question writes 0 (no logo printed), and the answer to that write is the
    // outcome.
    if (!app.ui.confirm(QStringLiteral("Da li zelis da se stampa graficki logo"))) {
        return answered(app, [&] {
            vnt150WriteParameter(app, kLogoParameter, QStringLiteral("0"));
            app.clock.delay(100);
        });
    }
    const auto typed = app.ui.input(QStringLiteral("UNOS BROJA REDOVA GRAF> LOGA "),
                                    QStringLiteral("Unesi broj redova grafickog loga "), QStringLiteral("144"));
    if (!typed) return Outcome::Cancelled;
    const auto lines = wholeNumber(*typed);
    // "150", "-1" and "abc" are refused here, and nothing is sent.
    if (!lines || *lines < 0 || *lines > kMaxLogoLines) {
        app.ui.message(QStringLiteral("Neispravan broj redova grafickog loga"));
        return Outcome::Failed;
    }
    return answered(app, [&] {
        vnt150WriteParameter(app, kLogoParameter, QString::number(*lines));
        app.clock.delay(100);
    });
}

Outcome CitanjeStampeGrafickogLoga(App& app) {
    return answered(app, [&] {
        vnt150ReadParameter(app, kLogoParameter);
        app.clock.delay(100);
    });
}

Outcome UpisOstalihParametara(App& app) {
    // Returned only when askParameterNumber stopped and set it to Cancelled or Failed.
    Outcome outcome = Outcome::Done;
    const auto number = askParameterNumber(app, outcome);
    if (!number) return outcome;
    const QString text = QStringLiteral("Unesi  parametar fiskalnog uredjaja ");
    const auto value = app.ui.input(text, text, QStringLiteral("1"));
    if (!value) return Outcome::Cancelled;
    // The value is only checked to be a number: the text as typed is what gets sent.
    if (!wholeNumber(*value)) {
        app.ui.message(QStringLiteral("Greska unosa  parametra - mora biti broj"));
        return Outcome::Failed;
    }
    const Outcome written = answered(app, [&] { vnt150WriteParameter(app, *number, *value); });
    app.clock.pause(200);
    const Outcome read = answered(app, [&] {
        vnt150ReadParameter(app, *number);
        app.clock.delay(100);
    });
    // A failed write is reported ahead of the read-back. Otherwise the read-back decides.
    return written == Outcome::Done ? read : written;
}

Outcome CitajParametre(App& app) {
    Outcome outcome = Outcome::Done;
    const auto number = askParameterNumber(app, outcome);
    if (!number) return outcome;
    return answered(app, [&] {
        vnt150ReadParameter(app, *number);
        app.clock.delay(100);
    });
}

// --- date and time -------------------------------------------------------------------

QString vntDateTimeText(const QString& typed) {
    // The fields sit at fixed positions (DD at 0, MM at 3, YYYY at 6, HH at 11, mm at 14, ss at
    // 17), so the text needs at least 19 characters.
    if (typed.size() < 19) return {};
    const int at[6][2] = {{0, 2}, {3, 2}, {6, 4}, {11, 2}, {14, 2}, {17, 2}};
    int v[6];
    for (int i = 0; i < 6; ++i) {
        const QString part = typed.mid(at[i][0], at[i][1]);
        for (const QChar c : part)
            if (c < u'0' || c > u'9') return {};
        v[i] = part.toInt();
    }
    // Impossible values such as 31-02-2024 or 24:00:00 are refused.
    if (!QDate(v[2], v[1], v[0]).isValid() || !QTime(v[3], v[4], v[5]).isValid()) return {};
    if (v[2] < 2000 || v[2] > 2099) return {};
    auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    // "29-02-2024 23:59:59" becomes "29-02-24 23:59:59".
    return two(v[0]) + u'-' + two(v[1]) + u'-' + two(v[2] - 2000) + u' ' + two(v[3]) + u':' + two(v[4]) + u':' +
           two(v[5]);
}

Outcome CitanjeSistemskogSata(App& app) {
    return answered(app, [&] {
        vnt62ReadDateTime(app);
        app.clock.delay(100);
    });
}

Outcome UpisSistemskogDatuma(App& app) {
    // Device type 2 has no such command, so nothing is sent.
    if (app.s.DeviceType == 2) {
        app.ui.message(QStringLiteral("Ne postoji trazena komanda za fiskalnu kasu Pelmar!"));
        return Outcome::Failed;
    }
    const auto typed = app.ui.input(QStringLiteral("Upis sistemskog datuma i vremena"),
                                    QStringLiteral("Da li zelis da upises novo  sistemsko vrijeme u fiskalni uredjaj"),
                                    app.clock.now().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")));
    if (!typed) return Outcome::Cancelled;
    const QString text = vntDateTimeText(*typed);
    // A text cut from a wrong date could still look valid to the device and
    // set its fiscal clock wrong: nothing is sent.
    if (text.isEmpty()) {
        app.ui.message(QStringLiteral("nekorektan unos sistemskog datuma"));
        return Outcome::Failed;
    }
    return answered(app, [&] {
        vnt61WriteDateTime(app, text);
        app.clock.delay(100);
    });
}

// --- "Pomocne funkcije" ------------------------------------------------------------

Outcome CitajDijagnostickeInformacije(App& app) {
    return answered(app, [&] { vnt90ReadDiagnostics(app, '1'); });
}
Outcome CitajKonstante(App& app) {
    return answered(app, [&] { vnt128ReadConstants(app); });
}
Outcome StampajDijagnostickeInformacije(App& app) {
    return answered(app, [&] { vnt71PrintDiagnostics(app); });
}
Outcome StampajSistemskeParametre(App& app) {
    return answered(app, [&] { vnt166PrintParameters(app); });
}
Outcome BrojSlobodnihFiskalnihZapisa(App& app) {
    return answered(app, [&] { vnt68ReadFreeFiscalRecords(app); });
}
Outcome PrikaziDatumIVrijeme(App& app) {
    return answered(app, [&] { vnt63ShowDateTime(app); });
}
Outcome PosljednjiFiskalniZapis(App& app) {
    return answered(app, [&] { vnt64ReadLastFiscalRecord(app); });
}

// --- header tab ----------------------------------------------------------------------

namespace {
QStringList readHeaderForTab(App& app) {
    // Memo2 shows the status text while the lines are read, and it is cleared before returning.
    app.ui.memo2(QStringLiteral("CITANJE ZAGLAVLJA"));
    QStringList lines;
    // Five lines, 40 to 44, are read, with a 100 ms pause after each, the last one included.
    for (int line = 40; line <= 44; ++line) {
        vnt149ReadTextLine(app, line);
        lines << app.s.AnswerText;
        app.clock.pause(100);
    }
    const CodePage cp = codePageForCharset(app.s.FontCharset);
    lines[4] = FromDeviceText(encodeCodePage(lines[4], cp), app.s.FontCharset);
    app.ui.memo2(QString());
    return lines;
}
}  // namespace

Outcome VntHeaderReadIntoTable(App& app) {
    const QStringList lines = readHeaderForTab(app);
    // Without an open database the header is still read from the device, and the item ends Done.
    if (!app.db || !app.db->databaseOpen) return Outcome::Done;
    Table& t = app.db->f_objekat;
    try {
        // An empty table gets a new row; otherwise the current row is overwritten.
        if (t.isEmpty()) {
            t.append();
        } else {
            t.edit();
        }
        // The row is stamped with the header table's register number, and its F_RBR is always 1.
        t.setValue(f_objekat::F_ID_KASE, app.db->FID_OBJEKTA);
        t.setValue(f_objekat::F_RBR, 1);
        t.setString(f_objekat::F_NAZIV_OBJEKTA, lines[0].trimmed());
        t.setString(f_objekat::F_TEL_BROJ, lines[1].trimmed());
        t.setString(f_objekat::F_NAZIV_FIRME, lines[2].trimmed());
        t.setString(f_objekat::F_ADRESA_FIRME, lines[3].trimmed());
        t.setString(f_objekat::F_STAT_BROJ, lines[4].trimmed());
        t.post();
    } catch (const std::exception& e) {
        // The row stays as it was rather than half written.
        t.cancel();
        app.ui.message(errorText(e));
        return Outcome::Failed;
    }
    // The change log is merged only after a successful post.
    t.mergeChangeLog();
    return Outcome::Done;
}

Outcome VntHeaderEdit(App& app) {
    Form form = linesForm(QStringLiteral("ZAGLAVLJE"), readHeaderForTab(app), 5);
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    app.ui.memo2(QStringLiteral("UPIS ZAGLAVLJA"));
    writeFormLines(app, form, 40, 5);
    app.ui.memo2(QString());
    return Outcome::Done;
}

}  // namespace kovra

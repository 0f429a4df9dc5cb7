/*
 * Reads and writes the device's header and advertising text lines through commands 101 and 102,
 * shows the fiscalization data from 103 and 127, and sends the single mode-exit, paper-feed and
 * drawer commands. Each answer's parser sets CmdDone, AnswerText and the fav values in the
 * session, and these functions read them right after the request, so the session carries each
 * result from the answer back to its request. Lines that hold the device's unused mark show as
 * empty. Edited lines are cut to 18 characters and written one by one, with a delay between
 * writes.
 */
#include "fav/fav_admin.h"

#include "fav/fav_answers.h"
#include "fav/fav_fields.h"
#include "fav/fav_requests.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {
namespace {

// The device's text line width; it matches the 18 text bytes that favAnswer101 reads for each
// line.
constexpr int kLineWidth = 18;

// The device's mark of a line not in use, as the program reads it.
QString emptyLineMark(const Session& s) { return favText(s, s.FFLine); }

// Lines 0 to 4, each emptied when it holds the unused mark.
QStringList readHeaderLines(App& app) {
    QStringList lines;
    // The comparison uses the trimmed line, so a marked line with trailing blanks still shows as
    // empty.
    const QString unused = emptyLineMark(app.s);
    for (int line = 0; line < 5; ++line) {
        const QString text = favReadTextLine(app, line);
        lines << (text.trimmed() == unused ? QString() : text);
    }
    return lines;
}

Form headerForm(const QStringList& lines) {
    Form form = HeaderLinesForm::spec().make();
    form.setField(HeaderLinesForm::Label1, QStringLiteral("ZAGLAVLJE"));
    form.setField(HeaderLinesForm::VisibleRows, QStringLiteral("5"));
    for (int i = 0; i < 5; ++i) form.setField(HeaderLinesForm::row(i), lines.value(i));
    return form;
}

Form adLinesForm(App& app, const QString& label8) {
    Form form = AdLinesForm::spec().make();
    form.setField(AdLinesForm::Label3Visible, QStringLiteral("0"));
    form.setField(AdLinesForm::Label1, QStringLiteral("Podaci o firmi"));
    form.setField(AdLinesForm::Label8, label8);
    const QString unused = emptyLineMark(app.s);
    for (int line = 0; line < 8; ++line) {
        const QString text = favReadTextLine(app, line);
        // Here the comparison is exact, not trimmed; an unused line also gets its box cleared, so
        // it shows as not printed.
        if (text != unused) {
            form.setField(AdLinesForm::edit(line), text);
        } else {
            form.setField(AdLinesForm::edit(line), QString());
            form.setField(AdLinesForm::box(line), QStringLiteral("0"));
        }
    }
    return form;
}

// The acknowledged commands: the answer's line in Memo2 tells the result.
Outcome acknowledged(App& app) { return app.s.CmdDone ? Outcome::Done : Outcome::Failed; }

}  // namespace

QString favReadTextLine(App& app, int line) {
    // Cleared first, so a line whose answer does not arrive or is too short comes back empty
    // instead of the previous line's text.
    app.s.AnswerText.clear();
    favCommand101(app, line);
    return favTextLineFromAnswer(app.s);
}

Outcome FavShowFiscalization(App& app) {
    Session& s = app.s;
    // Command 103 sets the trade mode, IBO and IPO. For command 127, an answer whose record number
    // is 0 also sets IBFM and overwrites IBO and IPO.
    favCommand103(app);
    if (!s.CmdDone) {
        app.ui.message(QStringLiteral("Neispravno očitani podaci o vrsti prometa!"));
        return Outcome::Failed;
    }
    // Cleared so that a 127 that gets no answer is not taken as done because 103 succeeded.
    s.CmdDone = false;
    favCommand127(app, 0);
    if (!s.CmdDone) {
        app.ui.message(QStringLiteral("Neispravno očitani podaci o fiskalizaciji!"));
        return Outcome::Failed;
    }
    Form form = FiscalizationForm::spec().make();
    form.setField(FiscalizationForm::EIBFM, s.fav.IBFM);
    form.setField(FiscalizationForm::EIBO, s.fav.IBO);
    form.setField(FiscalizationForm::EIPO, s.fav.IPO);
    const QStringList items = FiscalizationForm::comboItems();
    // Mode letters as favAnswer103 sets them: M (retail) is item 0, V (wholesale) is 1, O (both)
    // is 2; any other value leaves the combo unset.
    const int item = s.fav.tradeMode == QStringLiteral("M")   ? 0
                     : s.fav.tradeMode == QStringLiteral("V") ? 1
                     : s.fav.tradeMode == QStringLiteral("O") ? 2
                                                              : -1;
    if (item >= 0) form.setField(FiscalizationForm::ComboBox1, items[item]);
    app.ui.showForm(form);  // shown for reading: its result changes nothing
    return Outcome::Done;
}

Outcome FavShowHeader(App& app) {
    Form form = headerForm(readHeaderLines(app));
    app.ui.showForm(form);
    return Outcome::Done;
}

Outcome FavEditHeader(App& app) {
    app.ui.memo2(QStringLiteral("CITANJE ZAGLAVLJA"));
    Form form = headerForm(readHeaderLines(app));
    const bool ok = app.ui.showForm(form);
    // Memo2 is cleared before the cancel check, so the status text goes away on either outcome.
    app.ui.memo2(QString());
    if (!ok) return Outcome::Cancelled;

    const QString unused = emptyLineMark(app.s);
    QStringList lines;
    for (int i = 0; i < 5; ++i) {
        // Trimmed and cut to 18 characters; a line that the user typed as the unused mark is sent
        // as empty.
        const QString text = form.field(HeaderLinesForm::row(i)).trimmed().left(kLineWidth);
        lines << (text == unused ? QString() : text);
    }
    app.ui.memo2(QStringLiteral("UPIS ZAGLAVLJA"));
    for (int line = 0; line < 5; ++line) {
        // The text reaches favCommand102 through the session, not as an argument.
        app.s.textLine.text = lines[line];
        favCommand102(app, line);
        // CmdDone is not checked between writes, so one failed line does not stop the others.
        app.clock.delay(100);
    }
    app.ui.memo2(QString());
    return Outcome::Done;
}

Outcome FavShowAdLines(App& app) {
    Form form = adLinesForm(app, QStringLiteral("Reklamne poruke"));
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome FavEditAdLines(App& app) {
    Form form = adLinesForm(app, QStringLiteral("Reklamne poruke (&)"));
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    for (int line = 0; line < 8; ++line) {
        // An unticked box sends an empty text, whatever its edit field holds.
        const bool printed = form.field(AdLinesForm::box(line)) == QStringLiteral("1");
        // An empty line goes out as the unused mark (the request's own rule).
        app.s.textLine.text = printed ? form.field(AdLinesForm::edit(line)).left(kLineWidth) : QString();
        favCommand102(app, line);
        app.clock.delay(100);
    }
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome FavLeavePrinterMode(App& app) {
    // Cleared before each single command, so acknowledged() reports only this command's answer;
    // with no answer it stays false and gives Failed.
    app.s.CmdDone = false;
    favCommand31(app);
    return acknowledged(app);
}

Outcome FavEndPcDialogue(App& app) {
    app.s.CmdDone = false;
    favCommand121(app);
    return acknowledged(app);
}

Outcome FavPaperFeed(App& app) {
    app.s.CmdDone = false;
    favCommand40(app);
    app.clock.delay(100);
    return acknowledged(app);
}

Outcome FavOpenDrawer(App& app) {
    app.s.CmdDone = false;
    favCommand41(app);
    app.clock.pause(100);
    return acknowledged(app);
}

}  // namespace kovra

#include "codelists/operator_tab.h"

#include "codelists/tab_support.h"
#include "fav/fav_codelist_procedures.h"
#include "fav/fav_requests.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/entry_checks.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/tables.h"
#include "vnt/vnt_codelist_procedures.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

bool locateOperator(Tables& db, int number) {
    return db.f_operateri.locate(QStringList{f_operateri::F_ID_KASE, f_operateri::F_SIFRA_OPERATERA},
                                 QVariantList{db.FID_OPERATERA, number});
}

// The device sends no operator passwords, and the VNT answer stores the
// current one with the name. The local password of the operator goes in as
// the current one, so that a read keeps it instead of overwriting every
// operator's password (which the logon checks) with one value; an operator
// new to the table gets 0.
void keepLocalPassword(App& app, int number) {
    qint64 password = 0;
    if (tablesOpen(app) && locateOperator(*app.db, number))
        password = app.db->f_operateri.asString(f_operateri::F_LOZINKA_OPERATERA).trimmed().toLongLong();
    app.s.op.password = password;
}

// Reads the operator again: the answer replaces the local row, and the row
// stays as it was when none comes (the device holds every VNT operator
// place, so it never reports one missing).
void refreshVntOperator(App& app, int number) { vnt112ReadOperator(app, number); }

Outcome saveOperators(App& app) {
    return tablesOpen(app) && !saveTabTable(app, app.db->f_operateri) ? Outcome::Failed : Outcome::Done;
}

Outcome enterOperator(App& app, Form& form) {
    if (favSelected(app)) {
        const Outcome entered = favEnterOperator(app, form);
        if (entered != Outcome::Done) return entered;
        favRefreshOperator(app);
    } else {
        if (!app.ui.showForm(form)) return Outcome::Cancelled;
        const Checked<OperatorEntry> checked = checkOperatorForm(form, FormFamily::Vnt, 6);
        if (!checked.ok()) {
            app.ui.message(checked.message);
            return Outcome::Failed;
        }
        writeVntOperator(app, *checked.values);
        app.clock.pause(200);
        refreshVntOperator(app, checked.values->number);
    }
    return saveOperators(app);
}

}  // namespace

Outcome OperatorsOcitajKasu(App& app) {
    const bool fav = favSelected(app);
    const int count = fav ? kFavTabOperators : kVntTabOperators;
    for (int n = 1; n <= count; ++n) {
        if (fav) {
            favCommand117(app, n);
        } else {
            if (n > 1) app.clock.delay(10);
            keepLocalPassword(app, n);
            vnt112ReadOperator(app, n);
        }
        app.ui.progress(n, count);
        app.ui.processMessages();
    }
    app.ui.progress(0, count);
    // The VNT read leaves its rows to be written when the table is next
    // closed.
    return fav ? saveOperators(app) : Outcome::Done;
}

Outcome OperatorsPrepraviNaziv(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    Form form = OperatorForm::spec().make();
    const Table& t = app.db->f_operateri;
    if (!t.isEmpty()) {
        form.setField(OperatorForm::Edit1, QString::number(t.asInteger(f_operateri::F_SIFRA_OPERATERA)));
        form.setField(OperatorForm::Edit2, t.asString(f_operateri::F_NAZIV_OPERATERA));
        form.setField(OperatorForm::Edit3, t.asString(f_operateri::F_LOZINKA_OPERATERA));
    }
    return enterOperator(app, form);
}

Outcome OperatorsDodajNovog(App& app) {
    Form form = OperatorForm::spec().make();
    form.setField(OperatorForm::Edit1, QStringLiteral("1"));
    form.setField(OperatorForm::Edit2, QString());
    form.setField(OperatorForm::Edit3, QString());
    return enterOperator(app, form);
}

Outcome OperatorsPrepraviLozinku(App& app) {
    Form form = PasswordForm::spec().make();
    int number = app.s.op.number;
    if (tablesOpen(app) && !app.db->f_operateri.isEmpty())
        number = app.db->f_operateri.asInteger(f_operateri::F_SIFRA_OPERATERA);
    form.setField(PasswordForm::ESifra, QString::number(number));
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const Checked<PasswordChangeEntry> checked = checkPasswordForm(form);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Failed;
    }
    app.s.op.number = checked.values->number;
    app.s.op.password = checked.values->oldPassword;
    vnt101WriteOperatorPassword(app, checked.values->newPassword);
    app.clock.pause(100);
    return saveOperators(app);
}

}  // namespace kovra

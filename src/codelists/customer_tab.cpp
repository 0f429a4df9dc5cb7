#include "codelists/customer_tab.h"

#include <QList>

#include "codelists/tab_support.h"
#include "fav/fav_answers.h"
#include "fav/fav_codelist_procedures.h"
#include "fav/fav_requests.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/entry_checks.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

const QString kAnyIbk = QStringLiteral("9999999999999");
const QString kRunEnd = QStringLiteral("FFFFFFFFFFFFF");

// What became of one VNT customer request.
enum class VntReply {
    Entry,     // a customer came (and was stored)
    Missing,   // the device answered that it has none (or no further one)
    RunEnd,    // a find-next came back to the run's first customer
    Silent,    // no usable answer: nothing is known
};

// Runs one VNT customer request and tells its reply apart. A complete
// status answer that reports not executed is the device's "none"; the
// status is cleared first so an older one is not taken for it.
template <class Request>
VntReply vntCustomerRequest(App& app, Request request) {
    Session& s = app.s;
    s.CmdDone = false;
    s.StatusHex.clear();
    request();
    if (s.vnt.FirstIBK == kRunEnd) return VntReply::RunEnd;
    if (s.CmdDone) return VntReply::Entry;
    return s.StatusHex.isEmpty() ? VntReply::Silent : VntReply::Missing;
}

// Drops the local customers `from`..`to`: the device reported that it holds
// none of them.
void dropCustomers(App& app, int from, int to) {
    if (!tablesOpen(app)) return;
    Tables& db = *app.db;
    for (int n = from; n <= to; ++n) deleteRow(db.f_kupci, db.FID_KUPACA, f_kupci::F_SIFRA_KUPCA, n);
    db.f_kupci.mergeChangeLog();
}

// Both ranges return false when a request went unanswered: its local row
// was left as it was, so the run must not end as done.
bool readFavRange(App& app, const CodeRange& range) {
    Session& s = app.s;
    bool complete = true;
    for (int n = range.from; n <= range.to; ++n) {
        if (n > range.from) app.clock.delay(100);
        favCommand125(app, n, kAnyIbk);
        // A late answer, to the request before or of another command, counts
        // as no answer.
        const bool answered = favAnswerNames(s, n);
        // Only the device's "no such customer" drops the local row; an answer
        // replaces it and no answer leaves it.
        if (answered && s.fav.entryMissing) dropCustomers(app, n, n);
        if (!answered) complete = false;
        app.ui.progress(n - range.from, range.to - range.from);
        app.ui.processMessages();
    }
    return complete;
}

bool readVntRange(App& app, const CodeRange& range) {
    Session& s = app.s;
    bool complete = true;
    s.vnt.FirstIBK.clear();
    for (int n = 1; n <= range.to; ++n) {
        // The answer parser stores the customer under the running number.
        s.vnt.CurrentCustomerNo = n;
        const VntReply reply = vntCustomerRequest(app, [&] {
            if (n == 1)
                vnt152FindFirstCustomer(app, 0);
            else
                vnt152FindNextCustomer(app);
        });
        if (reply == VntReply::RunEnd || reply == VntReply::Missing) {
            // The device has no customer from here on.
            dropCustomers(app, n, range.to);
            break;
        }
        if (reply == VntReply::Silent) complete = false;
        app.ui.progress(n - 1, range.to - 1);
        app.ui.processMessages();
        if (n < range.to) app.clock.delay(100);
    }
    // A run that ended at *to* must not leave its first customer as the end
    // mark of a later single read, which would then report nothing.
    s.vnt.FirstIBK.clear();
    return complete;
}

Form customerForm(App& app, bool fromCurrentRow) {
    Form form = CustomerForm::spec().make();
    form.setField(CustomerForm::ESifra_VPklijenta, QStringLiteral("1"));
    if (!fromCurrentRow || !tablesOpen(app) || app.db->f_kupci.isEmpty()) return form;
    const Table& t = app.db->f_kupci;
    form.setField(CustomerForm::ESifra_VPklijenta, QString::number(t.asInteger(f_kupci::F_SIFRA_KUPCA)));
    form.setField(CustomerForm::ENazivVPklijenta, t.asString(f_kupci::F_NAZIV_KUPCA));
    form.setField(CustomerForm::ENazivSjedistaVPklijenta, t.asString(f_kupci::F_ADR_A_KUPCA));
    form.setField(CustomerForm::EAdresaVPklijenta1, t.asString(f_kupci::F_ADR_B_KUPCA));
    form.setField(CustomerForm::EAdresaVPklijenta2, t.asString(f_kupci::F_ADR_C_KUPCA));
    form.setField(CustomerForm::EIBKVPklijenta, t.asString(f_kupci::F_IBO_KUPCA));
    return form;
}

// The VNT entry: a name writes the customer, an empty name deletes it by
// IBK; the read-back by IBK then decides about the local rows of that IBK.
Outcome enterVntCustomer(App& app, Form& form) {
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const Checked<CustomerEntry> checked = checkCustomerForm(form);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Failed;
    }
    const CustomerEntry& e = *checked.values;
    CurrentCustomer& c = app.s.customer;
    c.number = e.number;
    c.name = e.name;
    c.address = e.address;
    c.ibk = e.ibk;
    if (!e.name.isEmpty())
        vnt152WriteCustomer(app, e.number, e.ibk, e.name, e.address[0], e.address[1], e.address[2]);
    else
        vnt152DeleteCustomer(app, e.ibk);

    Session& s = app.s;
    // A single read is no find-next run: a run left unfinished must not make
    // its first customer look like the end of one.
    s.vnt.FirstIBK.clear();
    s.vnt.CurrentCustomerNo = e.number;
    const VntReply reply = vntCustomerRequest(app, [&] { vnt152ReadCustomer(app, e.ibk); });
    s.vnt.FirstIBK.clear();
    if (tablesOpen(app)) {
        Tables& db = *app.db;
        if (reply == VntReply::Entry)
            deleteOtherRowsWith(db.f_kupci, db.FID_KUPACA, f_kupci::F_SIFRA_KUPCA, e.number, f_kupci::F_IBO_KUPCA, e.ibk);
        else if (reply == VntReply::Missing)
            deleteOtherRowsWith(db.f_kupci, db.FID_KUPACA, f_kupci::F_SIFRA_KUPCA, -1, f_kupci::F_IBO_KUPCA, e.ibk);
        db.f_kupci.mergeChangeLog();
    }
    return Outcome::Done;
}

Outcome enterCustomer(App& app, bool fromCurrentRow) {
    Form form = customerForm(app, fromCurrentRow);
    return favSelected(app) ? favEnterCustomer(app, form) : enterVntCustomer(app, form);
}

}  // namespace

Outcome CustomersOcitajOdDo(App& app) {
    const bool fav = favSelected(app);
    RangeQuestion question;
    question.caption = QStringLiteral("Ucitavanje iz kase");
    // The VNT device gives its customers in its own order, from the first:
    // only the upper bound can be chosen.
    if (fav) question.fromPrompt = QStringLiteral("Unesi od koje sifre veleprodajnog klijenta");
    question.fromDefault = QStringLiteral("1");
    question.toPrompt = QStringLiteral("Unesi do koje sifre veleprodajnog klijenta");
    question.toDefault = QStringLiteral("1000");
    const RangeAnswer answer = askCodeRange(app, question);
    if (!answer.range) return answer.cancelled ? Outcome::Cancelled : Outcome::Failed;
    const bool complete = fav ? readFavRange(app, *answer.range) : readVntRange(app, *answer.range);
    app.ui.progress(0, answer.range->to - answer.range->from);
    if (tablesOpen(app) && !saveTabTable(app, app.db->f_kupci)) return Outcome::Failed;
    return complete ? Outcome::Done : Outcome::Failed;
}

Outcome CustomersUpisiSve(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    // The rows are taken first: the user may move or sort the grid while
    // the window processes messages between the requests.
    QList<CurrentCustomer> rows;
    Table& t = app.db->f_kupci;
    for (t.first(); !t.eof(); t.next()) {
        CurrentCustomer c;
        c.number = t.asInteger(f_kupci::F_SIFRA_KUPCA);
        c.name = t.asString(f_kupci::F_NAZIV_KUPCA);
        c.address = {t.asString(f_kupci::F_ADR_A_KUPCA), t.asString(f_kupci::F_ADR_B_KUPCA),
                     t.asString(f_kupci::F_ADR_C_KUPCA)};
        c.ibk = t.asString(f_kupci::F_IBO_KUPCA);
        rows << c;
    }
    const bool fav = favSelected(app);
    // A write the device did not acknowledge (no answer, a damaged one, a
    // refusal) may have left the customer out: the run must not look done.
    bool allWritten = true;
    for (int i = 0; i < rows.size(); ++i) {
        const CurrentCustomer& c = rows[i];
        app.s.customer = c;
        app.s.CmdDone = false;
        if (fav)
            favCommand126(app, c);
        else
            vnt152WriteCustomer(app, c.number, c.ibk, c.name, c.address[0], c.address[1], c.address[2]);
        if (!app.s.CmdDone) allWritten = false;
        app.ui.progress(i + 1, int(rows.size()));
        app.ui.processMessages();
    }
    app.ui.progress(0, int(rows.size()));
    return allWritten ? Outcome::Done : Outcome::Failed;
}

Outcome CustomersDodajNovog(App& app) { return enterCustomer(app, false); }

Outcome CustomersPrepravi(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    return enterCustomer(app, true);
}

}  // namespace kovra

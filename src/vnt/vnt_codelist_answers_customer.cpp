// The customer answer (152): one wholesale customer, and the end of a
// find-next run when the device comes back to the first customer.
#include "link/device_text.h"
#include "shell/app.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/store_row.h"
#include "tables/tables.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_answer_common.h"
#include "vnt/vnt_codelist_answers_steps.h"

namespace kovra {

using namespace codelist;

namespace {
const QString kRunEnd = QStringLiteral("FFFFFFFFFFFFF");
}

void parseCustomerAnswer(App& app) {
    Session& s = app.s;
    const VntAnswer answer = startVntAnswer(app, VntAnswer::kWindowCustomer);
    if (answer.n() < 40 || answer.byteAt(4) != 'P' || answer.byteAt(5) != ',') return;
    if (!answer.hasEnd()) {
        app.ui.memo2(vntBadMessageText(answer.command()));
        return;
    }
    // IBK TAB name TAB address line 1 TAB line 2 TAB line 3 TAB line 4 TAB
    VntFields fields(answer.data().mid(2));
    const auto ibkField = fields.next('\t');
    if (!ibkField) return;
    const QString ibk = vntString(s, *ibkField);

    // The first customer of a run, given again, ends the run. Compared without
    // the blanks around it, as it was kept, so a padded IBK still ends it; an
    // empty mark never matches.
    const QString ibkTrimmed = ibk.trimmed();
    if (!s.vnt.FirstIBK.isEmpty() && ibkTrimmed == s.vnt.FirstIBK) {
        s.vnt.FirstIBK = kRunEnd;
        return;
    }
    if (s.vnt.FirstIBK.isEmpty()) s.vnt.FirstIBK = ibkTrimmed;

    QString texts[5];  // name, address lines 1 to 4
    for (QString& text : texts) {
        const auto field = fields.next('\t');
        if (!field) return;
        text = FromVntText(*field, s.FontCharset);
    }
    const QString& name = texts[0];
    const QString lines[4] = {texts[1], texts[2], texts[3], texts[4]};

    s.AnswerText = customerRecordText(ibk, name, lines);
    s.CmdDone = true;

    if (databaseOpen(app)) {
        Table& t = app.db->f_kupci;
        storeRow(t, app.db->FID_KUPACA, f_kupci::F_SIFRA_KUPCA, s.vnt.CurrentCustomerNo, [&](Table& row) {
            row.setString(f_kupci::F_NAZIV_KUPCA, name);
            row.setString(f_kupci::F_ADR_A_KUPCA, lines[0]);
            row.setString(f_kupci::F_ADR_B_KUPCA, lines[1]);
            row.setString(f_kupci::F_ADR_C_KUPCA, lines[2]);
            row.setString(f_kupci::F_IBO_KUPCA, ibk);
        });
        t.mergeChangeLog();
    }

    app.ui.memo2(QStringLiteral("  Funkcija  ") + QString::number(answer.command()) + s.CmdLabel +
                 QStringLiteral(" izvrsena korektno   ") + QStringLiteral("\r\n") + QStringLiteral(" Sifra kupca    ") +
                 QString::number(s.vnt.CurrentCustomerNo) + QStringLiteral("\r\n") + QStringLiteral(" IBK kupca      ") +
                 ibk + QStringLiteral("\r\n") + QStringLiteral(" Naziv kupca    ") + name + QStringLiteral("\r\n") +
                 QStringLiteral(" Adresa lin1    ") + lines[0]);
    app.ui.memo2(QStringLiteral(" Adresa lin2    ") + lines[1] + QStringLiteral("\r\n") + QStringLiteral(" Adresa lin3    ") +
                 lines[2] + QStringLiteral("\r\n") + QStringLiteral(" Adresa lin4    ") + lines[3] +
                 QStringLiteral("\r\n"));
}

}  // namespace kovra

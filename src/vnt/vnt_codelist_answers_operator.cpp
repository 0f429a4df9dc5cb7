// The operator answer (112): one cashier's figures and name.
#include <QStringList>

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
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

// How a field's bytes are taken: converted as a whole number, converted as a real number, or kept
// as raw bytes for decoding later.
enum class Kind { Whole, Real, Text };

// The twelve fields in the order the device sends them, each ended by its own
// separator, with the line that names a field that is no number.
struct FieldSpec {
    char separator;
    Kind kind;
    // The Memo2 line shown when the conversion throws; it is null only for the Text field, which
    // is never converted.
    const char* badNumber;
};

// An entry's position here is also its index into `v` below. The record uses indices 0, 1, 2, 7,
// 8, 10 and 11; fields 3 to 6 reach only the Memo2 report.
constexpr FieldSpec kFields[] = {
    {',', Kind::Whole, "Funkcija 112-Neispravan podatak -Receipts"},
    {';', Kind::Whole, "Funkcija 112-Neispravan podatak -NumbOfSales"},
    {',', Kind::Real, "Vantor funkcija 112-Neispravan podatak -Total"},
    {';', Kind::Whole, "Funkcija 112-Neispravan podatak -NumbOfDiscount"},
    {',', Kind::Real, "Funkcija 112-Neispravan podatak -Discount"},
    {';', Kind::Whole, "Funkcija 112-Neispravan podatak -NumbOfsurcharge"},
    {',', Kind::Real, "Funkcija 112-Neispravan podatak -Surcharge"},
    {';', Kind::Whole, "Funkcija 112-Neispravan podatak -NumbOfVoid"},
    {',', Kind::Real, "Funkcija 112-Neispravan podatak -Void"},
    {'\t', Kind::Text, nullptr},
    {';', Kind::Whole, "Funkcija 112-Neispravan podatak -NumbOfRefund"},
    {'\x04', Kind::Real, "Funkcija 112-Neispravan podatak -Refund"},
};
// The position of the tab-ended Text entry in kFields.
constexpr int kName = 9;

// One parsed field: `number` for the Whole and Real kinds, `text` for the Text kind.
struct Value {
    double number = 0;
    QByteArray text;
};

}  // namespace

void parseOperatorAnswer(App& app) {
    Session& s = app.s;
    const VntAnswer answer = startVntAnswer(app, VntAnswer::kWindowOperator);
    if (answer.n() <= 0) {
        app.ui.memo2(vntNoDataText());
        return;
    }
    // The data text with its 0x04, which ends the last field.
    VntFields fields(answer.hasEnd() ? answer.data() + '\x04' : answer.data());
    Value v[std::size(kFields)];
    // Fields are read strictly in order, each up to its own separator. When a separator is missing
    // the answer is dropped here: no report, no AnswerText, and CmdDone is not set.
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const auto field = fields.next(kFields[i].separator);
        if (!field) return;
        // A field that does not convert shows only its own line and stops the parse, so none of
        // the later fields are read.
        try {
            if (kFields[i].kind == Kind::Whole)
                v[i].number = vntWholeNumber(*field);
            else if (kFields[i].kind == Kind::Real)
                v[i].number = vntRealNumber(*field);
            else
                v[i].text = *field;
        } catch (const Error&) {
            app.ui.memo2(QLatin1String(kFields[i].badNumber));
            return;
        }
    }
    const QString name = FromVntText(v[kName].text, s.FontCharset);
    s.vnt.operatorName = name;

    OperatorRecord r;
    // The number comes from the session, which holds the operator that was asked for; the answer
    // carries no operator number.
    r.number = s.vnt.operatorNo;
    r.name = name;
    r.receipts = int(v[0].number);
    r.sales = int(v[1].number);
    r.salesTotal = v[2].number;
    r.corrections = int(v[7].number);
    r.correctionsTotal = v[8].number;
    r.refunds = int(v[10].number);
    r.refundsTotal = v[11].number;
    // AnswerText is set before any database step, so a read to file gets its record even with no
    // table open.
    s.AnswerText = operatorRecordText(r);

    // For example, total(2) with 1234.5 gives "1234.50", and whole(0) with 12 gives "12".
    const auto whole = [&](int i) { return QString::number(qint64(v[i].number)); };
    const auto total = [&](int i) { return FormatFloat(QStringLiteral("#0.00"), v[i].number); };
    const auto line = [](const QString& text) { return text + QStringLiteral("\r\n"); };
    app.ui.memo2(line(QStringLiteral(" Funkcija 112-") + s.CmdLabel + QStringLiteral(" izvrsena uspjesno!")) +
                 line(QStringLiteral(" Sifra operatera    =") + QString::number(r.number)) +
                 line(QStringLiteral(" Broj izdatih racuna=") + whole(0)) +
                 line(QStringLiteral(" Broj prodaja=") + whole(1) + QStringLiteral(" ,Ukupan iznos=") + total(2)) +
                 line(QStringLiteral(" Broj prodaja sa popustom=") + whole(3) + QStringLiteral(" ,Ukupan iznos=") +
                      total(4)) +
                 line(QStringLiteral(" Broj nabavki=") + whole(5) + QStringLiteral(" ,Ukupan iznos=") + total(6)) +
                 line(QStringLiteral(" Broj korekcija=") + whole(7) + QStringLiteral(" ,Ukupan iznos=") + total(8)) +
                 line(QStringLiteral(" Ime kasira=") + name) +
                 line(QStringLiteral(" Broj povrata=") + whole(10) + QStringLiteral(" ,Ukupan iznos=") + total(11)));
    // The session copy of the name goes through vntString on the raw bytes, not through the
    // charset decode used for the report and the table.
    s.op.name = vntString(s, v[kName].text);

    if (databaseOpen(app)) {
        Table& t = app.db->f_operateri;
        // The row is keyed by the session's operator number, so the same operator asked again
        // updates one row.
        storeRow(t, app.db->FID_OPERATERA, f_operateri::F_SIFRA_OPERATERA, r.number, [&](Table& row) {
            row.setString(f_operateri::F_NAZIV_OPERATERA, name);
            // The device sends no passwords: the one the caller has set stays.
            row.setString(f_operateri::F_LOZINKA_OPERATERA, QString::number(s.op.password));
        });
        t.mergeChangeLog();
        // Lets the UI handle pending events after the table write.
        app.ui.processMessages();
    }
    // A complete answer is a success whether or not there is a table to keep
    // it in: the read to file relies on this flag alone.
    s.CmdDone = true;
}

}  // namespace kovra

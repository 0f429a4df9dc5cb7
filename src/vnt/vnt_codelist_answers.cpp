// The routing of the code-list answers, and the two answers of fixed shape:
// the tax rates (97) and one department (131).
#include "vnt/vnt_codelist_answers.h"

#include <array>

#include "link/device_text.h"
#include "link/link.h"
#include "shell/app.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/store_row.h"
#include "tables/tables.h"
#include "vnt/vnt_answer_common.h"
#include "vnt/vnt_codelist_answers_steps.h"

namespace kovra {

using namespace codelist;

void installVntCodeListParsers(Link& link) {
    link.vntParsers.insert(97, parseTaxRatesAnswer);
    link.vntParsers.insert(107, parseArticleAnswer);
    link.vntParsers.insert(112, parseOperatorAnswer);
    link.vntParsers.insert(131, parseDepartmentAnswer);
    link.vntParsers.insert(152, parseCustomerAnswer);
}

void parseTaxRatesAnswer(App& app) {
    Session& s = app.s;
    const VntAnswer answer = startVntAnswer(app, VntAnswer::kWindow);
    if (answer.n() <= 0) {
        app.ui.memo2(vntNoDataText());
        return;
    }
    // Four fields at ","; one past the end of the data is empty. A field that
    // is no number reads as 0, and -1 marks a rate the device has unset.
    const QList<QByteArray> fields = answer.dataBytes(answer.n()).split(',');
    std::array<QString, 4> texts;
    for (int j = 0; j < 4; ++j) {
        double rate = realOr(j < fields.size() ? fields[j] : QByteArray(), 0.0);
        if (rate == -1.0) rate = kTaxRateUnset;
        s.taxRates[size_t(j)] = rate;
        texts[size_t(j)] = taxRateText(rate);
    }
    s.taxRateTexts = texts;

    if (databaseOpen(app)) {
        Table& t = app.db->f_por_stope;
        for (int j = 0; j < 4; ++j) {
            storeRow(t, app.db->FID_POR_STOPA, f_por_stope::F_SIFRA_POR_STOPE, j, [&](Table& row) {
                row.setString(f_por_stope::F_STOPA_POREZA, texts[size_t(j)]);
            });
        }
        t.mergeChangeLog();
    }
    s.CmdDone = true;

    QString report = QStringLiteral("Funkcija 97-") + s.CmdLabel + QStringLiteral(" uspjesno izvrsena\r\n") +
                     QStringLiteral("Postavljene 4 poreske stope") + QStringLiteral("\r\n");
    for (int j = 0; j < 4; ++j) {
        report += QStringLiteral("Poreska stopa") + QString::number(j + 1) + u' ' + taxLetterOf(j) + u'=' +
                  texts[size_t(j)] + QStringLiteral("\r\n");
    }
    app.ui.memo2(report);

}

void parseDepartmentAnswer(App& app) {
    Session& s = app.s;
    const VntAnswer answer = startVntAnswer(app, VntAnswer::kWindow);
    const auto bad = [&] { app.ui.memo2(QStringLiteral("Neispravna poruka!")); };
    if (answer.n() <= 0) {
        app.ui.memo2(vntNoDataText());
        return;
    }
    const quint8 first = answer.byteAt(4);
    if (answer.n() == 1 && first == 'P') {
        app.ui.memo2(QStringLiteral("Funkcija 131-") + s.CmdLabel + QStringLiteral(" izvrsena uspjesno!"));
        return;
    }
    if (first != 'P') {
        app.ui.memo2(QStringLiteral("Odjeljenje nije nadjeno-Komanda nije izvrsena"));
        return;
    }

    // "P," nn "," name (at most 18 bytes) 0x0A tax "," price "," daily quantity
    // "," daily value "," period quantity "," period value "," linked 0x04
    const QByteArray& data = answer.data();
    DepartmentRecord r;
    r.number = figures(data.mid(2, 2)).value_or(0);  // anything but two figures is no department
    const qsizetype nameEnd = data.indexOf('\n', 5);
    if (data.size() < 5 || nameEnd < 0 || nameEnd > 5 + 18) {
        bad();
        return;
    }
    r.name = FromVntText(data.mid(5, nameEnd - 5), s.FontCharset);
    s.department.name = r.name;
    if (nameEnd + 1 >= data.size()) {  // no tax byte before the end of the data
        bad();
        return;
    }
    r.taxLetter = vntString(s, QByteArray(1, FromVntTaxLetter(data[nameEnd + 1])));
    s.department.taxLetter = r.taxLetter;
    if (!answer.hasEnd()) {
        bad();
        return;
    }
    VntFields fields(data.mid(nameEnd + 3));
    std::array<QByteArray, 5> f;  // price (not used), then the four amounts
    for (QByteArray& field : f) {
        const auto next = fields.next(',');
        if (!next) {
            bad();
            return;
        }
        field = *next;
    }
    r.dailyQuantity = realOr(f[1], 0);
    r.dailyValue = realOr(f[2], 0);
    r.periodQuantity = realOr(f[3], 0);
    const double periodValue = realOr(f[4], 0);
    r.linkedArticle = wholeOr(fields.rest(), 0);

    s.AnswerText = departmentRecordText(r);
    app.ui.memo2(QStringLiteral("Funkcija 131-") + s.CmdLabel + QStringLiteral(" izvrsena uspjesno ") +
                 QStringLiteral("\r\n") + QStringLiteral("Grupa robe - odjelenje: ") + QString::number(r.number) +
                 u'=' + r.name + QStringLiteral("; Porezna stopa  =") + r.taxLetter + QStringLiteral("\r\n") +
                 QStringLiteral("Kolicina dnev. izvj.   =") + FormatFloat(QStringLiteral("#0.000"), r.dailyQuantity) +
                 QStringLiteral("; Vrijednost dnev. izvj.  =") + FormatFloat(QStringLiteral("#0.00"), r.dailyValue) +
                 QStringLiteral("\r\n") + QStringLiteral("Kolicina period. izvj. =") +
                 FormatFloat(QStringLiteral("#0.000"), r.periodQuantity) +
                 QStringLiteral("; Vrijednost period. izvj.=") + FormatFloat(QStringLiteral("#0.00"), periodValue) +
                 QStringLiteral("\r\n") + QStringLiteral("Artikl veza=") +
                 FormatFloat(QStringLiteral("#0"), r.linkedArticle) + QStringLiteral("\r\n"));
    s.CmdDone = true;

    // Department 0, or one without a name, is only reported: it is no entry
    // of the list.
    if (r.number != 0 && !r.name.trimmed().isEmpty() && databaseOpen(app)) {
        Table& t = app.db->f_grupe_roba;
        storeRow(t, app.db->FID_GRUPA_ROBA, f_grupe_roba::F_SIFRA_GRUPA, r.number, [&](Table& row) {
            row.setString(f_grupe_roba::F_NAZIV_GRUPA, r.taxLetter + u'-' + r.name);
        });
        t.mergeChangeLog();
        app.ui.processMessages();
    }
}

}  // namespace kovra

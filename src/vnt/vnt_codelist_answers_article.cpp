// The article answer (107): one article record, an acknowledged write or
// deletion, or "not found" with the number of free article places.
#include <cmath>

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

// "Ostalo slobodno " + the four figures at data offsets 2 to 5. Without four
// figures there (a bare "F", a damaged answer) the count is not shown: a
// number made of other bytes would be wrong.
void reportFreePlaces(App& app, const VntAnswer& answer) {
    const auto free = figures(answer.data().mid(2, 4));
    if (!free || answer.data().size() < 6) return;
    app.ui.memo2(QStringLiteral("Ostalo slobodno ") + QString::number(*free) + QStringLiteral(" artikala ") +
                 QStringLiteral("\r\n"));
}

// The price as the article table keeps it: a fixed-point value with four
// decimals.
double currency(double value) {
    const double scaled = std::round(value * 10000.0);
    return std::isfinite(scaled) ? scaled / 10000.0 : value;
}

QString pluLog(const ArticleRecord& r, const QString& taxLetter, const QString& date) {
    const auto line = [](const char* label, const QString& value) {
        return QLatin1String(label) + value + QStringLiteral("\r\n");
    };
    return line(" Sifra Robe      ", QString::number(r.number)) + line(" Naziv robe      ", r.name) +
           line(" Cijena artikla  ", FormatFloat(QStringLiteral("#,##0.00#######"), r.price) + QStringLiteral(" KM ")) +
           line(" Grupa Robe-odjeljenje  ", QString::number(r.group)) + line(" Tarifna Grupa   ", taxLetter) +
           line(" Bar kod         ", r.barCode) +
           line(" Prodata kolicina   ", FormatFloat(QStringLiteral("#,##0.000"), r.soldQuantity)) +
           line(" Vrijednost prodaje ", FormatFloat(QStringLiteral("#,##0.00"), r.salesValue) + QStringLiteral(" KM ")) +
           line(" Zaliha          ", FormatFloat(QStringLiteral("#,##0.000"), r.stock)) +
           line(" Datum posljednjeg programiranja ", date);
}

void storeArticle(App& app, const ArticleRecord& r) {
    Tables& db = *app.db;
    Table& t = db.f_roba;
    if (r.name.isEmpty()) {
        // An emptied article slot: the local row of that number goes too.
        deleteRow(t, db.FID_ROBA, f_roba::F_SIFRA_ROBE, r.number);
        t.mergeChangeLog();
        return;
    }
    storeRow(t, db.FID_ROBA, f_roba::F_SIFRA_ROBE, r.number, [&](Table& row) {
        row.setString(f_roba::F_NAZIV_ROBE, r.name);
        row.setFloat(f_roba::F_SIFRA_GRUPA, r.group);
        row.setFloat(f_roba::F_SIFRA_POR_STOPE, r.taxIndex);
        row.setString(f_roba::F_BAR_CODE, r.barCode);
        row.setFloat(f_roba::F_CIJENA_ROBE, currency(r.price));
        row.setInteger(f_roba::F_NW, 0);
    });
    t.mergeChangeLog();
}

}  // namespace

void parseArticleAnswer(App& app) {
    Session& s = app.s;
    const VntAnswer answer = startVntAnswer(app, VntAnswer::kWindowArticle);
    if (answer.n() <= 0) {
        app.ui.memo2(vntNoDataText());
        s.CmdLabel.clear();
        return;
    }
    const quint8 first = answer.byteAt(4);
    if (first == 'F') {
        app.ui.memo2(QStringLiteral("Funkcija 107") + s.CmdLabel + QString::number(s.article.number) +
                     QStringLiteral(" nije izvrsena"));
        reportFreePlaces(app, answer);
        s.CmdLabel.clear();
        // The device holds no article there (or no further one): number 0
        // tells the reads an empty place from an answer that never came.
        s.article.number = 0;
        return;
    }
    if (answer.n() == 6 && first == 'P') {
        app.ui.memo2(QStringLiteral("Funkcija 107") + s.CmdLabel + QStringLiteral(" izvrsena uspjesno!"));
        reportFreePlaces(app, answer);
        s.CmdLabel.clear();
        s.CmdDone = true;
        return;
    }
    if (first != 'P') {
        app.ui.memo2(QStringLiteral("Artikl ") + QString::number(s.article.number) +
                     QStringLiteral(" nije nadjen-Komanda nije izvrsena"));
        s.CmdLabel.clear();
        return;
    }

    // nnnn "," date "," tax "," price "," sold quantity "," sales value ","
    // name 0x0A bar code "," group "," (skipped) "," stock 0x04
    const QByteArray record = answer.data().mid(2);
    ArticleRecord r;
    if (record.size() < 4) return;  // cut before the number ends
    const auto number = figures(record.left(4));
    if (!number)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(record.left(4))));
    r.number = *number;
    s.article.number = r.number;

    const qsizetype firstComma = record.indexOf(',');
    const qsizetype secondComma = firstComma < 0 ? -1 : record.indexOf(',', firstComma + 1);
    if (secondComma < 0 || secondComma + 1 >= record.size()) return;
    const QString date = vntString(s, record.mid(5, qMax<qsizetype>(0, secondComma - 5)));

    const char taxByte = FromVntTaxLetter(record[secondComma + 1]);
    const QString taxLetter = vntString(s, QByteArray(1, taxByte));
    static const QByteArray kTaxSymbols("AEJK");
    const qsizetype taxIndex = kTaxSymbols.indexOf(taxByte);
    r.taxIndex = taxIndex < 0 ? 4 : int(taxIndex);
    s.department.taxLetter = taxLetter;
    s.article.taxIndex = r.taxIndex;

    VntFields fields(record.mid(secondComma + 3));
    const auto price = fields.next(',');
    if (!price) return;
    r.price = vntRealNumber(*price);
    s.article.price = r.price;
    const auto sold = fields.next(',');
    if (!sold) return;
    r.soldQuantity = vntRealNumber(*sold);
    const auto value = fields.next(',');
    if (!value) return;
    r.salesValue = vntRealNumber(*value);
    const auto name = fields.next('\n');
    if (!name) return;
    r.name = FromVntText(*name, s.FontCharset).trimmed();
    s.article.name = r.name;
    const auto barCode = fields.next(',');
    if (!barCode) return;
    r.barCode = vntString(s, *barCode);
    s.article.barCode = r.barCode;
    const auto group = fields.next(',');
    if (!group) return;
    r.group = vntWholeNumber(*group);
    s.article.group = r.group;
    if (!fields.next(',') || !answer.hasEnd()) return;
    r.stock = vntRealNumber(fields.rest());

    s.AnswerText = articleRecordText(r);
    s.CmdDone = true;
    QString report = answer.n() > 20
                         ? QStringLiteral("Funkcija 107") + s.CmdLabel + QStringLiteral(" izvrsena uspjesno!") +
                               QStringLiteral("\r\n")
                         : vntString(s, record);
    if (app.ui.ticked(kPluLogBox)) report += pluLog(r, taxLetter, date);
    app.ui.memo2(report);
    s.CmdLabel.clear();

    if (r.number > 0 && databaseOpen(app)) storeArticle(app, r);
}

}  // namespace kovra

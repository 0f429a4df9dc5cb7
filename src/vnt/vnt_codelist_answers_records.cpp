// The fixed-width record texts the code-list answers leave in AnswerText, and
// the tax-rate and tax-letter texts they share.
#include "vnt/vnt_codelist_answers.h"

#include <QStringList>

#include "shell/format.h"
#include "shell/session.h"

namespace kovra {

namespace {
// FormatFloat with a pattern in which each "0" forces a figure, for example "00000" turns 42 into
// "00042".
QString number(const char* pattern, double value) { return FormatFloat(QLatin1String(pattern), value); }
}  // namespace

QString taxRateText(double rate) {
    // An exact comparison: only the unset mark itself shows as "**.**".
    return rate == kTaxRateUnset ? QStringLiteral("**.**") : number("00.00", rate);
}

QString taxLetterOf(int index) {
    // Only indices 0 to 3 have a letter; the index 4 that the article parser gives an unknown tax
    // byte yields an empty text.
    static const char* const letters[] = {"A", "E", "J", "K"};
    return index >= 0 && index < 4 ? QString::fromLatin1(letters[index]) : QString();
}

QString articleRecordText(const ArticleRecord& r) {
    // Widths are 5, 18, 13, 2 and 1, then four 13-character numbers, plus 8 joining blanks, which
    // makes 99. A number too large for its pattern makes the text longer.
    return QStringList{number("00000", r.number),
                       fitRight(r.name, 18),
                       padLeft(r.barCode.left(13), 13),
                       number("00", r.group),
                       number("0", r.taxIndex),
                       number("0000000000.00", r.price),
                       number("000000000.000", r.stock),
                       number("000000000.000", r.salesValue),
                       number("0000000000.00", r.soldQuantity)}
        .join(u' ');
}

// Widths are 2, 18 and 6, then 13, 6, 13, 6 and 13 for the three count/total pairs, plus 8 blanks,
// which makes 91.
QString operatorRecordText(const OperatorRecord& r) {
    return QStringList{number("00", r.number),
                       fitRight(r.name, 18),
                       number("000000", r.receipts),
                       number("000000", r.sales),
                       number("0000000000.00", r.salesTotal),
                       number("000000", r.corrections),
                       number("0000000000.00", r.correctionsTotal),
                       number("000000", r.refunds),
                       number("0000000000.00", r.refundsTotal)}
        .join(u' ');
}

// The linked article uses "#0", which pads nothing, so this record's width depends on that number.
QString departmentRecordText(const DepartmentRecord& r) {
    return QStringList{number("00", r.number),
                       fitRight(r.name, 18),
                       r.taxLetter,
                       number("000000000.000", r.dailyQuantity),
                       number("0000000000.00", r.dailyValue),
                       number("000000000.000", r.periodQuantity),
                       number("#0", r.linkedArticle)}
        .join(u' ');
}

QString customerRecordText(const QString& ibk, const QString& name, const QString (&lines)[4]) {
    // The IBK is cut to 13 before it is filled to 18, so it always takes the same 18-character
    // slot as the other five fields.
    QString out = fitRight(ibk.left(13), 18) + u' ' + fitRight(name, 18) + u' ';
    for (const QString& line : lines) out += fitRight(line, 18) + u' ';
    return out;
}

}  // namespace kovra

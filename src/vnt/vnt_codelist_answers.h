#pragma once
// The VNT answers that carry code-list entries: the four tax rates (97), one
// article (107), one operator's figures (112), one department (131) and one
// customer (152).
//
// Each parser reads the checked answer at offset 0 of `InputBuffer` through
// its fixed window, reports to Memo2, copies the entry into the current-entry
// values of the Session, leaves the fixed-width record text in `AnswerText`
// (107, 112, 131, 152: the records the reads to file store) and, while the
// database is open, writes the entry into its table under the table's
// register number (find by key, edit or append, post, merge). Every parser
// clears `CmdDone` first and sets it when the entry was complete.
#include <QString>

namespace kovra {

struct App;
struct Link;

// Registers the five parsers in the VNT routing table of the link.
void installVntCodeListParsers(Link& link);

void parseTaxRatesAnswer(App& app);    // 97 -> f_por_stope
void parseArticleAnswer(App& app);     // 107 -> f_roba
void parseOperatorAnswer(App& app);    // 112 -> f_operateri
void parseDepartmentAnswer(App& app);  // 131 -> f_grupe_roba
void parseCustomerAnswer(App& app);    // 152 -> f_kupci

// A tax rate as the tables and the rate form show it: "**.**" for an unset
// rate (65535), the pattern "00.00" otherwise (17 -> "17.00", 7.5 -> "07.50").
QString taxRateText(double rate);

// The tax letter of a tax-rate index (0 "A", 1 "E", 2 "J", 3 "K"); empty for
// any other index.
QString taxLetterOf(int index);

// The record texts of the reads to file, one blank between fields.
struct ArticleRecord {
    int number = 0;
    QString name;
    QString barCode;
    int group = 0;
    int taxIndex = 0;
    double price = 0, stock = 0, salesValue = 0, soldQuantity = 0;
};
QString articleRecordText(const ArticleRecord& r);  // 99 characters when the numbers fit

struct OperatorRecord {
    int number = 0;
    QString name;
    int receipts = 0, sales = 0, corrections = 0, refunds = 0;
    double salesTotal = 0, correctionsTotal = 0, refundsTotal = 0;
};
QString operatorRecordText(const OperatorRecord& r);  // 91 characters

struct DepartmentRecord {
    int number = 0;
    QString name;
    QString taxLetter;
    double dailyQuantity = 0, dailyValue = 0, periodQuantity = 0;
    int linkedArticle = 0;
};
QString departmentRecordText(const DepartmentRecord& r);

// IBK, name and address lines 1 to 4, each cut (IBK to 13, the rest to 18),
// filled to 18 and followed by one blank: 114 characters.
QString customerRecordText(const QString& ibk, const QString& name, const QString (&lines)[4]);

}  // namespace kovra

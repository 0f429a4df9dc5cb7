#pragma once
#include <QString>
#include <array>
#include <optional>

#include "shell/ui.h"

namespace kovra {

// The checks an entry form runs when the user presses OK, for both device
// families. Each takes the filled Form and gives either the values it holds,
// read and cut as the form keeps them, or the exact message the user sees.
// The first failing check wins; nothing is changed by a check.

enum class FormFamily { Vnt, Fav };

template <class T>
struct Checked {
    std::optional<T> values;
    // The message of the failed check. Empty with no values: the form
    // refuses silently (the department dialog without a tax letter).
    QString message;

    bool ok() const { return values.has_value(); }
    static Checked fail(QString text) { return Checked{std::nullopt, std::move(text)}; }
};

// "Tf_unos_sifre_robe". Name and bar code are taken as typed.
struct ArticleEntry {
    int number = 0;
    QString name;
    QString barCode;
    int group = 0;
    int taxIndex = 0;
    double price = 0.0;
    bool localOnly = false;  // "Unos samo u bazu"
};
// The article write of the VNT "Sifarnici" menu carries its own spelling of
// two messages; every other use of the form shows the common ones.
enum class ArticleMessages { Common, SingleCodeWrite };
Checked<ArticleEntry> checkArticleForm(const Form& form, ArticleMessages messages = ArticleMessages::Common);

// "Tf_unos_operatera". The VNT family keeps operators 1 to 18. The password
// length is 6 on the code-list tabs and 4 in the VNT menu's operator write.
struct OperatorEntry {
    int number = 0;
    QString name;  // trimmed
    qint64 password = 0;
};
Checked<OperatorEntry> checkOperatorForm(const Form& form, FormFamily family, int maxPasswordLength = 6);

// "TChangePassw".
struct PasswordChangeEntry {
    int number = 0;
    qint64 oldPassword = 0;
    qint64 newPassword = 0;
};
Checked<PasswordChangeEntry> checkPasswordForm(const Form& form);

// "TF_UnosVP_Klijenta": each field cut to what the form keeps.
struct CustomerEntry {
    int number = 0;
    QString name;                    // 18, trimmed
    std::array<QString, 3> address;  // 18 each
    QString ibk;                     // 13
};
Checked<CustomerEntry> checkCustomerForm(const Form& form);

// "Tf_unos_poreskih_stopa": the four letters (first character of each letter
// field) and the four rates, kTaxRateUnset for "**.**".
struct TaxRateEntry {
    std::array<QString, 4> letters;
    std::array<double, 4> rates{};
};
Checked<TaxRateEntry> checkTaxRateForm(const Form& form);

// "TF_Odjelj" on "Potvrdi". `third` is the linked article (VNT, whole
// number) or the price (FAV).
struct DepartmentEntry {
    int number = 0;
    QString name;  // trimmed, 18
    QString taxLetter;
    int taxIndex = 0;
    double third = 0.0;
};
Checked<DepartmentEntry> checkDepartmentForm(const Form& form, FormFamily family);

// The IBK typed for "Citanje kupaca" of both families: thirteen characters,
// the first seven and the last six whole numbers.
Checked<QString> checkCustomerIbk(const QString& text);

// The number readers behind the checks, with the conversion texts the
// messages quote: "'x' is not a valid integer value" and "'x' is not a
// valid floating point value".
std::optional<int> wholeNumber(const QString& text);
std::optional<double> realNumber(const QString& text);
QString notIntegerText(const QString& text);
QString notFloatText(const QString& text);

}  // namespace kovra

// The checks of the entry forms of both families: every refusal message once,
// the first failing check winning, and what the forms keep of their fields.
#include <gtest/gtest.h>

#include <functional>

#include "shell/entry_checks.h"
#include "shell/forms.h"
#include "shell/session.h"

using namespace kovra;

namespace {

using Fields = QList<QPair<QString, QString>>;

// Starts from a fresh form made by the spec and sets only the listed fields, in order; unlisted
// fields keep the spec's defaults, which is how the tax-rate cases pass with no fields at all.
Form filled(const FormSpec& spec, const Fields& fields) {
    Form f = spec.make();
    for (const auto& [name, text] : fields) f.setField(name, text);
    return f;
}

// Reduces a Checked result to one string so every case compares a QString: "ok" on success,
// otherwise the message, which may itself be empty.
template <class T>
QString outcome(const Checked<T>& c) {
    return c.ok() ? QStringLiteral("ok") : c.message;
}

// Valid forms, which each case spoils in one or more fields.
const Fields kArticle{{ArticleForm::ESR, QStringLiteral("5")}, {ArticleForm::EGR, QStringLiteral("3")},
                      {ArticleForm::ETG, QStringLiteral("1")}, {ArticleForm::ECR, QStringLiteral("12.5")}};
// The password has four numerals, and length acts as an upper bound: 4 numerals pass with length
// 6, 7 fail with 6, and 5 fail with 4.
const Fields kOperator{{OperatorForm::Edit1, QStringLiteral("3")}, {OperatorForm::Edit3, QStringLiteral("1234")}};
// Each value sits at the edge it is allowed: operator 19 passes and 20 fails, an old password of 5
// characters passes and one of 6 fails, and a new password of 99999 passes and 100000 fails.
const Fields kPassword{{PasswordForm::ESifra, QStringLiteral("19")},
                       {PasswordForm::EStara, QStringLiteral("12345")},
                       {PasswordForm::ENova, QStringLiteral("99999")}};
const Fields kDepartment{{DepartmentForm::ESifraGrupe, QStringLiteral("4")},
                         {DepartmentForm::CBPoreskaStopa, QStringLiteral("E")},
                         {DepartmentForm::ENazivGrupe, QStringLiteral("Voce")}};

// Takes base by value so the constant bases stay untouched; every entry with a matching name is
// overwritten, and names not in the base are appended, such as ENR, EBK, cbUnos or ETreci.
Fields with(Fields base, const Fields& changes) {
    for (const auto& [name, text] : changes) {
        bool found = false;
        for (auto& field : base)
            if (field.first == name) {
                field.second = text;
                found = true;
            }
        if (!found) base.append({name, text});
    }
    return base;
}

// The check is deferred in a std::function so each form is built and checked only when the loop
// runs it, and what labels the failure output.
struct Case {
    const char* what;
    std::function<QString()> check;
    QString expected;  // the message, or "ok"
};

}  // namespace

TEST(EntryChecks, EveryMessageOnceAndTheFirstFailureWins) {
    // Returns a closure that copies changes and the message set; the SingleCodeWrite set differs
    // from Common only in the wording of the group and tax-group messages.
    const auto article = [](const Fields& changes, ArticleMessages m = ArticleMessages::Common) {
        return [=] { return outcome(checkArticleForm(filled(ArticleForm::spec(), with(kArticle, changes)), m)); };
    };
    // Forwards family and length; the cases leave length at 6 unless they model the shorter menu
    // password.
    const auto op = [](const Fields& changes, FormFamily family, int length = 6) {
        return [=] {
            return outcome(checkOperatorForm(filled(OperatorForm::spec(), with(kOperator, changes)), family, length));
        };
    };
    const auto password = [](const Fields& changes) {
        return [=] { return outcome(checkPasswordForm(filled(PasswordForm::spec(), with(kPassword, changes)))); };
    };
    // Fills only the number field, so the other customer fields keep the spec's defaults.
    const auto customer = [](const QString& number) {
        return [=] {
            return outcome(checkCustomerForm(filled(CustomerForm::spec(), {{CustomerForm::ESifra_VPklijenta, number}})));
        };
    };
    // Starts from the spec's defaults rather than a base list, since the defaults alone already
    // pass.
    const auto rates = [](const Fields& changes) {
        return [=] { return outcome(checkTaxRateForm(filled(TaxRateForm::spec(), changes))); };
    };
    const auto department = [](const Fields& changes, FormFamily family) {
        return [=] {
            return outcome(checkDepartmentForm(filled(DepartmentForm::spec(), with(kDepartment, changes)), family));
        };
    };
    // Prefix that the department check puts in front of a conversion error, separated from it by
    // CRLF.
    const QString bad = QStringLiteral("Neki od podataka nije korektan!\r\n");
    const auto A = ArticleMessages::SingleCodeWrite;
    const auto V = FormFamily::Vnt;
    const auto F = FormFamily::Fav;

    // Within each group the cases follow the order of the checks, so a case that spoils several
    // fields expects the earliest one's message. For example, "every field bad" reports the
    // article number. For tax rates, all four lengths are checked before any conversion, so a rate
    // that is too long beats letters in a later one. The expected department message is empty when
    // the tax letter is missing, which outcome keeps apart from "ok".
    const Case cases[] = {
        // Article form, in the order of its checks.
        {"article: valid", article({}), QStringLiteral("ok")},
        {"article: every field bad, number first",
         article({{ArticleForm::ESR, QStringLiteral("5a")}, {ArticleForm::EGR, QStringLiteral("x")},
                  {ArticleForm::ETG, QStringLiteral("x")}, {ArticleForm::ECR, QStringLiteral("x")}}),
         QStringLiteral("Pogresan unos sifre robe")},
        {"article: group", article({{ArticleForm::EGR, QStringLiteral("3.0")}, {ArticleForm::ETG, QStringLiteral("x")}}),
         QStringLiteral("Pogresan unos  grupe robe - broj broj odelenja")},
        {"article: tax group", article({{ArticleForm::ETG, QString()}, {ArticleForm::ECR, QStringLiteral("x")}}),
         QStringLiteral("Pogresan unos tarifne grupe - broj tarifne stope")},
        {"article: price with a comma", article({{ArticleForm::ECR, QStringLiteral("12,50")}}),
         QStringLiteral("Pogresan unos cijene robe ")},
        {"article: price inf", article({{ArticleForm::ECR, QStringLiteral("inf")}}),
         QStringLiteral("Pogresan unos cijene robe ")},
        {"article, single code write: group", article({{ArticleForm::EGR, QStringLiteral("g")}}, A),
         QStringLiteral("Pogresan unost  grupe robe - broj broj odelenja")},
        {"article, single code write: tax group", article({{ArticleForm::ETG, QStringLiteral("A")}}, A),
         QStringLiteral("Pogresan tarifne grupe - broj tarifne stope")},
        {"article: out-of-range numbers are the writes' business", article({{ArticleForm::ETG, QStringLiteral("4")}}, A),
         QStringLiteral("ok")},

        // Operator form: the families differ in the number only.
        {"operator FAV: number 30", op({{OperatorForm::Edit1, QStringLiteral("30")}}, F), QStringLiteral("ok")},
        {"operator FAV: number not whole", op({{OperatorForm::Edit1, QStringLiteral("3x")}}, F),
         QStringLiteral("Pogresan unos broja sifre operatera ")},
        {"operator VNT: number 19", op({{OperatorForm::Edit1, QStringLiteral("19")}}, V),
         QStringLiteral("Pogresan unos broja sifre operatera ")},
        {"operator VNT: number 0", op({{OperatorForm::Edit1, QStringLiteral("0")}}, V),
         QStringLiteral("Pogresan unos broja sifre operatera ")},
        {"operator VNT: number 18", op({{OperatorForm::Edit1, QStringLiteral("18")}}, V), QStringLiteral("ok")},
        {"operator: seven numerals", op({{OperatorForm::Edit3, QStringLiteral("1234567")}}, V),
         QStringLiteral("Lozinka mora imati  6 karaktera)")},
        {"operator: six numerals", op({{OperatorForm::Edit3, QStringLiteral("123456")}}, F), QStringLiteral("ok")},
        {"operator, VNT menu write: five numerals", op({{OperatorForm::Edit3, QStringLiteral("12345")}}, V, 4),
         QStringLiteral("Lozinka mora imati  4 karaktera)")},
        {"operator: letters", op({{OperatorForm::Edit3, QStringLiteral("12a")}}, F),
         QStringLiteral("Unesena lozinka mora biti broj!")},
        {"operator: empty password", op({{OperatorForm::Edit3, QString()}}, V),
         QStringLiteral("Unesena lozinka mora biti broj!")},

        // Password dialog.
        {"password: valid", password({}), QStringLiteral("ok")},
        {"password: operator 20", password({{PasswordForm::ESifra, QStringLiteral("20")}}),
         QStringLiteral("Pogresan unos  sifre operatera ")},
        {"password: new 0", password({{PasswordForm::ENova, QStringLiteral("0")}}),
         QStringLiteral("Pogresano unosa vrijednost nove lozinke operatera ")},
        {"password: new 100000", password({{PasswordForm::ENova, QStringLiteral("100000")}}),
         QStringLiteral("Pogresano unosa vrijednost nove lozinke operatera ")},
        {"password: old of six characters", password({{PasswordForm::EStara, QStringLiteral("123456")}}),
         QStringLiteral("Lozinka mora imati do 5 karaktera)")},
        {"password: old not a number", password({{PasswordForm::EStara, QStringLiteral("12b")}}),
         QStringLiteral("Unesena stara lozinka mora biti broj!")},

        // Customer form: only the number is checked, on its first four characters.
        {"customer: 12345 keeps 1234", customer(QStringLiteral("12345")), QStringLiteral("ok")},
        {"customer: letters", customer(QStringLiteral("12a4")),
         QStringLiteral("Greska unosa sifre veleprodajnog klijenta - moze biti samo broj!)")},

        // Tax-rate form: lengths of all four first, then conversions.
        {"rates: defaults", rates({}), QStringLiteral("ok")},
        {"rates: third rate too long, fourth letters",
         rates({{TaxRateForm::ma(2), QStringLiteral("X")},
                {TaxRateForm::me(2), QStringLiteral("17.000")},
                {TaxRateForm::me(3), QStringLiteral("ab")}}),
         QStringLiteral("Neispravna poreska stopa J")},
        {"rates: letters", rates({{TaxRateForm::me(1), QStringLiteral("abc")}}),
         QStringLiteral("'abc' is not a valid floating point value")},

        // Department dialog.
        {"department: valid", department({}, V), QStringLiteral("ok")},
        {"department: no letter sends nothing and says nothing", department({{DepartmentForm::CBPoreskaStopa, QString()}}, V),
         QString()},
        {"department: letter B", department({{DepartmentForm::CBPoreskaStopa, QStringLiteral("B")}}, V),
         QStringLiteral("Neispravna poreska stopa!")},
        {"department: group number", department({{DepartmentForm::ESifraGrupe, QStringLiteral("4x")}}, F),
         bad + QStringLiteral("'4x' is not a valid integer value")},
        {"department VNT: linked article must be whole", department({{DepartmentForm::ETreci, QStringLiteral("1.5")}}, V),
         bad + QStringLiteral("'1.5' is not a valid integer value")},
        {"department FAV: price 1.5", department({{DepartmentForm::ETreci, QStringLiteral("1.5")}}, F),
         QStringLiteral("ok")},
        {"department FAV: price", department({{DepartmentForm::ETreci, QStringLiteral("x")}}, F),
         bad + QStringLiteral("'x' is not a valid floating point value")},
    };
    // Each case's label is streamed into a failed expectation, since every failure in this loop
    // otherwise reports the same line.
    for (const Case& c : cases) EXPECT_EQ(c.check(), c.expected) << c.what;
}

TEST(EntryChecks, ValuesAreKeptAsTheFormsKeepThem) {
    // The spoiled fields show which values are kept raw, which are parsed and which come from a
    // flag.
    const auto a = checkArticleForm(filled(
        ArticleForm::spec(), with(kArticle, {{ArticleForm::ENR, QStringLiteral(" Mlijeko ")},
                                             {ArticleForm::EBK, QStringLiteral("  000123 ")},
                                             {ArticleForm::ESR, QStringLiteral(" 5")},
                                             {ArticleForm::cbUnos, QStringLiteral("1")}})));
    ASSERT_TRUE(a.ok());
    // The number " 5" parses to 5 despite its leading space.
    EXPECT_EQ(a.values->number, 5);
    EXPECT_EQ(a.values->name, QStringLiteral(" Mlijeko "));  // as typed
    // The bar code is kept exactly as typed, leading zeros and spaces included.
    EXPECT_EQ(a.values->barCode, QStringLiteral("  000123 "));
    EXPECT_EQ(a.values->group, 3);
    EXPECT_EQ(a.values->taxIndex, 1);
    EXPECT_DOUBLE_EQ(a.values->price, 12.5);
    // cbUnos set to "1" turns on localOnly.
    EXPECT_TRUE(a.values->localOnly);

    const auto o = checkOperatorForm(
        filled(OperatorForm::spec(), with(kOperator, {{OperatorForm::Edit2, QStringLiteral("  Ana  ")}})), FormFamily::Vnt);
    ASSERT_TRUE(o.ok());
    // The operator name is trimmed on both sides, unlike the article name.
    EXPECT_EQ(o.values->name, QStringLiteral("Ana"));
    EXPECT_EQ(o.values->password, 1234);

    // Each customer field is cut to a fixed length. The number keeps its first 4 characters, so
    // "12345" becomes 1234. The name and the first address line keep 18 characters, so "Trgovina
    // Kovac d.o" ends exactly there. The second address line stays empty, and the 14-digit ibk
    // drops its last digit to keep 13.
    const auto c = checkCustomerForm(filled(
        CustomerForm::spec(),
        {{CustomerForm::ESifra_VPklijenta, QStringLiteral("12345")},
         {CustomerForm::ENazivVPklijenta, QStringLiteral("Trgovina Kovac d.o.o. Sarajevo")},
         {CustomerForm::ENazivSjedistaVPklijenta, QStringLiteral("Sarajevo centar 1234")},
         {CustomerForm::EIBKVPklijenta, QStringLiteral("42000000000041")}}));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.values->number, 1234);
    EXPECT_EQ(c.values->name, QStringLiteral("Trgovina Kovac d.o"));
    EXPECT_EQ(c.values->address[0], QStringLiteral("Sarajevo centar 12"));
    EXPECT_EQ(c.values->address[1], QString());
    EXPECT_EQ(c.values->ibk, QStringLiteral("4200000000004"));

    const auto r = checkTaxRateForm(filled(TaxRateForm::spec(), {{TaxRateForm::ma(0), QStringLiteral("Xy")},
                                                                 {TaxRateForm::me(0), QStringLiteral(" 7.5 ")}}));
    ASSERT_TRUE(r.ok());
    // Each letter field keeps only its first character, so "Xy" gives X; the other slots keep
    // their default letters E, J and K.
    EXPECT_EQ(r.values->letters, (std::array<QString, 4>{QStringLiteral("X"), QStringLiteral("E"), QStringLiteral("J"),
                                                         QStringLiteral("K")}));
    // " 7.5 " parses to 7.5 despite its spaces; the second rate keeps its default 17.0, and the
    // last two stay kTaxRateUnset.
    EXPECT_EQ(r.values->rates, (std::array<double, 4>{7.5, 17.0, kTaxRateUnset, kTaxRateUnset}));

    const auto d = checkDepartmentForm(
        filled(DepartmentForm::spec(),
               with(kDepartment, {{DepartmentForm::CBPoreskaStopa, QStringLiteral("K")},
                                  {DepartmentForm::ENazivGrupe, QStringLiteral("  Mlijecni proizvodi svjezi ")},
                                  {DepartmentForm::ETreci, QStringLiteral("12")}})),
        FormFamily::Vnt);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.values->name, QStringLiteral("Mlijecni proizvodi"));  // trimmed, then cut to 18
    // The tax letter K maps to index 3.
    EXPECT_EQ(d.values->taxIndex, 3);
    EXPECT_EQ(d.values->number, 4);
    // In the VNT family ETreci is parsed as a whole number, so "12" gives 12; in FAV the same
    // field takes a price such as 1.5.
    EXPECT_EQ(d.values->third, 12);
}

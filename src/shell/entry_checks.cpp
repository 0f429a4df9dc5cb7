/*
 * Turns the text fields of the entry forms into typed entries, one check function per form. Each
 * function reads fields through Form::field with that form's field enum and converts numbers with
 * wholeNumber and realNumber. It returns at the first failure through Checked::fail with the
 * message; on success it gives the filled entry with an empty message. The allowed ranges differ
 * by form and, for operators and departments, by device family.
 */
#include "shell/entry_checks.h"

#include <cmath>

#include "shell/forms.h"
#include "shell/session.h"

namespace kovra {

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    // Surrounding spaces are dropped first; base 10 refuses text such as "0x1A", and a value
    // outside int's range also fails.
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> realNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers to the library, but no price or rate is
    // either.
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString notIntegerText(const QString& text) { return QStringLiteral("'%1' is not a valid integer value").arg(text); }

QString notFloatText(const QString& text) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

Checked<ArticleEntry> checkArticleForm(const Form& form, ArticleMessages messages) {
    using F = ArticleForm;
    // The choice only changes the group and tax messages.
    const bool single = messages == ArticleMessages::SingleCodeWrite;
    ArticleEntry e;
    const auto number = wholeNumber(form.field(F::ESR));
    if (!number) return Checked<ArticleEntry>::fail(QStringLiteral("Pogresan unos sifre robe"));
    const auto group = wholeNumber(form.field(F::EGR));
    if (!group)
        return Checked<ArticleEntry>::fail(single ? QStringLiteral("Pogresan unost  grupe robe - broj broj odelenja")
                                                  : QStringLiteral("Pogresan unos  grupe robe - broj broj odelenja"));
    const auto tax = wholeNumber(form.field(F::ETG));
    if (!tax)
        return Checked<ArticleEntry>::fail(single ? QStringLiteral("Pogresan tarifne grupe - broj tarifne stope")
                                                  : QStringLiteral("Pogresan unos tarifne grupe - broj tarifne stope"));
    const auto price = realNumber(form.field(F::ECR));
    if (!price) return Checked<ArticleEntry>::fail(QStringLiteral("Pogresan unos cijene robe "));
    e.number = *number;
    e.group = *group;
    e.taxIndex = *tax;
    e.price = *price;
    e.name = form.field(F::ENR);
    e.barCode = form.field(F::EBK);
    // Only the exact text "1" sets localOnly.
    e.localOnly = form.field(F::cbUnos) == QStringLiteral("1");
    return {e, {}};
}

Checked<OperatorEntry> checkOperatorForm(const Form& form, FormFamily family, int maxPasswordLength) {
    using F = OperatorForm;
    const auto number = wholeNumber(form.field(F::Edit1));
    // The 1 to 18 range holds only for Vnt; Fav takes any whole number, zero or negative included.
    if (!number || (family == FormFamily::Vnt && (*number < 1 || *number > 18)))
        return Checked<OperatorEntry>::fail(QStringLiteral("Pogresan unos broja sifre operatera "));
    const QString password = form.field(F::Edit3);
    // Length is checked before the numeric read, so "1234567" with a limit of 6 gets the length
    // message. An empty password passes here and then fails as not a number.
    if (password.size() > maxPasswordLength)
        return Checked<OperatorEntry>::fail(QStringLiteral("Lozinka mora imati  %1 karaktera)").arg(maxPasswordLength));
    // The password is kept as its integer value, so leading zeros go: "0042" becomes 42.
    const auto value = wholeNumber(password);
    if (!value) return Checked<OperatorEntry>::fail(QStringLiteral("Unesena lozinka mora biti broj!"));
    return {OperatorEntry{*number, form.field(F::Edit2).trimmed(), *value}, {}};
}

Checked<PasswordChangeEntry> checkPasswordForm(const Form& form) {
    using F = PasswordForm;
    const auto number = wholeNumber(form.field(F::ESifra));
    // Operators 1 to 19 here, whatever the family.
    if (!number || *number < 1 || *number > 19)
        return Checked<PasswordChangeEntry>::fail(QStringLiteral("Pogresan unos  sifre operatera "));
    const auto fresh = wholeNumber(form.field(F::ENova));
    if (!fresh || *fresh < 1 || *fresh > 99999)
        return Checked<PasswordChangeEntry>::fail(
            QStringLiteral("Pogresano unosa vrijednost nove lozinke operatera "));
    const QString old = form.field(F::EStara);
    // The old password is limited to five characters and must be a number, while the new one must
    // lie in 1 to 99999.
    if (old.size() > 5) return Checked<PasswordChangeEntry>::fail(QStringLiteral("Lozinka mora imati do 5 karaktera)"));
    const auto oldValue = wholeNumber(old);
    if (!oldValue) return Checked<PasswordChangeEntry>::fail(QStringLiteral("Unesena stara lozinka mora biti broj!"));
    return {PasswordChangeEntry{*number, *oldValue, *fresh}, {}};
}

Checked<CustomerEntry> checkCustomerForm(const Form& form) {
    using F = CustomerForm;
    constexpr int kText = 18;
    // Only the first four characters are read, so "123456" becomes 1234 and "12ab" fails.
    const auto number = wholeNumber(form.field(F::ESifra_VPklijenta).left(4));
    if (!number)
        return Checked<CustomerEntry>::fail(
            QStringLiteral("Greska unosa sifre veleprodajnog klijenta - moze biti samo broj!)"));
    CustomerEntry e;
    e.number = *number;
    // Cut to 18 and then trimmed; the address lines are cut but keep their spaces.
    e.name = form.field(F::ENazivVPklijenta).left(kText).trimmed();
    e.address = {form.field(F::ENazivSjedistaVPklijenta).left(kText), form.field(F::EAdresaVPklijenta1).left(kText),
                 form.field(F::EAdresaVPklijenta2).left(kText)};
    // The IBK is only cut here; checkCustomerIbk is the check that tests its form.
    e.ibk = form.field(F::EIBKVPklijenta).left(13);
    return {e, {}};
}

Checked<TaxRateEntry> checkTaxRateForm(const Form& form) {
    static const QString kNames[] = {QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("J"), QStringLiteral("K")};
    static const QString kUnset = QStringLiteral("**.**");
    TaxRateEntry e;
    // The length check runs over all four rates before any conversion.
    for (int i = 0; i < 4; ++i)
        if (form.field(TaxRateForm::me(i)).trimmed().size() > 5)
            return Checked<TaxRateEntry>::fail(QStringLiteral("Neispravna poreska stopa ") + kNames[i]);
    // Each letter is the first character of its field, or empty when the field is empty.
    for (int i = 0; i < 4; ++i) {
        const QString text = form.field(TaxRateForm::me(i));
        e.letters[size_t(i)] = form.field(TaxRateForm::ma(i)).left(1);
        // "**.**" is five characters, so it passes the length check; it is compared after
        // trimming.
        if (text.trimmed() == kUnset) {
            e.rates[size_t(i)] = kTaxRateUnset;
            continue;
        }
        const auto rate = realNumber(text);
        if (!rate) return Checked<TaxRateEntry>::fail(notFloatText(text.trimmed()));
        e.rates[size_t(i)] = *rate;
    }
    return {e, {}};
}

Checked<DepartmentEntry> checkDepartmentForm(const Form& form, FormFamily family) {
    using F = DepartmentForm;
    DepartmentEntry e;
    // Trimmed before the cut, the opposite order from the customer name.
    e.name = form.field(F::ENazivGrupe).trimmed().left(18);
    e.taxLetter = form.field(F::CBPoreskaStopa);
    // An empty letter fails with an empty message, so the form refuses silently.
    if (e.taxLetter.isEmpty()) return Checked<DepartmentEntry>::fail({});
    static const QString kLetters = QStringLiteral("AEJK");
    // Only one letter of "AEJK" is accepted, case and all, and taxIndex is its position: "J" gives
    // 2, while "j" or "AE" fail.
    const qsizetype index = e.taxLetter.size() == 1 ? kLetters.indexOf(e.taxLetter) : -1;
    if (index < 0) return Checked<DepartmentEntry>::fail(QStringLiteral("Neispravna poreska stopa!"));
    e.taxIndex = int(index);
    // Every number failure below starts with this line, joined to the conversion text by CR LF.
    const QString bad = QStringLiteral("Neki od podataka nije korektan!\r\n");
    const QString numberText = form.field(F::ESifraGrupe);
    const auto number = wholeNumber(numberText);
    if (!number) return Checked<DepartmentEntry>::fail(bad + notIntegerText(numberText));
    e.number = *number;
    const QString thirdText = form.field(F::ETreci);
    // For Vnt, the linked article's whole number is stored in the double field.
    if (family == FormFamily::Vnt) {
        const auto linked = wholeNumber(thirdText);
        if (!linked) return Checked<DepartmentEntry>::fail(bad + notIntegerText(thirdText));
        e.third = *linked;
    } else {
        const auto price = realNumber(thirdText);
        if (!price) return Checked<DepartmentEntry>::fail(bad + notFloatText(thirdText));
        e.third = *price;
    }
    return {e, {}};
}

Checked<QString> checkCustomerIbk(const QString& text) {
    using R = Checked<QString>;
    // The length is taken on the text as given. For example, "1234567890123" splits into 1234567
    // and 890123.
    if (text.size() != 13) return R::fail(QStringLiteral("Greska unosa IBK kupca!"));
    if (!wholeNumber(text.left(7))) return R::fail(QStringLiteral("Greska unosa IBK  kupca - mora biti broj"));
    if (!wholeNumber(text.mid(7, 6))) return R::fail(QStringLiteral("Greska unosa IBK  kupac - mora biti broj"));
    return R{text, {}};
}

}  // namespace kovra

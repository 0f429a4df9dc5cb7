// The VNT "Sifarnici" items other than the article ones: IBSA logon, tax
// rates, operators, the password change, departments and customers.
#include "vnt/vnt_codelist_procedures.h"

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

constexpr int kDepartments = 50;
constexpr int kDepartmentNameWidth = 18;

// A department name the device gives for an unused place: nothing but
// blanks, 0x00 and 0xFF bytes. The bytes decide, not the letters they
// decode to under the active code page.
bool emptyDepartmentName(const Session& s, const QString& name) {
    for (char c : pcBytes(name, s.FontCharset))
        if (c != ' ' && c != '\0' && c != '\xFF') return false;
    return true;
}

// A whole number from `low` to `high`, else nullopt.
std::optional<int> inRange(const QString& text, int low, int high) {
    const auto n = wholeNumber(text);
    if (!n || *n < low || *n > high) return std::nullopt;
    return n;
}

}  // namespace

void writeVntOperator(App& app, const OperatorEntry& entry) {
    CurrentOperator& op = app.s.op;
    op.number = entry.number;
    op.name = entry.name;
    op.password = entry.password;
    vnt102WriteOperatorName(app);
}

Outcome VntLoginIbsa(App& app) {
    vnt163IbsaLogon(app);
    return Outcome::Done;
}

Outcome VntCitanjePoreskihStopa(App& app) {
    vnt97ReadTaxRates(app);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome VntUpisPoreskihStopa(App& app) {
    Session& s = app.s;
    // The rate answer leaves its texts for the form's rate fields.
    s.taxRateTexts = {};
    vnt97ReadTaxRates(app);
    Form form = TaxRateForm::spec().make();
    for (int i = 0; i < 4; ++i)
        if (!s.taxRateTexts[size_t(i)].isEmpty()) form.setField(TaxRateForm::me(i), s.taxRateTexts[size_t(i)]);
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const Checked<TaxRateEntry> checked = checkTaxRateForm(form);
    if (!checked.ok()) {
        // The form closes as cancelled after its message; nothing is written.
        app.ui.message(checked.message);
        return Outcome::Cancelled;
    }
    s.department.taxLetter = checked.values->letters[0];
    s.taxRates = checked.values->rates;
    vnt96WriteTaxRates(app);
    app.clock.pause(100);
    vnt97ReadTaxRates(app);
    return Outcome::Done;
}

Outcome VntCitanjeOperatera(App& app) {
    const std::optional<QString> text = app.ui.input(
        QStringLiteral("Ocitaj  operatera "), QStringLiteral("Ocitaj operatera fiskalnog uredjaja broj "), QStringLiteral("0"));
    if (!text) return Outcome::Cancelled;
    const auto number = wholeNumber(*text);
    if (!number) {
        app.ui.message(QStringLiteral("Greska unosa sifre - broja operatera"));
        return Outcome::Failed;
    }
    if (*number < 1 || *number > 18) {
        app.ui.message(QStringLiteral("Neispravan redni broj kasira!"));
        return Outcome::Failed;
    }
    vnt112ReadOperator(app, *number);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome VntUpisOperatera(App& app) {
    Form form = OperatorForm::spec().make();
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    // The VNT menu's write keeps passwords of up to four figures.
    const Checked<OperatorEntry> checked = checkOperatorForm(form, FormFamily::Vnt, 4);
    if (!checked.ok()) {
        app.ui.message(checked.message);
        return Outcome::Failed;
    }
    writeVntOperator(app, *checked.values);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome VntPromjenaLozinkeOperatera(App& app) {
    const QString outOfBounds = QStringLiteral("Vrijednost lozinke van dozvoljenih granica");
    const std::optional<QString> numberText =
        app.ui.input(QStringLiteral("SIFRA OPERATERA"), QStringLiteral("Unesite redni broj operatera"), QStringLiteral("0"));
    if (!numberText) return Outcome::Cancelled;
    const auto number = inRange(*numberText, 1, 20);
    if (!number) {
        app.ui.message(QStringLiteral("Podatak mora biti  broj veci od nule a manji od 20"));
        return Outcome::Failed;
    }
    app.s.op.number = *number;

    const std::optional<QString> oldText =
        app.ui.input(QStringLiteral("STARA LOZINKA"), QStringLiteral("Unesite staru lozinku operatera"), QStringLiteral("0"));
    if (!oldText) return Outcome::Cancelled;
    const auto old = inRange(*oldText, 0, 9999);
    if (!old) {
        app.ui.message(outOfBounds);
        return Outcome::Failed;
    }
    app.s.op.password = *old;

    const std::optional<QString> newText =
        app.ui.input(QStringLiteral("NOVA LOZINKA"),
                     QStringLiteral("Unesite novu lozinku u formatu NOVA LOZINKA/NOVA LOZINKA"), QStringLiteral("0/0"));
    if (!newText) return Outcome::Cancelled;
    const qsizetype slash = newText->indexOf(u'/');
    if (slash < 0) {
        app.ui.message(QStringLiteral("Neispravan format unosa lozinke!"));
        return Outcome::Failed;
    }
    const auto first = inRange(newText->left(slash).trimmed(), 0, 9999);
    const auto second = inRange(newText->mid(slash + 1).trimmed(), 0, 9999);
    if (!first || !second) {
        app.ui.message(outOfBounds);
        return Outcome::Failed;
    }
    if (*first != *second) {
        app.ui.message(QStringLiteral("Obe vrijednosti nove lozinke moraju biti identicne!"));
        return Outcome::Failed;
    }
    vnt101WriteOperatorPassword(app, *first);
    app.clock.pause(100);
    return Outcome::Done;
}

Outcome VntCitanjeGrupaRobe(App& app) {
    for (int n = 1; n <= kDepartments; ++n) vnt131ReadDepartment(app, n);
    app.clock.delay(100);
    return Outcome::Done;
}

Outcome VntUnosGrupaRoba(App& app) {
    Session& s = app.s;
    Form form = GroupListForm::make(kDepartments);
    for (int n = 1; n <= kDepartments; ++n) {
        // A department that does not answer shows the values of the last
        // one that did: the current department is what the answers leave.
        vnt131ReadDepartment(app, n);
        const QString name = emptyDepartmentName(s, s.department.name) ? QString() : s.department.name;
        form.setField(GroupListForm::key(n), s.department.taxLetter + u'-' + name);
    }
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    for (int n = 1; n <= kDepartments; ++n) {
        s.article.group = n;
        const QString row = form.field(GroupListForm::key(n)).trimmed();
        if (row.size() < 2 || row.at(1) != u'-') {
            app.ui.memo2(QStringLiteral("Nekorektan naziv poreske stope za odjeljenje ") + QString::number(n));
            return Outcome::Failed;
        }
        const QString name = row.mid(2);
        if (name.isEmpty() || name.size() > kDepartmentNameWidth) {
            app.ui.memo2(QStringLiteral("Nekorektan naziv odjeljenja ") + QString::number(n));
            return Outcome::Failed;
        }
        s.department.taxLetter = row.left(1);
        s.department.name = name;
        vnt131WriteDepartment(app, 0);
    }
    return Outcome::Done;
}

Outcome VntCitanjeKupaca(App& app) {
    const std::optional<QString> text =
        app.ui.input(QStringLiteral("OCITAJ KUPCA"), QStringLiteral("Ocitaj kupca IBK broj "), QStringLiteral("1"));
    if (!text) return Outcome::Cancelled;
    if (const Checked<QString> ibk = checkCustomerIbk(*text); !ibk.ok()) {
        app.ui.message(ibk.message);
        return Outcome::Failed;
    }
    // A single read is no find-next run: the first customer of an earlier
    // run must not end it unreported.
    app.s.vnt.FirstIBK.clear();
    vnt152ReadCustomer(app, *text);
    app.clock.delay(100);
    return Outcome::Done;
}

}  // namespace kovra

// The VNT requests that carry records: tax rates, operators, articles,
// departments, customers and logo lines.
#include "vnt/vnt_requests.h"

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "vnt/vnt_requests_common.h"

#include <cmath>

namespace kovra {

namespace {

// Names are cut to 18 characters for operators, articles, departments and customers alike.
constexpr int kNameWidth = 18;
constexpr int kBarCodeWidth = 13;
constexpr int kIbkLength = 13;
// This byte ends the name inside article and department records, where the next field follows with
// no comma.
constexpr char kNameEnd = 0x0A;
// Customer fields of command 152 are separated by tabs, where the other commands use commas.
constexpr char kTab = 0x09;
// Two hex figures a byte, a line number and "," within 91 data bytes.
constexpr int kMaxLogoLineBytes = 43;

// The name as it travels, and as the current entry keeps it afterwards: cut,
// then converted to the device's letters.
QByteArray deviceName(const Session& s, const QString& name) {
    // Cutting comes before conversion, so the 18 counts the caller's characters, not the device
    // bytes.
    return ToVntText(name.left(kNameWidth), s.FontCharset);
}

QString keptName(const Session& s, const QByteArray& deviceBytes) {
    // The write operations store this back into the current entry, so afterwards the entry holds
    // the cut name that was sent.
    return fromPcBytes(deviceBytes, s.FontCharset);
}

QByteArray taxRateText(double rate) {
    // A rate within 0.001 of kTaxRateUnset travels as "-1"; any other rate goes in its shortest
    // decimal form, so 17.0 becomes "17" and 8.5 becomes "8.5".
    if (std::abs(rate - kTaxRateUnset) <= 0.001)
        return "-1";
    return QByteArray::number(rate, 'g', QLocale::FloatingPointShortest);
}

bool checkIbk(App& app, const QString& ibk) {
    // Blanks around the IBK are ignored here and dropped before sending, so " 1234567890123 "
    // passes.
    if (ibk.trimmed().size() == kIbkLength)
        return true;
    app.ui.memo2(QStringLiteral("Neispravan IBK broj kupca!"));
    return false;
}

}  // namespace

QString vntTravellingBarCode(const QString& barCode) {
    QString code = barCode.trimmed();
    if (code.isEmpty())
        code = QStringLiteral("0");
    // The cut to 13 comes before the zeros are dropped: "0012345678901" is kept whole by the cut
    // and then travels as "12345678901".
    code = code.left(kBarCodeWidth);
    while (code.size() > 1 && code.startsWith(u'0'))
        code.remove(0, 1);
    return code;
}

char vntTaxLetter(int taxIndex) {
    static constexpr char kLetters[] = {'A', 'E', 'J', 'K'};
    // Indexes 0 to 3 map to letters; -1 or 4 gives 0, and the article write refuses 0.
    return taxIndex >= 0 && taxIndex < 4 ? kLetters[taxIndex] : 0;
}

void vnt96WriteTaxRates(App& app) {
    QByteArrayList rates;
    // Each element of taxRates gives one entry, and the entries are joined with commas in that
    // order.
    for (double rate : app.s.taxRates)
        rates << taxRateText(rate);
    sendVntRequest(app, 96, rates.join(','), QStringLiteral(" UPIS PORESKIH STOPA "));
}

void vnt101WriteOperatorPassword(App& app, qint64 newPassword) {
    const CurrentOperator& op = app.s.op;
    // The number is sent in four figures and the old password in six, while the new password goes
    // as plain decimal. For example, operator 3 with password 1234 and new password 5678 sends
    // "0003,001234,5678".
    sendVntRequest(app, 101,
                   vntFigures(op.number, 4) + ',' + vntFigures(op.password, 6) + ',' +
                       vntDecimal(newPassword),
                   QStringLiteral(" UNOS NOVE LOZINKE OPERATERA "));
}

void vnt102WriteOperatorName(App& app) {
    const CurrentOperator& op = app.s.op;
    sendVntRequest(app, 102,
                   vntFigures(op.number, 4) + ',' + vntFigures(op.password, 6) + ',' +
                       deviceName(app.s, op.name),
                   QStringLiteral(" UPIS NAZIVA OPERATERA BROJ %1").arg(op.number));
}

void vnt107ReadArticle(App& app, int articleNo) {
    // Reads use four figures, so article 7 travels as "R0007".
    sendVntRequest(app, 107, "R" + vntFigures(articleNo, 4),
                   QStringLiteral("_R, CITANJE ARTIKLA, SIFRA=%1").arg(articleNo));
}

void vnt107WriteArticle(App& app) {
    Session& s = app.s;
    CurrentArticle& a = s.article;
    const char letter = vntTaxLetter(a.taxIndex);
    if (!letter) {
        // No tax letter, no record the device could file: refuse rather than
        // send an article under a tax rate nobody chose.
        app.ui.memo2(QStringLiteral("Broj odjeljenja ili sifra poreske stope izvan dopustenog opsega"));
        return;
    }
    // The cut name and the stripped bar code are written into the current article before sending,
    // so they stay changed even when the exchange fails or is refused for size.
    const QByteArray name = deviceName(s, a.name);
    a.name = keptName(s, name);
    a.barCode = vntTravellingBarCode(a.barCode);
    // The record holds P, the device tax byte, the four-figure number, the price as #0.00, the
    // name ended by 0x0A, the bar code, the two-figure group, a fixed 1 and a fixed 999999.999 as
    // #0.000.
    const QByteArray data = "P" + QByteArray(1, ToVntTaxLetter(letter)) + vntFigures(a.number, 4) +
                            ',' + FormatFloat(QStringLiteral("#0.00"), a.price).toLatin1() + ',' +
                            name + kNameEnd + pcBytes(a.barCode, s.FontCharset) + ',' +
                            vntFigures(a.group, 2) + ",1," +
                            FormatFloat(QStringLiteral("#0.000"), 999999.999).toLatin1();
    sendVntRequest(app, 107, data, QStringLiteral("_P, UPIS ARTIKLA, SIFRA=%1").arg(a.number));
}

void vnt107DeleteArticle(App& app, int articleNo) {
    // Delete sends plain decimal, not four figures as read and write do, so article 7 travels as
    // "D7".
    sendVntRequest(app, 107, "D" + vntDecimal(articleNo),
                   QStringLiteral("_D, BRISANJE ARTIKLA, SIFRA=%1").arg(articleNo));
}

void vnt107FindFirstArticle(App& app, char start) {
    // The start value goes as one raw byte after F; the default 0 sends a zero byte.
    sendVntRequest(app, 107, "F" + QByteArray(1, start), QStringLiteral(" PRONADJI PRVI ARTIKL "));
}

void vnt107FindNextArticle(App& app) {
    sendVntRequest(app, 107, "N", QStringLiteral(" PRONADJI NAREDNI ARTIKL "));
}

void vnt112ReadOperator(App& app, int operatorNo) {
    if (operatorNo < 1 || operatorNo > 20) {
        app.ui.memo2(QStringLiteral("Nepravilna komanda 112!\r\n"));
        return;
    }
    // The number is kept and the name cleared before sending, so the answer is read against this
    // operator and no name from an earlier read is left.
    app.s.vnt.operatorNo = operatorNo;
    app.s.vnt.operatorName.clear();
    // The range check keeps this within two figures, so 5 travels as "05" and 20 as "20".
    const QByteArray number = vntDecimal(operatorNo).left(2).rightJustified(2, '0');
    sendVntRequest(app, 112, number,
                   QStringLiteral(" CITANJE PODATAKA O OPERATERU BROJ %1 ").arg(operatorNo));
}

void vnt115WriteLogoLine(App& app, int line, const QByteArray& logoBuffer, int pixelOffset) {
    const int width = app.s.vnt.LogoWidth / 8;
    const qint64 from = qint64(pixelOffset) + qint64(line) * width;
    if (line < 0 || width < 0 || from < 0 || from + width > logoBuffer.size()) {
        app.ui.memo2(QStringLiteral("Linija loga broj %1 je izvan slike loga, nije poslana!\r\n").arg(line));
        return;
    }
    const QByteArray data =
        vntDecimal(line) + ',' + logoBuffer.mid(from, width).toHex().toUpper();
    if (width > kMaxLogoLineBytes || data.size() > vntMaxRequestData(115)) {
        // A line wider than one request holds would reach the device cut, and
        // the logo would print skewed. The bound is the width, not the line:
        // a logo goes up whole or not at all, never its first lines only.
        app.ui.memo2(QStringLiteral("Linija loga broj %1 ne stane u jednu komandu 115 "
                                    "(sirina loga %2 tacaka)!\r\n")
                         .arg(line)
                         .arg(app.s.vnt.LogoWidth));
        return;
    }
    sendVntRequest(app, 115, data, QStringLiteral(" UPIS LINIJE LOGA BROJ %1 ").arg(line));
}

void vnt131ReadDepartment(App& app, int departmentNo) {
    sendVntRequest(app, 131, "R" + vntFigures(departmentNo, 2),
                   QStringLiteral(" CITANJE ODJELJENJA %1").arg(departmentNo));
}

void vnt131WriteDepartment(App& app, int linkedArticleNo) {
    Session& s = app.s;
    // Only the first byte of the converted tax letter is used; an empty letter converts to no
    // bytes.
    const QByteArray letter = pcBytes(s.department.taxLetter, s.FontCharset).left(1);
    if (letter.isEmpty()) {
        // Without a tax letter the record would lose its tax byte and shift
        // every field after it.
        app.ui.memo2(QStringLiteral("Broj odjeljenja ili sifra poreske stope izvan dopustenog opsega"));
        return;
    }
    // The department number is taken from the current article's group, not from the department
    // entry.
    const int number = s.article.group;
    const QByteArray name = deviceName(s, s.department.name);
    s.department.name = keptName(s, name);
    // The record holds P, the two-figure number, a comma, the name ended by 0x0A, the tax byte, a
    // fixed ",0.00," and the linked article in four figures; the default of 0 sends "0000".
    const QByteArray data = "P" + vntFigures(number, 2) + ',' + name + kNameEnd +
                            QByteArray(1, ToVntTaxLetter(letter.at(0))) + ",0.00," +
                            vntFigures(linkedArticleNo, 4);
    sendVntRequest(app, 131, data,
                   QStringLiteral(" UPIS PODATAKA O ODJELJENJE BROJ %1 ").arg(number));
}

void vnt152WriteCustomer(App& app, int customerNo, const QString& ibk, const QString& name,
                         const QString& address1, const QString& address2,
                         const QString& address3) {
    if (!checkIbk(app, ibk))
        return;
    const int cs = app.s.FontCharset;
    // The fields are the trimmed IBK, the cut name and three addresses, each followed by a tab,
    // then one final blank. The addresses are neither cut nor passed through ToVntText; data over
    // 191 bytes makes sendVntRequest refuse the whole request.
    const QByteArray data = "P" + pcBytes(ibk.trimmed(), cs) + kTab + deviceName(app.s, name) +
                            kTab + pcBytes(address1, cs) + kTab + pcBytes(address2, cs) + kTab +
                            pcBytes(address3, cs) + kTab + ' ';
    sendVntRequest(app, 152, data,
                   QStringLiteral("_P UPIS PODATAKA O KUPCU, SIFRA= %1 ").arg(customerNo));
}

void vnt152DeleteCustomer(App& app, const QString& ibk) {
    if (!checkIbk(app, ibk))
        return;
    sendVntRequest(app, 152, "D" + pcBytes(ibk.trimmed(), app.s.FontCharset),
                   QStringLiteral("_D BRISANJE PODATAKA O KUPCU, IBK= ") + ibk + u' ');
}

void vnt152ReadCustomer(App& app, const QString& ibk) {
    if (!checkIbk(app, ibk))
        return;
    sendVntRequest(app, 152, "R" + pcBytes(ibk.trimmed(), app.s.FontCharset),
                   QStringLiteral("_R CITANJE PODATAKA O KUPCU,IBK=") + ibk + u' ');
}

void vnt152FindFirstCustomer(App& app, char start) {
    // Any start byte other than 0 or 1 returns without a Memo2 line.
    if (start != 0 && start != 1)
        return;
    sendVntRequest(app, 152, "F" + QByteArray(1, start), QStringLiteral("_F PRONADJI PRVOG KUPCA "));
}

void vnt152FindNextCustomer(App& app) {
    sendVntRequest(app, 152, "N", QStringLiteral("_N PRONADJI NAREDNOG KUPCA "));
}

}  // namespace kovra

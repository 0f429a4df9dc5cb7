// The write requests: each stores the device bytes it received, so that the
// next read returns them as they came.
#include <QDateTime>

#include "fav_device.h"

namespace kovra::emu::fav {

namespace {

QByteArray echo(int value) { return QByteArray(1, char(value)); }

}  // namespace

FavDevice::Answer FavDevice::writeTextLine(const QByteArray& d) {
    const int line = quint8(d[0]);
    if (line >= kTextLines) return refuse(kOutOfRange);
    state_.textLines[size_t(line)] = d.mid(1, kShortTextBytes);
    changed_ = true;
    return {102, echo(line)};
}

FavDevice::Answer FavDevice::writeTaxRate(const QByteArray& d) {
    const int index = quint8(d[0]);
    if (index >= kTaxRates) return refuse(kOutOfRange);
    const quint16 rate = quint16(le16(d, 3));
    if (rate != kRateUnset && rate > 9999) return refuse(kBadValue);
    if (state_.taxRates[size_t(index)] != rate) {
        state_.taxRates[size_t(index)] = rate;
        recordTaxRates();
        changed_ = true;
    }
    return {108, echo(index)};
}

// A change of the tax rates is a fiscal-memory record. The program sends the
// four rates as four requests in quick succession; they land in one record
// when the last record is a change of the same minute.
void FavDevice::recordTaxRates() {
    const QDateTime host = clock_ ? clock_() : QDateTime::currentDateTime();
    const QDateTime now = host.addSecs(state_.clockOffsetSeconds);
    QByteArray stamp;
    putBe16(stamp, packedDate(now.date()));
    putBe16(stamp, packedTime(now.time()));
    int number = 0;
    for (const QByteArray& r : state_.fiscalMemory)
        if ((quint8(r[0]) >> 4) == 1) number = (quint8(r[0]) & 0x0F) << 8 | quint8(r[1]);
    QByteArray* last = state_.fiscalMemory.size() > 1 ? &state_.fiscalMemory.last() : nullptr;
    const bool sameChange = last && (quint8((*last)[0]) >> 4) == 1 && last->mid(2, 4) == stamp;
    if (!sameChange) {
        if (state_.fiscalMemory.size() >= kFmRecords) return;  // full: the device keeps trading
        ++number;
    }
    QByteArray r;
    r.append(char(0x10 | ((number >> 8) & 0x0F)));
    r.append(char(number & 0xFF));
    r += stamp;
    for (quint16 rate : state_.taxRates) putBe16(r, rate);
    r.append(QByteArray(kFmRecordBytes - r.size(), '\0'));
    if (sameChange)
        *last = r;
    else
        state_.fiscalMemory.append(r);
}

FavDevice::Answer FavDevice::writeDepartment(const QByteArray& d) {
    const int index = quint8(d[0]);
    if (index >= kDepartments) return refuse(kOutOfRange);
    const quint8 groupAndTax = quint8(d[20]);
    if ((groupAndTax & 0x0F) >= kTaxRates || (groupAndTax >> 4) >= kGroups) return refuse(kBadValue);
    Department& dep = state_.departments[size_t(index)];
    dep.name = d.mid(1, kShortTextBytes);
    dep.group = groupAndTax >> 4;
    dep.tax = groupAndTax & 0x0F;
    dep.price = le32(d, 21);
    if (!fieldInUse(dep.name)) dep = Department{blankField(kShortTextBytes)};
    changed_ = true;
    return {112, echo(index)};
}

FavDevice::Answer FavDevice::writeArticle(const QByteArray& d) {
    const int index = int(le16(d, 0));
    if (index >= kArticlePlaces) return refuse(kOutOfRange);
    const QByteArray name = d.mid(2, kArticleNameBytes);
    QByteArray confirm;
    putLe16(confirm, quint32(index));
    if (!fieldInUse(name)) {
        // A name of 0xFF bytes deletes the article, turnover and all.
        state_.articles.erase(index);
        changed_ = true;
        return {116, confirm};
    }
    const quint8 tax = quint8(d[46]);
    const quint8 department = quint8(d[47]);
    if (tax >= kTaxRates || department >= kDepartments) return refuse(kBadValue);
    Article& art = state_.articles[index];  // a rewrite keeps what was sold
    art.name = name;
    art.barcode = d.mid(39, kBarcodeBytes);
    art.tax = tax;
    art.department = department;
    art.price = le32(d, 48);
    art.quantity = qint32(le32(d, 52));
    changed_ = true;
    return {116, confirm};
}

FavDevice::Answer FavDevice::writeOperator(const QByteArray& d) {
    const int index = quint8(d[0]);
    if (index >= kOperators) return refuse(kOutOfRange);
    Operator& op = state_.operators[size_t(index)];
    op.name = d.mid(1, kShortTextBytes);
    op.password = le32(d, 20);
    changed_ = true;
    return {118, echo(index)};
}

FavDevice::Answer FavDevice::writeLogoLine(const QByteArray& d) {
    const int line = quint8(d[0]);
    if (line >= kLogoLines) return refuse(kOutOfRange);
    // Line 0 begins a new picture; the picture is as high as its last line.
    if (line == 0) state_.logo.clear();
    while (state_.logo.size() <= line) state_.logo.append(QByteArray(kLogoLineBytes, '\0'));
    state_.logo[line] = d.mid(1, kLogoLineBytes);
    changed_ = true;
    return acknowledge();
}

FavDevice::Answer FavDevice::writeCustomer(const QByteArray& d) {
    const int index = int(le16(d, 0));
    if (index >= kCustomers) return refuse(kOutOfRange);
    const QByteArray ibk = d.mid(2, kIbkBytes);
    QByteArray confirm;
    putLe16(confirm, quint32(index));
    const auto it = state_.customers.find(index);
    if (!fieldInUse(ibk)) {
        if (it != state_.customers.end()) {
            for (qint64 amount : it->second.turnover)
                if (amount != 0) return refuse(kNotAllowed);
            state_.customers.erase(it);
        }
        changed_ = true;
        return {126, confirm};
    }
    for (const auto& [other, customer] : state_.customers)
        if (other != index && customer.ibk == ibk) return refuse(kIbkTaken);
    Customer& c = state_.customers[index];  // a rewrite keeps the turnover
    c.ibk = ibk;
    for (int t = 0; t < 4; ++t) c.texts[size_t(t)] = d.mid(15 + t * kShortTextBytes, kShortTextBytes);
    changed_ = true;
    return {126, confirm};
}

}  // namespace kovra::emu::fav

// The code-list commands: articles, operators' figures, departments and
// customers, read and written the way the device keeps them.
#include "vnt/vnt_device.h"
#include "vnt/vnt_numbers.h"

namespace kovra::emu::vnt {

namespace {

// A bare NAK byte with no frame around it, the answer to an unknown sub-command or to a request
// with no data.
QByteArray nak() { return QByteArray(1, kNak); }

// Keeps the last four digits and pads with zeros: 37 gives "0037", 12345 gives "2345".
QByteArray fourFigures(int n) { return QByteArray::number(n % 10000).rightJustified(4, '0'); }

}  // namespace

// A refusal still reports the free article places, kArticlePlaces minus the places in use.
QByteArray VntDevice::articleRefused(const Request& r, int error) const {
    return reply(r, "F," + fourFigures(kArticlePlaces - int(s_.articles.size())), error);
}

QByteArray VntDevice::articleRecord(const Request& r, const Article& a) const {
    QByteArray d = "P,";
    d += fourFigures(a.number) + ',' + a.programmed + ',' + char(taxByte(a.tax)) + ',';
    d += fixedText(a.priceCents, 2) + ',' + fixedText(a.soldMilli, 3) + ',';
    d += fixedText(a.valueCents, 2) + ',' + a.name + '\n' + a.barcode + ',';
    // The group goes out as two digits, modulo 100, followed by a fixed field of 1.
    d += QByteArray::number(a.group % 100).rightJustified(2, '0') + ",1," + fixedText(a.stockMilli, 3);
    return reply(r, d);
}

// The first data byte picks the action: R reads a place by four-digit number, F and N walk the
// places in number order, D deletes, and P programs a place.
QByteArray VntDevice::article(const Request& r) {
    if (r.data.isEmpty()) return nak();
    const QByteArray rest = r.data.mid(1);
    switch (r.data[0]) {
    case 'R': {
        const auto n = parseWhole(rest);
        // The number must be written with exactly four digits, as in "R0012".
        if (!n || rest.size() != 4) return articleRefused(r, kErrSyntax);
        const auto it = s_.articles.constFind(int(*n));
        if (it == s_.articles.cend()) return articleRefused(r, kErrNotFound);
        // Reading a place moves the cursor there, so a later N continues after it.
        articleCursor_ = it->number;
        return articleRecord(r, *it);
    }
    case 'F':
    case 'N': {
        // upperBound yields the first place numbered above the cursor; once the last place has
        // been returned, N answers not found.
        const auto it = r.data[0] == 'F' ? s_.articles.cbegin() : s_.articles.upperBound(articleCursor_);
        if (it == s_.articles.cend()) return articleRefused(r, kErrNotFound);
        articleCursor_ = it->number;
        return articleRecord(r, *it);
    }
    case 'D': {
        const auto n = parseWhole(rest);
        if (!n) return articleRefused(r, kErrSyntax);
        // remove returns how many entries went; 0 means the place was empty. The cursor is left as
        // it is, since N looks for the next number above it.
        if (!s_.articles.remove(int(*n))) return articleRefused(r, kErrNotFound);
        changed_ = true;
        return reply(r, "P," + fourFigures(kArticlePlaces - int(s_.articles.size())));
    }
    case 'P': {
        // P, tax byte, nnnn,price,name LF barcode,gg,1,quantity
        if (rest.size() < 6) return articleRefused(r, kErrSyntax);
        // An unknown tax byte gives a negative index, and that is answered as a range error only
        // after all the syntax checks.
        const int tax = taxIndexOfByte(quint8(rest[0]));
        const QByteArray record = rest.mid(1);
        const int lf = record.indexOf('\n');
        if (lf < 0) return articleRefused(r, kErrSyntax);
        const QList<QByteArray> head = record.left(lf).split(',');  // number, price, name...
        if (head.size() < 3) return articleRefused(r, kErrSyntax);
        // The name is everything after the second comma up to LF, so it may hold commas:
        // "0012,1.50,Tea, green" gives the name "Tea, green".
        const QByteArray name = record.left(lf).mid(head[0].size() + head[1].size() + 2);
        const QList<QByteArray> tail = record.mid(lf + 1).split(',');
        // After LF come exactly four fields: barcode, group, one field not read here, and
        // quantity.
        if (tail.size() != 4) return articleRefused(r, kErrSyntax);
        const auto number = parseWhole(head[0]);
        const auto price = parseFixed(head[1], 2);
        const auto group = parseWhole(tail[1]);
        const auto quantity = parseFixed(tail[3], 3);
        if (!number || head[0].size() != 4 || !price || !group || !quantity)
            return articleRefused(r, kErrSyntax);
        if (!isPrintable(name) || !isPrintable(tail[0])) return articleRefused(r, kErrSyntax);
        if (tax < 0 || *number >= kArticlePlaces || *price < 0 || name.size() > 18
            || tail[0].isEmpty() || tail[0].size() > 13 || *group > 99)
            return articleRefused(r, kErrRange);
        // Only a new place needs a free slot; a place already in use can be rewritten even when
        // all are taken.
        if (!s_.articles.contains(int(*number)) && s_.articles.size() >= kArticlePlaces)
            return articleRefused(r, kErrFull);
        // operator[] creates a new place with default figures; for an existing one, the sold
        // quantity and value are kept.
        Article& a = s_.articles[int(*number)];  // sales figures stay with the place
        a.number = int(*number);
        a.tax = tax;
        a.priceCents = *price;
        a.name = name;
        a.barcode = tail[0];
        a.group = int(*group);
        a.stockMilli = *quantity;
        a.programmed = now().toString(QStringLiteral("dd-MM-yy")).toLatin1();
        changed_ = true;
        return reply(r, "P," + fourFigures(kArticlePlaces - int(s_.articles.size())));
    }
    default:
        return nak();
    }
}

QByteArray VntDevice::operatorFigures(const Request& r) const {
    const auto n = parseWhole(r.data);
    if (!n || r.data.size() != 2) return ack(r, kErrSyntax);
    // Operators are numbered from 1, so the two digits "01" select the first entry.
    if (*n < 1 || *n > kOperators) return ack(r, kErrRange);
    const Operator& o = s_.operators[*n - 1];
    QByteArray d = QByteArray::number(o.receipts) + ',';
    d += QByteArray::number(o.sales) + ';' + fixedText(o.salesCents, 2) + ',';
    d += QByteArray::number(o.discounts) + ';' + fixedText(o.discountCents, 2) + ',';
    d += QByteArray::number(o.purchases) + ';' + fixedText(o.purchaseCents, 2) + ',';
    d += QByteArray::number(o.corrections) + ';' + fixedText(o.correctionCents, 2) + ',';
    d += o.name + '\t' + QByteArray::number(o.refunds) + ';' + fixedText(o.refundCents, 2);
    return reply(r, d);
}

QByteArray VntDevice::department(const Request& r) {
    if (r.data.isEmpty()) return nak();
    if (r.data[0] == 'R') {
        const QByteArray rest = r.data.mid(1);
        const auto n = parseWhole(rest);
        if (!n || rest.size() != 2) return ack(r, kErrSyntax);
        if (*n < 1 || *n > kDepartments) return ack(r, kErrRange);
        const Department& d = s_.departments[*n - 1];
        // The price in this record is always 0.00.
        QByteArray data = "P," + rest + ',' + d.name + '\n' + char(taxByte(d.tax)) + ",0.00,";
        data += fixedText(d.dailyQtyMilli, 3) + ',' + fixedText(d.dailyValueCents, 2) + ',';
        data += fixedText(d.periodQtyMilli, 3) + ',' + fixedText(d.periodValueCents, 2) + ',';
        data += QByteArray::number(d.linkedArticle);
        return reply(r, data);
    }
    if (r.data[0] == 'P') {
        // P nn , name LF tax ,price, nnnn
        const QByteArray rest = r.data.mid(1);
        const int lf = rest.indexOf('\n');
        const auto n = parseWhole(rest.left(2));
        // Layout "nn,name LF tax,,price,linked". lf < 3 also makes sure rest[2] exists, and lf + 1
        // < size makes sure a tax byte follows LF.
        if (!n || lf < 3 || rest[2] != ',' || lf + 1 >= rest.size()) return ack(r, kErrSyntax);
        const QByteArray name = rest.mid(3, lf - 3);
        const int tax = taxIndexOfByte(quint8(rest[lf + 1]));
        const QList<QByteArray> tail = rest.mid(lf + 2).split(',');
        // The tax byte must be followed straight by a comma, which leaves an empty first field.
        if (tail.size() != 3 || !tail[0].isEmpty()) return ack(r, kErrSyntax);
        const auto price = parseFixed(tail[1], 2);
        const auto linked = parseWhole(tail[2]);
        if (!price || !linked) return ack(r, kErrSyntax);
        if (!isPrintable(name)) return ack(r, kErrSyntax);
        if (*n < 1 || *n > kDepartments || name.size() > 18 || tax < 0) return ack(r, kErrRange);
        Department& d = s_.departments[*n - 1];
        d.name = name;
        d.tax = tax;
        d.linkedArticle = int(*linked);
        changed_ = true;
        return ack(r, kErrNone);
    }
    return nak();
}

QByteArray VntDevice::customerRecord(const Request& r, const Customer& c) const {
    QByteArray d = "P," + c.ibk + '\t' + c.name + '\t' + c.address[0] + '\t' + c.address[1] + '\t'
                   + c.address[2] + '\t';
    // The fourth address line only fills the record: padded with blanks so
    // that it never comes out shorter than 40 bytes, cut so that it never
    // runs past the 106 bytes a reader of customer records takes in.
    const int room = 106 - int(d.size()) - 1;
    d += c.address[3].leftJustified(qMax(int(c.address[3].size()), 40 - int(d.size()) - 1), ' ').left(room) + '\t';
    return reply(r, d);
}

// Customers are kept in a list in the order they were added and are found by comparing the whole
// IBK, one entry after another.
QByteArray VntDevice::customer(const Request& r) {
    if (r.data.isEmpty()) return nak();
    const QByteArray rest = r.data.mid(1);
    auto find = [&](const QByteArray& ibk) {
        for (int i = 0; i < s_.customers.size(); ++i)
            if (s_.customers[i].ibk == ibk) return i;
        return -1;
    };
    switch (r.data[0]) {
    case 'P': {
        QList<QByteArray> f = rest.split('\t');
        // Five fields are also accepted; the fourth address line then stays empty.
        if (f.size() == 5) f.append(QByteArray());
        if (f.size() != 6) return ack(r, kErrSyntax);
        // An IBK that is not exactly 13 bytes is a range error, and that check comes before the
        // printable test.
        if (f[0].size() != 13) return ack(r, kErrRange);
        for (int i = 0; i < 6; ++i) {
            if (!isPrintable(f[i])) return ack(r, kErrSyntax);
            if (f[i].size() > 18) return ack(r, kErrRange);
        }
        const Customer c{f[0], f[1], {f[2], f[3], f[4], f[5]}};
        const int at = find(c.ibk);
        // An IBK that is already known is replaced in place and keeps its position. Only a new IBK
        // needs a free slot.
        if (at >= 0) {
            s_.customers[at] = c;
        } else {
            if (s_.customers.size() >= kCustomers) return ack(r, kErrFull);
            s_.customers.append(c);
        }
        changed_ = true;
        return ack(r, kErrNone);
    }
    case 'D': {
        const int at = find(rest);
        if (at < 0) return ack(r, kErrNotFound);
        s_.customers.removeAt(at);
        // Removing at or before the cursor moves it back one, so N then gives the customer that
        // follows the removed one. Removing the first customer while the cursor is at 0 leaves -1,
        // and N turns that into 0.
        if (customerCursor_ >= at) --customerCursor_;
        changed_ = true;
        return ack(r, kErrNone);
    }
    case 'R': {
        const int at = find(rest);
        if (at < 0) return ack(r, kErrNotFound);
        // Reading by IBK does not move the cursor.
        return customerRecord(r, s_.customers[at]);
    }
    case 'F':
    case 'N': {
        if (s_.customers.isEmpty()) return ack(r, kErrNotFound);
        // Find-next runs round: after the last customer comes the first again.
        customerCursor_ = r.data[0] == 'F' ? 0 : (customerCursor_ + 1) % int(s_.customers.size());
        // The C++ remainder keeps the sign, so a cursor below -1 would still be negative here; it
        // restarts at the first customer.
        if (customerCursor_ < 0) customerCursor_ = 0;
        return customerRecord(r, s_.customers[customerCursor_]);
    }
    default:
        return nak();
    }
}

}  // namespace kovra::emu::vnt

#include "vnt/vnt_codelist_answers_steps.h"

#include <QStringList>
#include <QVariantList>
#include <charconv>
#include <cmath>

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/session.h"
#include "tables/table.h"
#include "tables/tables.h"

namespace kovra::codelist {

namespace {
constexpr int kDataStart = 4;
constexpr int kShortLength = 0x2B;
constexpr char kEnd = 0x04;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The figures of a real number, without the blanks around it and without a
// leading "+"; empty when the text is no number.
std::string realText(const QByteArray& field) {
    qsizetype b = 0, e = field.size();
    while (b < e && isBlank(field[b])) ++b;
    while (e > b && isBlank(field[e - 1])) --e;
    std::string t(field.constData() + b, size_t(e - b));
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    size_t figures = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++figures;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++figures;
    }
    if (figures == 0) return {};
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t start = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        if (i == start) return {};
    }
    if (i != t.size()) return {};
    return t;
}

}  // namespace

VntAnswer::VntAnswer(const Session& s, int window) : window_(s.InputBuffer.left(window)) {
    command_ = byteAt(3);
    n_ = int(byteAt(1)) - kShortLength;
    const qsizetype end = window_.size() > kDataStart ? window_.indexOf(kEnd, kDataStart) : -1;
    hasEnd_ = end >= 0;
    if (window_.size() > kDataStart) data_ = window_.mid(kDataStart, hasEnd_ ? end - kDataStart : -1);
}

quint8 VntAnswer::byteAt(int offset) const {
    if (offset < 0 || offset >= window_.size()) return 0;
    return quint8(window_.at(offset));
}

QByteArray VntAnswer::dataBytes(int count) const {
    if (count <= 0 || window_.size() <= kDataStart) return {};
    return window_.mid(kDataStart, count);
}

std::optional<QByteArray> VntFields::next(char separator) {
    const qsizetype at = text_.indexOf(separator, pos_);
    if (at < 0) return std::nullopt;
    QByteArray field = text_.mid(pos_, at - pos_);
    pos_ = at + 1;
    return field;
}

QString vntNoDataText() { return QStringLiteral("Nema podataka-ponovi upit!"); }

QString vntBadMessageText(int command) {
    return QStringLiteral("Neispravna poruka za funkciju ") + QString::number(command);
}

QString vntString(const Session& s, const QByteArray& bytes) { return fromPcBytes(bytes, s.FontCharset); }

int vntWholeNumber(const QByteArray& field) { return toInt(QString::fromLatin1(field)); }

double vntRealNumber(const QByteArray& field) {
    const std::string t = realText(field);
    double v = 0;
    if (!t.empty()) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v)) return v;
    }
    throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromLatin1(field)));
}

double realOr(const QByteArray& field, double fallback) {
    try {
        return vntRealNumber(field);
    } catch (const Error&) {
        return fallback;
    }
}

int wholeOr(const QByteArray& field, int fallback) {
    try {
        return vntWholeNumber(field);
    } catch (const Error&) {
        return fallback;
    }
}

std::optional<int> figures(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool databaseOpen(const App& app) { return app.db && app.db->databaseOpen; }

void storeRow(Table& table, int registerNumber, const QString& numberField, double number,
              const std::function<void(Table&)>& fill) {
    if (!table.active()) table.open();
    const QString idField = QStringLiteral("F_ID_KASE");
    if (table.locate(QStringList{idField, numberField}, QVariantList{double(registerNumber), number}))
        table.edit();
    else
        table.append();
    try {
        table.setFloat(idField, registerNumber);
        table.setFloat(numberField, number);
        fill(table);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

}  // namespace kovra::codelist

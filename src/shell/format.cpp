/*
 * Formats numbers and date-times from pattern strings, plus small helpers that pad, cut, trim and
 * convert text. FormatFloat splits the pattern at unquoted semicolons into positive, negative and
 * zero sections and picks one by the value's sign and its rounded size. parseSection reads the
 * chosen section into a Section. formatSection then rounds the value's decimal digits through
 * roundDecimal and joins prefix, sign, grouped figures and suffix. FormatDateTime walks its
 * pattern in runs of one letter, ignoring case.
 */
#include "shell/format.h"

#include <charconv>
#include <cmath>
#include <string>

#include "shell/errors.h"

namespace kovra {
namespace {

// One pattern section: the literal text around its placeholder run and the figure counts read from
// that run.
struct Section {
    QString prefix, suffix;
    int minInt = 0;     // figures always shown before the point
    int minDec = 0;     // figures always shown after the point
    int maxDec = 0;     // figures at most after the point
    bool thousands = false;
    bool hasPlaceholder = false;
};

// '.' and ',' count, so the run spans from the first to the last placeholder, point and grouping
// marks included.
bool isPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

// Copies quoted text (without its quotes) and the rest as it stands.
QString literal(const QString& s) {
    // An unclosed quote turns everything after it into literal text.
    QString out;
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

Section parseSection(const QString& s) {
    Section sec;
    // Find the run of placeholders, stepping over quoted text.
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // A section with no placeholder prints as its literal text alone, whatever the value.
    if (first < 0) {
        sec.prefix = literal(s);
        return sec;
    }
    sec.hasPlaceholder = true;
    sec.prefix = literal(s.left(first));
    sec.suffix = literal(s.mid(last + 1));
    // Everything between the first and last placeholder is the core. For "#,##0.00" this gives
    // thousands on, minInt 1, minDec 2 and maxDec 2.
    const QString core = s.mid(first, last - first + 1);
    const qsizetype point = core.indexOf(u'.');
    const QString intPart = point < 0 ? core : core.left(point);
    const QString decPart = point < 0 ? QString() : core.mid(point + 1);
    sec.thousands = intPart.contains(u',');
    // Figures count as always shown only from the first '0' on, so "#0#" gives minInt 2 and "##"
    // gives 0.
    const qsizetype firstZero = intPart.indexOf(u'0');
    if (firstZero >= 0) {
        for (qsizetype i = firstZero; i < intPart.size(); ++i)
            if (intPart[i] == u'0' || intPart[i] == u'#') ++sec.minInt;
    }
    for (qsizetype i = 0; i < decPart.size(); ++i) {
        if (decPart[i] == u'0' || decPart[i] == u'#') {
            ++sec.maxDec;
            // minDec becomes the position of the last '0', so "0.0#" gives minDec 1 and maxDec 2,
            // and "0.#0" gives minDec 2.
            if (decPart[i] == u'0') sec.minDec = sec.maxDec;
        }
    }
    return sec;
}

// |value| as decimal digits rounded half away from zero to `decimals` places:
// returns the integer figures and the decimal figures.
void roundDecimal(double value, int decimals, std::string& intDigits, std::string& decDigits) {
    char buf[64];
    // With no precision, to_chars gives the shortest digits that read back as the same double.
    // Rounding then works on those digits, so 2.675 to two places gives 2.68.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto e = sci.find('e');
    std::string mant = sci.substr(0, e);
    const int exp10 = std::stoi(sci.substr(e + 1));
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    // value = 0.digits × 10^(exp10 + 1)
    int pointPos = exp10 + 1;
    if (digits == "0") pointPos = 1;
    // Pad so that there are enough figures on both sides.
    if (pointPos < 1) {
        // For example, 0.00123 has digits "123" and exponent -3, so pointPos is -2; three zeros go
        // in front, giving "000123" with pointPos 1.
        digits.insert(0, std::string(1 - pointPos, '0'));
        pointPos = 1;
    }
    const int need = pointPos + decimals;
    if (int(digits.size()) < need) digits.append(need - digits.size(), '0');
    // Only the first dropped digit decides; as the magnitude is used, halves round away from zero
    // for negatives too.
    const bool roundUp = int(digits.size()) > need && digits[need] >= '5';
    digits.resize(need);
    if (roundUp) {
        int i = need - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0)
            ++digits[i];
        else {
            // A carry through all nines adds a figure: 9.96 to one place gives "99", then "00",
            // then "100" with pointPos 2, so 10.0.
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    intDigits = digits.substr(0, pointPos);
    decDigits = digits.substr(pointPos);
    const auto nz = intDigits.find_first_not_of('0');
    // Leading zeros go, so a zero integer part becomes empty; formatSection pads it back up to
    // minInt.
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
}

QString formatSection(const Section& sec, double value, QChar decimalSeparator, bool withSign) {
    if (!sec.hasPlaceholder) return sec.prefix;
    std::string intDigits, decDigits;
    roundDecimal(value, sec.maxDec, intDigits, decDigits);
    // Trailing zeros beyond minDec are dropped: "0.0#" with 1.50 gives "1.5".
    while (int(decDigits.size()) > sec.minDec && !decDigits.empty() && decDigits.back() == '0')
        decDigits.pop_back();
    if (int(intDigits.size()) < sec.minInt)
        intDigits.insert(0, std::string(sec.minInt - intDigits.size(), '0'));
    QString number;
    const int n = int(intDigits.size());
    for (int i = 0; i < n; ++i) {
        number += QLatin1Char(intDigits[i]);
        const int left = n - i - 1;
        // A comma follows each figure that has a multiple of three figures to its right: 1234567
        // gives 1,234,567. It is always ',' whatever decimalSeparator is.
        if (sec.thousands && left > 0 && left % 3 == 0) number += u',';
    }
    if (!decDigits.empty()) {
        number += decimalSeparator;
        number += QString::fromLatin1(decDigits.data(), qsizetype(decDigits.size()));
    }
    // A value that rounds to zero loses its sign: -0.004 with "0.00" prints "0.00".
    const bool isZero = intDigits.find_first_not_of('0') == std::string::npos &&
                        decDigits.find_first_not_of('0') == std::string::npos;
    const QString sign = (withSign && value < 0 && !isZero) ? QStringLiteral("-") : QString();
    return sec.prefix + sign + number + sec.suffix;
}

// Splits at ";" outside quotes.
QStringList sections(const QString& pattern) {
    QStringList out;
    QString cur;
    QChar quote;
    // Quotes stay in the pieces for literal() to strip later; a ';' inside quotes does not split.
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

QString FormatFloat(const QString& pattern, double value, QChar decimalSeparator) {
    // NaN and infinities are answered before the pattern is looked at.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const QStringList secs = sections(pattern);
    const Section pos = parseSection(secs[0]);
    // The zero section is chosen by rounding with the positive section's decimals: 0.004 with
    // "0.00;;'none'" prints "none".
    if (secs.size() >= 3 && !secs[2].isEmpty()) {
        std::string i, d;
        roundDecimal(value, pos.maxDec, i, d);
        if (i.empty() && d.find_first_not_of('0') == std::string::npos)
            return formatSection(parseSection(secs[2]), 0.0, decimalSeparator, false);
    }
    // An empty or missing negative section falls back to the positive one with a minus sign; a
    // negative section given adds no sign of its own.
    if (value < 0 && secs.size() >= 2 && !secs[1].isEmpty())
        return formatSection(parseSection(secs[1]), value, decimalSeparator, false);
    return formatSection(pos, value, decimalSeparator, true);
}

QString FormatDateTime(const QString& pattern, const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    QString out;
    bool lastWasHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            // An unclosed quote copies the rest of the pattern.
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lc) ++run;
        bool hour = false;
        switch (lc.unicode()) {
        case u'y':
            // One or two y give the year's last two figures, and three or more give four.
            out += run <= 2 ? twoDigits(d.year() % 100)
                            : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case u'm':
            // "m" after an hour reads minutes, so "HH:mm" and "HH:nn" print alike; ':' is no
            // letter and keeps lastWasHour.
            if (lastWasHour)
                out += run >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            else
                out += run >= 2 ? twoDigits(d.month()) : QString::number(d.month());
            break;
        case u'd': out += run >= 2 ? twoDigits(d.day()) : QString::number(d.day()); break;
        case u'h':
            out += run >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
            hour = true;
            break;
        case u'n': out += run >= 2 ? twoDigits(t.minute()) : QString::number(t.minute()); break;
        case u's': out += run >= 2 ? twoDigits(t.second()) : QString::number(t.second()); break;
        case u'z':
            // Milliseconds are padded to three figures only for a run of three or more z.
            out += run >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(t.msec());
            break;
        case u':': out += QString(run, u':'); break;
        // Each '/' prints '-'.
        case u'/': out += QString(run, u'-'); break;
        // Any other character, an unknown letter included, is copied as it stands; a letter still
        // resets lastWasHour below.
        default: out += pattern.mid(i, run); break;
        }
        // An "m" right after an hour (separators between them allowed) means minutes.
        if (hour)
            lastWasHour = true;
        else if (lc.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out;
}

QString padLeft(const QString& text, int width) { return text.rightJustified(width, u' '); }
QString padRight(const QString& text, int width) { return text.leftJustified(width, u' '); }
// Also cuts the text to `width` when it is longer.
QString fitRight(const QString& text, int width) {
    return text.leftJustified(width, u' ', true);
}

QString trimControls(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20) ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20) --end;
    return text.mid(begin, end - begin);
}

// nearbyint follows the current rounding mode, by default ties to even: 0.125 gives 12.5 cents and
// then 12.
qint64 moneyToCents(double value) { return static_cast<qint64>(std::nearbyint(value * 100.0)); }

int toInt(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

}  // namespace kovra

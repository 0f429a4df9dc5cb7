#pragma once
#include <QDateTime>
#include <QString>

namespace kovra {

// The program's fixed regional formats: "." decimal, "," thousands, dates
// "dd-mm-yyyy", times "HH:mm:ss", whatever the system locale says.

// A number through a pattern: "0" a figure always shown, "#" a figure shown
// when significant, "," anywhere before the point groups thousands, "." the
// decimal point; text before and after the placeholders, and quoted text, is
// copied. Up to three sections "pos;neg;zero". Rounds half away from zero on
// the shortest decimal form of the value, so 2.675 with "0.00" gives 2.68.
QString FormatFloat(const QString& pattern, double value, QChar decimalSeparator = u'.');

// A date and time through a pattern: yyyy yy, m mm (minutes right after an
// hour), d dd, h hh, n nn, s ss, z zzz, any letter case; ":" and "/" are the
// time and date separators (":" and "-"); quoted text is copied.
QString FormatDateTime(const QString& pattern, const QDateTime& when);

// "%Ns": blanks on the left up to `width`; "%-Ns": on the right. Never cuts.
QString padLeft(const QString& text, int width);
QString padRight(const QString& text, int width);
// Cut to `width`, then blanks on the right up to it (fixed-width fields).
QString fitRight(const QString& text, int width);

// Drops blanks and control characters (U+0000 to U+0020) at both ends, as
// settings.ini and the protected stores are trimmed. A no-break space or
// another Unicode blank is a character of the text and stays, unlike
// QString::trimmed.
QString trimControls(const QString& text);

// A money value as whole hundredths: value × 100 rounded to the nearest whole
// number, halves to the even neighbour.
qint64 moneyToCents(double value);

// Strict decimal integer: optional sign, digits only, surrounding blanks
// allowed. Throws Error("'<text>' is not a valid integer value") otherwise.
int toInt(const QString& text);

}  // namespace kovra

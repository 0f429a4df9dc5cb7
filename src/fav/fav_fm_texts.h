#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace kovra {

// The text forms of what the FAV fiscal memory and its customer reports
// hold. Every function reads only the bytes it is given: a byte beyond them
// reads as 0x00, so short or damaged records give texts, never a read past
// the buffer.

inline constexpr int kFavFmRecordBytes = 114;

// Field formats of the record texts (numbers big-endian unless named).
QString favFmDate(quint16 v);   // day, month, year: "05-03-2024"
QString favFmTime(quint16 v);   // hours * 100 + minutes: "14:22"
QString favFmCount(int v, int width);  // "##0", blanks on the left
QString favFmRate(quint16 v);   // "17.00", unset 0xFFFF "**.**"
// Five bytes at `at`: signed 32-bit little-endian whole part, then a byte of
// hundredths; "#0.00" with blanks on the left to 9.
QString favFmAmount(const QByteArray& bytes, int at);
// The device's Cyrillic letters 0x80..0xBF in Latin script; other bytes as
// they are.
QString favKindLetter(quint8 b);

// The text of one fiscal-memory record r[0..113], numbered `position` within
// its dump; position 0 is the fiscal-memory header. Record types the device
// does not define give no text. Lines end with CR LF, the text with one more.
QString favFmRecordText(const QByteArray& r, int position);

// One customer's turnover in one daily report: the 32 bytes of answer 124.
QString favCustomerTurnoverText(const QByteArray& c);

// One entry of a daily report's customer pages (seven bytes each).
struct FavPageEntry {
    int customer = 0;  // 0..4095, 4095 = unused
    int taxIndex = 0;
    QString amount;    // favFmAmount of its five bytes
};
// The entries of a report's pages that carry turnover: unused places and
// the zero entries of customer 0 at tax 0 are left out.
QList<FavPageEntry> favPageEntries(const QByteArray& pages);
// Their text: the heading "IZVJESTAJ BROJ:" before the first entry, a
// customer heading where the customer changes, and one "STOPA" piece per
// entry; an empty text when no entry carries turnover.
QString favReportPagesText(int report, const QList<FavPageEntry>& entries);

}  // namespace kovra

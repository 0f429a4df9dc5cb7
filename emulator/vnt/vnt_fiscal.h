#pragma once
#include <QByteArray>
#include <QDateTime>
#include <array>

#include "vnt/vnt_state.h"

namespace kovra::emu::vnt {

// Record types of the fiscal memory chain.
enum FiscalType {
    kHeader = 1, kIboIpo = 2, kDailyReport = 3, kReset = 4, kTaxChange = 5,
    kService = 8, kIbsaChange = 9, kCustomerReport = 17,
};

// The whole fiscal memory: sixteen preamble bytes, the type and length of the
// first record, then the chain in which each record's last two bytes give the
// type and length of the next one. Erased flash (0xFF) ends the chain.
QByteArray fiscalImage(const VntState& s);

// Six bytes: day, month, year in the century, hour, minute, second.
QByteArray fiscalDate(const QDateTime& t);

QByteArray headerRecord(const QDateTime& t, const QByteArray& ibfm);
QByteArray iboIpoRecord(const QDateTime& t, const QByteArray& ibo, const QByteArray& ipo, int mode);
QByteArray taxChangeRecord(const QDateTime& t, int number, const std::array<int, 4>& rates);
QByteArray resetRecord(const QDateTime& t, int number);
QByteArray serviceRecord(const QDateTime& end, const QDateTime& start, int kind, int number);
QByteArray ibsaRecord(const QDateTime& t, int number, const QByteArray& ibsa);

struct DailyFigures {
    int number = 1;                        // the report's ordinal
    std::array<qint32, 8> counts{};        // BC, BZ, BF, BV, BG, BM first/second pairs
    qint64 cumulative = 0, cancelled = 0;  // CU, ZU in hundredths
    std::array<qint32, 4> turnover{}, refunds{}, discounts{}, taxes{};  // A, E, J, K
};
QByteArray dailyRecord(const QDateTime& t, const DailyFigures& f);
// mask bit k: value for DA, DE, DJ, DK, TA, TE, TJ, TK present.
QByteArray customerRecord(const QByteArray& ibk, quint8 mask, const QList<qint32>& values);

// The newest daily report, for the last-record and free-records answers.
const FiscalRecord* lastDailyReport(const VntState& s);
int dailyReportCount(const VntState& s);
qint32 int32At(const QByteArray& b, int at);

}  // namespace kovra::emu::vnt

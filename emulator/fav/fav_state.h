#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QTime>
#include <array>
#include <map>

#include "fav_frame.h"

namespace kovra::emu::fav {

// The device's capacities.
inline constexpr int kArticlePlaces = 12000;
inline constexpr int kDepartments = 8;
inline constexpr int kGroups = 12;
inline constexpr int kOperators = 25;
inline constexpr int kCustomers = 2000;
inline constexpr int kTextLines = 8;
inline constexpr int kLogoLines = 197;
inline constexpr int kLogoLineBytes = 27;
inline constexpr int kFmRecords = 1979;
inline constexpr int kFmRecordBytes = 114;
inline constexpr int kProgramBlocks = 2047;
inline constexpr int kFmProgramBlocks = 63;
inline constexpr int kBlockBytes = 64;
inline constexpr int kBookRecords = 9999;
inline constexpr int kBookRecordBytes = 12;
inline constexpr int kReportPages = 28;
inline constexpr int kPageBytes = 60;
inline constexpr int kPageEntryBytes = 7;
inline constexpr int kTaxRates = 4;

// Field widths of the device's text fields.
inline constexpr int kArticleNameBytes = 36;
inline constexpr int kShortTextBytes = 18;
inline constexpr int kBarcodeBytes = 7;
inline constexpr int kIbkBytes = 13;
inline constexpr int kIbsaFigures = 16;

inline constexpr quint16 kRateUnset = 0xFFFF;
inline constexpr quint16 kNoCustomer = 0x0FFF;  // 12-bit customer field of an unused page entry

// Texts are kept as the device bytes they arrived as (fixed width, blank
// padded, device character set); a field of 0xFF bytes is an unused entry.
struct Article {
    QByteArray name;       // 36 bytes
    QByteArray barcode;    // 7 bytes packed BCD
    quint8 tax = 0;        // 0..3
    quint8 department = 0; // index 0..7
    quint32 price = 0;     // hundredths
    qint32 quantity = 0;   // thousandths
    qint32 soldQuantity = 0;
    qint64 turnover = 0;   // hundredths
};

struct Department {
    QByteArray name;       // 18 bytes
    quint8 group = 0;      // 0..15
    quint8 tax = 0;        // 0..15 as stored; 0..3 meaningful
    quint32 price = 0;     // leading-article price, hundredths
    qint64 articleTurnover = 0;
    qint64 turnover = 0;
};

struct Group {
    QByteArray name;       // 18 bytes
    quint16 articles = 0;  // articles sold in the group
    qint64 turnover = 0;
};

struct Operator {
    QByteArray name;       // 18 bytes
    quint32 password = 0;
    std::array<qint64, 4> totals{};
};

struct Customer {
    QByteArray ibk;                    // 13 bytes
    std::array<QByteArray, 4> texts;   // name, address lines 1..3; 18 bytes each
    std::array<qint64, 4> turnover{};  // per tax index, hundredths
};

// One customer's turnover at one tax rate within a daily report.
struct CustomerEntry {
    quint16 customer = 0;  // customer index 0..1999
    quint8 tax = 0;
    qint64 amount = 0;     // hundredths
};

struct FavState {
    Address address{};
    QByteArray ibsa;            // registered IBSA; empty: any 16 figures are accepted
    qint64 clockOffsetSeconds = 0;

    quint32 p1 = 0;             // system parameters of the status answer
    quint32 p2 = 0;
    bool wholesale = false;
    bool retail = false;
    QByteArray ibo;             // 13 figures

    std::array<quint16, kTaxRates> taxRates{};
    std::array<QByteArray, kTextLines> textLines;
    std::array<Department, kDepartments> departments;
    std::array<Group, kGroups> groups;
    std::array<Operator, kOperators> operators;
    std::map<int, Article> articles;    // key: article number - 1
    std::map<int, Customer> customers;  // key: customer number - 1
    QList<QByteArray> logo;             // lines as received, 27 bytes each
    QList<QByteArray> fiscalMemory;     // record 0 first, 114 bytes each
    std::map<int, QList<CustomerEntry>> customerTurnover;  // key: daily report number
    QList<QByteArray> electronicBook;   // 12 bytes each
    QByteArray programMemory;           // kProgramBlocks * kBlockBytes
    QByteArray fmProgramMemory;         // kFmProgramBlocks * kBlockBytes
};

// Byte helpers shared by the answers and the sample.
QByteArray blankField(int width);          // all 0xFF: unused
QByteArray textField(const QByteArray& text, int width);  // cut, blank padded
bool fieldInUse(const QByteArray& field);  // not all 0xFF
QByteArray amountBytes(qint64 hundredths); // whole part LE32 + hundredths byte
qint64 amountFromBytes(const QByteArray& bytes, qsizetype at);
void putLe16(QByteArray& out, quint32 value);
void putLe32(QByteArray& out, quint32 value);
void putBe16(QByteArray& out, quint32 value);
quint32 le16(const QByteArray& bytes, qsizetype at);
quint32 le32(const QByteArray& bytes, qsizetype at);
quint16 packedDate(const QDate& date);    // fiscal-memory date word
quint16 packedTime(const QTime& time);    // hours * 100 + minutes

QByteArray defaultProgramMemory();
QByteArray defaultFmProgramMemory();

// The device as it leaves the factory for the demo: a fiscalized register
// with a few months of history.
FavState sampleState();

}  // namespace kovra::emu::fav

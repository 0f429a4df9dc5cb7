#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <array>

namespace kovra::emu::vnt {

// Sizes of the device's stores.
inline constexpr int kArticlePlaces = 7100;   // article numbers 0 to 7099
inline constexpr int kDepartments = 50;
inline constexpr int kOperators = 20;
inline constexpr int kCustomers = 1000;
inline constexpr int kParameters = 42;
inline constexpr int kLogoParameter = 27;     // logo lines printed
inline constexpr int kProgramSize = 512 * 1024;
inline constexpr int kFiscalSize = 2 * 1024 * 1024;
inline constexpr int kDailyReportPlaces = 1800;

bool isTextLine(int line);   // 40-47, 60-64, 600-609

// Texts hold the device's own bytes. Money is kept in hundredths and
// quantities in thousandths, so nothing is rounded on the way through.
struct Article {
    int number = 0;
    QByteArray name;
    QByteArray barcode;
    int group = 0;
    int tax = 0;                   // 0..3: A, E, J, K
    qint64 priceCents = 0;
    qint64 soldMilli = 0;
    qint64 valueCents = 0;
    qint64 stockMilli = 0;
    QByteArray programmed;         // date of the last programming, dd-mm-yy
};

struct Department {
    QByteArray name;
    int tax = 0;
    qint64 dailyQtyMilli = 0, dailyValueCents = 0;
    qint64 periodQtyMilli = 0, periodValueCents = 0;
    int linkedArticle = 0;
};

struct Operator {
    QByteArray name;
    qint64 password = 0;
    int receipts = 0;
    int sales = 0, discounts = 0, purchases = 0, corrections = 0, refunds = 0;
    qint64 salesCents = 0, discountCents = 0, purchaseCents = 0, correctionCents = 0,
           refundCents = 0;
};

struct Customer {
    QByteArray ibk;
    QByteArray name;
    std::array<QByteArray, 4> address;
};

struct FiscalRecord {
    int type = 0;
    QByteArray body;   // the record without its two trailer bytes
};

struct VntState {
    QMap<int, Article> articles;                  // by number
    std::array<Department, kDepartments> departments;   // numbers 1..50
    std::array<Operator, kOperators> operators;   // numbers 1..20
    QList<Customer> customers;                    // in the device's order
    std::array<int, 4> taxRates{-1, -1, -1, -1};  // hundredths; -1 = unset
    QMap<int, QByteArray> textLines;
    QMap<int, QByteArray> parameters;             // 1..42
    int logoWidth = 288;                          // dots
    int logoHeight = 96;                          // lines
    QList<QByteArray> logo;                       // logoHeight lines of logoWidth/8 bytes
    QByteArray ibsa;                              // empty: any 16-figure number logs on
    QByteArray ibo, ipo;
    quint8 tradeMode = 0xCC;
    QByteArray serialNo, fiscalNo, version;
    qint64 clockOffsetSecs = 0;
    QList<FiscalRecord> fiscalRecords;
    QByteArray fiscalPreamble;                    // the first 16 bytes of fiscal memory
    QByteArray programImage;                      // kProgramSize bytes

    QJsonObject toJson() const;
    // Throws std::runtime_error naming the field that does not fit.
    static VntState fromJson(const QJsonObject& json);
    static VntState sample();
};

// Device bytes shown as text in the state file: the device's national letters
// as the letters they are, every other byte as the character of that value.
QString deviceText(const QByteArray& bytes);
QByteArray deviceBytes(const QString& text, const char* field);

}  // namespace kovra::emu::vnt

#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

namespace kovra {

// The current-entry values: filled by the entry forms and menu procedures,
// read by the write requests of both command sets, filled by some answers.
struct CurrentArticle {
    int number = 0;
    QString name;
    QString barCode;
    int group = 0;     // group or department number
    int taxIndex = 0;  // tax-rate index
    double price = 0.0;
};

struct CurrentOperator {
    int number = 0;
    QString name;
    qint64 password = 0;
};

struct CurrentCustomer {
    int number = 0;
    QString ibk;  // tax identification number
    QString name;
    std::array<QString, 3> address;  // address lines 1 to 3
};

struct CurrentDepartment {
    // The department number is the current article's group number.
    QString name;
    QString taxLetter;
};

struct CurrentTextLine {
    QString text;
    int number = 0;
};

constexpr double kTaxRateUnset = 65535.0;

// Values the VNT command set keeps between a request and its answer, and for
// the procedures that read them afterwards.
struct VntValues {
    QString LastSerialNo;  // command 90
    QString LastFiscalNo;  // command 90
    QString LastIbo;       // command 99
    quint8 TradeMode = 0xCC;  // command 99: 0xC2, 0xCC or 0xCE
    int LogoWidth = 0;     // command 128
    int LogoHeight = 0;    // command 128
    QString FirstIBK;      // the first customer of a find-next run
    int CurrentCustomerNo = 0;  // the number a customer answer is stored under
    int operatorNo = 0;    // the operator asked for, kept for the 112 answer
    QString operatorName;  // its name, cleared by the 112 request, set by the answer
};

// Values the FAV command set keeps between a request and its answer, and for
// the procedures that read them afterwards.
struct FavValues {
    // System parameters (answer 103).
    quint32 P1 = 0;
    quint32 P2 = 0;
    int logoLines = 0;
    QString tradeMode;  // "M", "V" or "O"; kept when an answer names none
    // The owner's numbers: answer 103, and the header record of answer 127.
    QString IBO;
    QString IPO;
    // The record, block or entry number the last read answer named (68, 98,
    // 99, 111, 113, 115, 117, 125, 127; for 123 and 124, which name two
    // numbers, favAnswerKey of both), -1 when it named none. The transport
    // does not match an answer to its request, so a loop over numbers takes
    // an answer only when it names the number asked.
    qint64 answeredNo = -1;
    // Fiscal-memory record state (answer 127) and the IBFM of its header record.
    int recordNo = 0;
    bool recordEmpty = true;
    int dailyReportNo = 0;
    int wholesaleReceipts = 0;
    QString IBFM;
    // Tax letter + "-" + name of the last department read (answer 111).
    QString lastDepartmentText;
    // The last operator or customer answer (117, 125) said the device holds
    // no such entry: only then may a refresh drop the local row.
    bool entryMissing = false;
    // What the write requests send, for their confirmations to compare.
    int rateWritten = -1;        // 108
    int departmentWritten = -1;  // 112 (and 114)
    int operatorWritten = -1;    // 118: operator number
    int customerWritten = -1;    // 126: customer number
    // Article answer mode: read mode shows and stores every article answer;
    // write mode only the one of the article just written (116), recorded
    // by number and by the name as typed.
    bool articleReadMode = false;
    int recordedArticleNumber = 0;  // 0: no article written
    QString recordedArticleName;
    // The article written, as the device can hold it, and whether its write
    // (116) was acknowledged: only then may a read-back that holds exactly
    // these values confirm it.
    CurrentArticle recordedArticle;
    bool recordedArticleAcknowledged = false;
};

// The shared state of one run: what the window and the procedures share.
// One object per window (or per kovra-cli run, or per test); no globals.
struct Session {
    static constexpr int kInputBufferSize = 2000;

    int DeviceType = 3;  // 3 = VNT, 2 = FAV
    QByteArray InputBuffer = QByteArray(kInputBufferSize, '\0');
    int InputPos = 0;
    int SeqNo = 0;
    QString CmdLabel;
    QString AnswerText;
    bool CmdDone = false;
    bool FrameOK = false;
    QString StatusHex;
    int LastCmd = 0;
    int RecTimeout = 40;
    bool CommLogOn = false;
    QString CommLogFile;
    QByteArray FavAddr = QByteArray(3, '\0');
    quint8 IdKasa = 4;
    quint8 VerzDrz = 1;
    int FontCharset = 1;
    bool AbortFlag = false;
    QByteArray FFLine = QByteArray(18, '\xFF');
    bool FirstShow = true;

    QString userName = QStringLiteral("Nepoznat");
    int userLevel = 104;  // a lower level means more rights

    CurrentArticle article;
    CurrentOperator op;
    CurrentCustomer customer;
    CurrentDepartment department;
    std::array<double, 4> taxRates{kTaxRateUnset, kTaxRateUnset, kTaxRateUnset, kTaxRateUnset};
    // The rate texts of the last tax-rate answers of either family, by index:
    // what the tax-rate form shows in its rate fields.
    std::array<QString, 4> taxRateTexts;
    CurrentTextLine textLine;

    VntValues vnt;
    FavValues fav;

    // The rights check, installed by the access layer; until then every
    // level passes.
    std::function<bool(int level)> checkRights;
    bool CheckRights(int level) const { return checkRights ? checkRights(level) : true; }

    // Logon state the window reads: which top-level menus of both families
    // show, whether "Pisi memo log" may be ticked, the "Auto Login" box, and
    // the text a refused function shows.
    struct MenuVisibility {
        bool sistem = false;
        bool fiskalneFunkcije = false;
        bool sifarnici = false;
        bool artikli = false;
        bool komunikacija = false;
        bool memoLogEnabled = false;
    };
    MenuVisibility menus;
    bool autoLoginTicked = false;
    QString refusalMessage = QStringLiteral(
        "Korisnik Nepoznat nema pravo koristenja ove funkcije! \r\n Za informacije pozovi ovlastenog proizvodjaca");
};

}  // namespace kovra

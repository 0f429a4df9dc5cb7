#pragma once
#include <optional>

#include "../device.h"
#include "fav_frame.h"
#include "fav_state.h"

namespace kovra::emu::fav {

// Error numbers the device reports in answer 31 (FF, number).
enum DeviceError : quint8 {
    kUnknownCommand = 1,
    kBadLength = 2,
    kOutOfRange = 3,
    kIbsaMissing = 4,   // the request does not end in 16 figures
    kIbsaMismatch = 5,  // 16 figures, but not the IBSA registered in the device
    kBadValue = 6,      // a tax index, department or group the device does not have
    kIbkTaken = 7,      // another customer already holds this IBK
    kNotAllowed = 8,    // a customer with turnover cannot be deleted
};

// The FAV fiscal device: answers every request addressed to it, keeps its
// code lists, text lines, logo and memories, and reports refusals through
// answer 31 the way the program expects to read them.
class FavDevice final : public Device {
public:
    explicit FavDevice(HostClock clock);

    QList<Reply> receive(const QByteArray& bytes) override;
    QJsonObject state() const override;
    void setState(const QJsonObject& state) override;
    bool takeChanged() override;
    QByteArray corrupt(const QByteArray& frame) const override;

    const FavState& contents() const { return state_; }
    // Request frames dropped for bad check bytes or terminator.
    int rejectedFrames() const { return reader_.rejected(); }
    qsizetype pendingBytes() const { return reader_.pending(); }

private:
    struct Answer {
        quint8 command = 0;
        QByteArray data;
    };

    // Every request addressed to the device gets an answer, a refusal included.
    Answer answer(const Request& request);
    static Answer acknowledge();
    static Answer refuse(quint8 error);
    // A refusal when the write request does not end in an acceptable IBSA
    // right after its `fields` data bytes.
    std::optional<quint8> checkIbsa(const QByteArray& data, int fields) const;

    Answer readTextLine(const QByteArray& d);
    Answer readSystem(const QByteArray& d);
    Answer readTaxRate(const QByteArray& d);
    Answer readDepartment(const QByteArray& d);
    Answer readGroup(const QByteArray& d);
    Answer readArticle(const QByteArray& d);
    Answer readOperator(const QByteArray& d);
    Answer readLogoLine(const QByteArray& d);
    Answer readCustomer(const QByteArray& d);
    Answer readCustomerPage(const QByteArray& d);
    Answer readCustomerTurnover(const QByteArray& d);
    Answer readFiscalRecord(const QByteArray& d);
    Answer readBookRecord(const QByteArray& d);
    Answer readProgramBlock(const QByteArray& d, bool fiscalMemoryProgram);

    Answer writeTextLine(const QByteArray& d);
    Answer writeTaxRate(const QByteArray& d);
    Answer writeDepartment(const QByteArray& d);
    Answer writeArticle(const QByteArray& d);
    Answer writeOperator(const QByteArray& d);
    Answer writeLogoLine(const QByteArray& d);
    Answer writeCustomer(const QByteArray& d);

    QByteArray customerAnswer(int index, const Customer* customer) const;
    bool dailyReportExists(int number) const;
    void recordTaxRates();

    HostClock clock_;
    FavState state_;
    RequestReader reader_;
    bool changed_ = false;
};

}  // namespace kovra::emu::fav

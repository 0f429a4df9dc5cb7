/*
 * Declares the emulated fiscal device, which answers requests through the Device interface while
 * holding the device state, the host clock, a receiver for partly read frames, a changed flag, two
 * cursors and the fiscal memory cache.
 */
#pragma once
#include "device.h"
#include "vnt/vnt_frame.h"
#include "vnt/vnt_state.h"

namespace kovra::emu::vnt {

// Error numbers the device reports in status byte S3.
enum DeviceError {
    // These numbers are placed into status byte S3 when a command is refused; kErrNone leaves the
    // status at its idle value.
    kErrNone = 0, kErrSyntax = 1, kErrRange = 2, kErrNotFound = 3, kErrPassword = 4,
    kErrFull = 5, kErrIbsa = 6,
};

class VntDevice : public Device {
public:
    explicit VntDevice(HostClock clock);

    QList<Reply> receive(const QByteArray& bytes) override;
    // Dropping the receiver's partial frame means a frame cut off by line silence never joins up
    // with the bytes that follow.
    void lineIdle() override { receiver_.reset(); }
    QJsonObject state() const override { return s_.toJson(); }
    void setState(const QJsonObject& state) override;
    bool takeChanged() override;
    QByteArray corrupt(const QByteArray& frame) const override;

    // Gives read access to the whole state without converting it to JSON.
    const VntState& contents() const { return s_; }

private:
    QByteArray answer(const Request& r);
    QByteArray reply(const Request& r, const QByteArray& data, int error = kErrNone) const;
    QByteArray done(const Request& r, int error) const;  // status only
    QByteArray ack(const Request& r, int error) const;   // "P" or "F"

    QByteArray setClock(const Request& r);
    QByteArray dateTime(const Request& r) const;
    QByteArray lastFiscalRecord(const Request& r) const;
    QByteArray diagnostics(const Request& r) const;
    QByteArray writeTaxRates(const Request& r);
    QByteArray taxRates(const Request& r) const;
    QByteArray newPassword(const Request& r);
    QByteArray operatorName(const Request& r);
    QByteArray article(const Request& r);
    QByteArray articleRecord(const Request& r, const Article& a) const;
    QByteArray articleRefused(const Request& r, int error) const;
    QByteArray operatorFigures(const Request& r) const;
    QByteArray logoLine(const Request& r);
    QByteArray constants(const Request& r) const;
    QByteArray department(const Request& r);
    QByteArray textLine(const Request& r);
    QByteArray parameter(const Request& r);
    QByteArray customer(const Request& r);
    QByteArray customerRecord(const Request& r, const Customer& c) const;
    QByteArray memory(const Request& r) const;
    QByteArray ibsaLogon(const Request& r);

    QDateTime now() const;
    const QByteArray& fiscalMemory() const;

    HostClock clock_;
    VntState s_;
    RequestReceiver receiver_;
    // Set by each handler that alters the state and cleared by takeChanged(), which reports
    // whether anything changed since its last call.
    bool changed_ = false;
    // Both cursors go back to -1 whenever setState loads new contents.
    int articleCursor_ = -1;
    int customerCursor_ = -1;
    // Mutable so that the const fiscalMemory() can fill it on first use.
    mutable QByteArray fiscalCache_;
};

}  // namespace kovra::emu::vnt

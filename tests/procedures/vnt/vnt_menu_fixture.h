#pragma once
// The VNT menu procedures over the device model of kovra-emu, in process:
// the scripted port hands every request to the model and queues its answer,
// the clock is fake, and the seven tables are open in the test's folder.
#include <gtest/gtest.h>

#include "shell/forms.h"
#include "unit/vnt_codelists/codelist_fixture.h"
#include "vnt/vnt_device.h"

namespace kovra::test {

// One VNT request as it went out: command and data bytes.
struct SentRequest {
    int command = 0;
    QByteArray data;
    bool operator==(const SentRequest& o) const { return command == o.command && data == o.data; }
};

inline void PrintTo(const SentRequest& r, std::ostream* os) {
    *os << r.command << ' ' << '"' << r.data.toStdString() << '"';
}

struct VntMenuFixture : CodeListFixture {
    emu::vnt::VntDevice model{[] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); }};

    VntMenuFixture() {
        s.DeviceType = 3;
        s.FontCharset = 238;
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            for (const auto& reply : model.receive(request)) p.queue(reply.frame);
        };
    }

    // Every request written to the device, in order: SOH, length, sequence,
    // command, data, then 0x05, four check characters and ETX.
    QList<SentRequest> sent() const {
        QList<SentRequest> out;
        for (const QByteArray& w : port.written)
            if (w.size() >= 10) out.append({quint8(w[3]), w.mid(4, w.size() - 10)});
        return out;
    }

    void answerInputs(const QStringList& answers) {
        for (const QString& a : answers) ui.inputAnswers.enqueue(a);
    }
    // Queues one form answered OK with these fields, or cancelled.
    void answerForm(const QList<QPair<QString, QString>>& fields, bool ok = true) {
        ui.formAnswers.enqueue([=](Form& f) {
            for (const auto& [name, text] : fields) f.setField(name, text);
            return ok;
        });
    }
    void answerArticleForm(const QString& number, const QString& name, const QString& group, const QString& tax,
                           const QString& price, const QString& barCode, bool localOnly = false) {
        answerForm({{ArticleForm::ESR, number},
                    {ArticleForm::ENR, name},
                    {ArticleForm::EGR, group},
                    {ArticleForm::ETG, tax},
                    {ArticleForm::ECR, price},
                    {ArticleForm::EBK, barCode},
                    {ArticleForm::cbUnos, localOnly ? QStringLiteral("1") : QStringLiteral("0")}});
    }

    std::optional<QString> articleText(int number, const QString& field) {
        return text(tables.f_roba, QStringLiteral("F_SIFRA_ROBE"), number, field);
    }
    std::optional<double> articleValue(int number, const QString& field) {
        return value(tables.f_roba, QStringLiteral("F_SIFRA_ROBE"), number, field);
    }
};

}  // namespace kovra::test

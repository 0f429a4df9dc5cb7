#pragma once
#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QRegularExpression>

#include "access/logon.h"
#include "stores/protected_store.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"

namespace kovra::test {

// One credential line of the technicians' table.
struct ServiceAccount {
    QString name;
    QString password;
    int level = 0;
    QString kind;
};

// The credentials as technicians receive them: the table rows of
// docs/service-accounts.md.
inline QList<ServiceAccount> documentedAccounts() {
    QFile f(QStringLiteral(KOVRA_SOURCE_DIR "/docs/service-accounts.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<ServiceAccount> out;
    static const QRegularExpression row(QStringLiteral(R"(^\|\s*(\S+)\s*\|\s*(\S+)\s*\|\s*(\d+)\s*\|\s*(\w+)\s*\|$)"));
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto m = row.match(QString::fromUtf8(line.trimmed()));
        if (m.hasMatch()) out.append({m.captured(1), m.captured(2), m.captured(3).toInt(), m.captured(4)});
    }
    return out;
}

inline ServiceAccount documentedAccount(const QString& kind, int level) {
    for (const ServiceAccount& a : documentedAccounts())
        if (a.kind == kind && a.level == level) return a;
    ADD_FAILURE() << "no documented " << kind.toStdString() << " account at level " << level;
    return {};
}

inline const QString kRefusal = QStringLiteral(
    "Korisnik Nepoznat nema pravo koristenja ove funkcije! \r\n Za informacije pozovi ovlastenog proizvodjaca");
inline const QString kIbsa = QStringLiteral("1234567890123456");

// An App over the scripted port with the rights check installed, the
// operator table open and a device that answers every VNT request with a
// plain status answer.
struct LogonFixture : ::testing::Test, LinkFixture {
    Tables db{settings};

    LogonFixture() {
        createEmptyTableFiles(folder.path());
        EXPECT_TRUE(db.OtvoriBazuPodataka(folder.path(), ui));
        app.db = &db;
        installRights(app);
        port.onWrite = [](const QByteArray& request, ScriptedSerialPort& p) {
            if (request.size() > 3)
                p.queue(vntAnswer(static_cast<unsigned char>(request[2]), static_cast<unsigned char>(request[3]),
                                  {}, QByteArray(6, '\x80')));
        };
    }

    // Queues one logon form answered OK with these values.
    void typeLogon(const QString& name, const QString& password, bool autoLogin = false) {
        ui.formAnswers.enqueue([=](Form& f) {
            f.setField(QStringLiteral("Ime"), name);
            f.setField(QStringLiteral("Lozinka"), password);
            f.setField(QStringLiteral("Auto Login"), autoLogin ? QStringLiteral("1") : QStringLiteral("0"));
            return true;
        });
    }
    void cancelLogon() {
        ui.formAnswers.enqueue([](Form&) { return false; });
    }

    void addOperator(int registerNo, int number, const QString& password) {
        db.f_operateri.append();
        db.f_operateri.setValue(QStringLiteral("F_ID_KASE"), registerNo);
        db.f_operateri.setValue(QStringLiteral("F_SIFRA_OPERATERA"), number);
        db.f_operateri.setValue(QStringLiteral("F_NAZIV_OPERATERA"), QStringLiteral("Kasir"));
        db.f_operateri.setValue(QStringLiteral("F_LOZINKA_OPERATERA"), password);
        db.f_operateri.post();
    }

    // Commands of the VNT requests written to the device, in order.
    QList<int> commandsSent() const {
        QList<int> out;
        for (const QByteArray& w : port.written)
            if (w.size() > 3) out << static_cast<unsigned char>(w[3]);
        return out;
    }

    // Logs on straight through the account check.
    void logOnAt(int level) {
        const ServiceAccount a = documentedAccount(QStringLiteral("service"), level);
        ASSERT_EQ(CheckAccount(app, a.name, a.password), level);
    }
};

}  // namespace kovra::test

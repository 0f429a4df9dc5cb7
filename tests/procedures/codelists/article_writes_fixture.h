#pragma once
// The articles tab's writes against the emulator's device model of either
// family, in process: each request reaches the device as bytes and its
// answer comes back through the real transport and parsers. The clock is
// fake, the seven tables are open in the test's folder, and the device can
// lose or leave unanswered the requests a case picks.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "device.h"
#include "fav/fav_answers.h"
#include "shell/forms.h"
#include "stores/protected_store.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_status_answers.h"

namespace kovra::test {

enum class Fam { Vnt, Fav };

inline const char* famName(Fam f) { return f == Fam::Vnt ? "VNT" : "FAV"; }

// One article as the local table or the device holds it.
struct Art {
    int number = 0;
    QString name;
    int group = 1;
    int tax = 1;
    double price = 1.0;
    int nw = 1;
};

// One write request as the device heard it.
struct HeardWrite {
    int number = 0;
    bool answered = true;
};

struct ArticleTab : LinkFixture {
    Fam fam;
    Tables tables{settings};
    std::unique_ptr<emu::Device> device;
    // Whether the device loses this write (answers it as done, keeps its old
    // contents) or leaves this request unanswered; `n` counts the article
    // writes so far (from 1), `request` all requests so far (from 1).
    std::function<bool(int n)> loses;
    std::function<bool(int request)> unanswered;
    QList<HeardWrite> writes;  // the article writes, in order
    int requests = 0;

    explicit ArticleTab(Fam family) : fam(family) {
        const auto clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); };
        if (fam == Fam::Vnt) {
            device = emu::makeVntDevice(clock);
            s.DeviceType = 3;
            installVntStatusParsers(link);
            installVntCodeListParsers(link);
        } else {
            device = emu::makeFavDevice(clock);
            s.DeviceType = 2;
            s.IdKasa = 1;
            s.VerzDrz = 17;
            installFavParsers(link);
            WriteIbsaStore(app, QStringLiteral("1234567890123456"));
        }
        s.FontCharset = 238;
        setDeviceArticles({});
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            ++requests;
            const QJsonObject before = device->state();
            const QList<emu::Reply> replies = device->receive(request);
            const std::optional<int> written = writtenNumber(request);
            const bool answer = !unanswered || !unanswered(requests);
            if (written) {
                writes << HeardWrite{*written, answer};
                if (loses && loses(int(writes.size()))) device->setState(before);
            }
            if (answer)
                for (const emu::Reply& r : replies) p.queue(r.frame);
        };
        createEmptyTableFiles(folder.path());
        EXPECT_TRUE(tables.OtvoriBazuPodataka(folder.path(), ui));
        app.db = &tables;
        ui.events.clear();
        ui.clearMemo2();
    }

    // The article number of a write request (VNT 107 P, FAV 116 with a name).
    std::optional<int> writtenNumber(const QByteArray& r) const {
        if (fam == Fam::Vnt) {
            if (r.size() > 10 && quint8(r[3]) == 107 && r[4] == 'P') return r.mid(6, 4).toInt();
            return std::nullopt;
        }
        if (r.size() > 12 && quint8(r[7]) == 116) {
            const QByteArray data = r.mid(9, quint8(r[8]));
            // The article's place leads the data: number - 1, low byte first.
            return data.size() >= 2 ? std::optional<int>(quint8(data[0]) + quint8(data[1]) * 256 + 1) : std::nullopt;
        }
        return std::nullopt;
    }

    QList<int> writtenNumbers() const {
        QList<int> out;
        for (const HeardWrite& w : writes) out << w.number;
        return out;
    }

    void setDeviceArticles(const QList<Art>& arts) {
        QJsonObject st = device->state();
        QJsonArray list;
        for (const Art& a : arts) {
            if (fam == Fam::Vnt)
                list.append(QJsonObject{{QStringLiteral("number"), a.number},
                                        {QStringLiteral("name"), a.name},
                                        {QStringLiteral("barcode"), QStringLiteral("0")},
                                        {QStringLiteral("group"), a.group},
                                        {QStringLiteral("tax"), QString(QLatin1String("AEJK").at(a.tax))},
                                        {QStringLiteral("priceCents"), qRound(a.price * 100)},
                                        {QStringLiteral("soldMilli"), 0},
                                        {QStringLiteral("valueCents"), 0},
                                        {QStringLiteral("stockMilli"), 0},
                                        {QStringLiteral("programmed"), QStringLiteral("01-03-24")}});
            else
                list.append(QJsonObject{{QStringLiteral("number"), a.number},
                                        {QStringLiteral("name"), a.name},
                                        {QStringLiteral("tax"), a.tax},
                                        {QStringLiteral("department"), a.group},
                                        {QStringLiteral("price"), qRound(a.price * 100)}});
        }
        st[u"articles"] = list;
        device->setState(st);
    }

    // Name and price of every article the device holds, by number.
    QMap<int, QPair<QString, int>> deviceArticles() const {
        QMap<int, QPair<QString, int>> out;
        for (const QJsonValue& v : device->state().value(u"articles").toArray()) {
            const QJsonObject o = v.toObject();
            const int cents = fam == Fam::Vnt ? o.value(u"priceCents").toInt() : o.value(u"price").toInt();
            out.insert(o.value(u"number").toInt(), {o.value(u"name").toString(), cents});
        }
        return out;
    }

    void addRows(const QList<Art>& arts) {
        for (const Art& a : arts)
            storeRow(tables.f_roba, tables.FID_ROBA, f_roba::F_SIFRA_ROBE, a.number, [&](Table& t) {
                t.setString(f_roba::F_NAZIV_ROBE, a.name);
                t.setString(f_roba::F_BAR_CODE, QStringLiteral("0"));
                t.setFloat(f_roba::F_SIFRA_GRUPA, a.group);
                t.setFloat(f_roba::F_SIFRA_POR_STOPE, a.tax);
                t.setFloat(f_roba::F_CIJENA_ROBE, a.price);
                t.setInteger(f_roba::F_NW, a.nw);
            });
        tables.f_roba.mergeChangeLog();
    }

    // Every local article row of the register: number, name, price in
    // cents and F_NW, in number order.
    static QStringList rowsOf(Table& t) {
        QStringList out;
        for (const Row* r : t.allRows()) {
            const auto cell = [&](const QString& f) { return (*r)[size_t(t.fieldIndex(f))]; };
            out << QStringLiteral("%1 %2 %3 nw=%4")
                       .arg(cell(f_roba::F_SIFRA_ROBE).num)
                       .arg(cell(f_roba::F_NAZIV_ROBE).str)
                       .arg(qRound(cell(f_roba::F_CIJENA_ROBE).num * 100))
                       .arg(cell(f_roba::F_NW).num);
        }
        return out;
    }
    QStringList rows() { return rowsOf(tables.f_roba); }

    // The rows as the article file holds them now.
    QStringList savedRows() {
        ScriptedUi quiet;
        Tables other{settings};
        if (!other.OtvoriBazuPodataka(folder.path(), quiet)) return {QStringLiteral("cannot open")};
        return rowsOf(other.f_roba);
    }

    static QString row(const Art& a, int nw) {
        return QStringLiteral("%1 %2 %3 nw=%4").arg(a.number).arg(a.name).arg(qRound(a.price * 100)).arg(nw);
    }

    // The plain pauses and the Delays, in order: "p200", "d100".
    QStringList waits() const {
        QStringList out;
        for (const FakeClock::Wait& w : clock.waits()) out << (w.processing ? u'd' : u'p') + QString::number(w.ms);
        return out;
    }
};

}  // namespace kovra::test

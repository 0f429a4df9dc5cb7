// The code-list answers as the device model of kovra-emu writes them, from
// the device's side of the layouts: every sample entry read through the link
// ends up in the session and the tables as the device holds it, and the
// device's fiscal memory decodes block for block.
#include <gtest/gtest.h>

#include <QMap>

#include "link/device_text.h"
#include "shell/format.h"
#include "unit/vnt_codelists/codelist_fixture.h"
#include "vnt/vnt_device.h"
#include "vnt/vnt_fiscal.h"
#include "vnt/vnt_fiscal_memory.h"

using namespace kovra;
using namespace kovra::test;
namespace device = kovra::emu::vnt;

namespace {

// Replaces the scripted reply with a device model. Each request written to the port goes to the
// model, and every frame it returns is queued. contents exposes the model's state so expected
// values come from what the device holds.
struct EmulatorFixture : CodeListFixture {
    // A fixed clock keeps everything the model derives from the time the same on every run.
    device::VntDevice model{[] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); }};
    const device::VntState& contents = model.contents();

    EmulatorFixture() {
        // Matches the charset text() uses, so device names decode the same way on both sides.
        s.FontCharset = 238;
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            for (const auto& reply : model.receive(request)) p.queue(reply.frame);
        };
    }
    // A request built by hand: the test does not lean on the request side.
    void send(int command, const QByteArray& data) {
        // The sequence number is advanced before the frame is built from it. CmdLabel is cleared
        // so no label from an earlier send leaks into the report.
        NextSeqVnt(s);
        const QByteArray frame = BuildVntFrame(s.SeqNo, command, data);
        s.CmdLabel.clear();
        Send_Fn3(app, frame, int(frame.size()));
    }
    QString text(const QByteArray& deviceBytes) const { return FromVntText(deviceBytes, 238); }
};

}  // namespace

TEST(VntEmulatorAnswers, TaxRates) {
    EmulatorFixture f;
    f.send(97, {});
    ASSERT_TRUE(f.s.CmdDone);
    for (int j = 0; j < 4; ++j) {
        const int cents = f.contents.taxRates[size_t(j)];
        // A negative rate in cents means the slot is unset. Otherwise it is divided by 100; for
        // example, 1700 becomes 17.0.
        EXPECT_EQ(f.s.taxRates[size_t(j)], cents < 0 ? kTaxRateUnset : cents / 100.0) << j;
    }
    EXPECT_EQ(CodeListFixture::text(f.tables.f_por_stope, QStringLiteral("F_SIFRA_POR_STOPE"), 0,
                                    QStringLiteral("F_STOPA_POREZA")),
              QStringLiteral("17.00"));
}

TEST(VntEmulatorAnswers, EveryArticleByFindFirstAndNext) {
    EmulatorFixture f;
    // "F\0" finds the first article and each "N" the next. The bound on reads stops the loop if
    // the model never fails.
    f.send(107, QByteArray("F\0", 2));
    int reads = 0;
    while (f.s.CmdDone && reads <= f.contents.articles.size()) {
        ++reads;
        f.send(107, "N");
    }
    ASSERT_GT(f.contents.articles.size(), 1);
    // With three articles, F and two N's succeed and the third N fails. reads is incremented
    // before each N, so it ends at 3, the article count.
    EXPECT_EQ(reads, f.contents.articles.size());
    Table& t = f.tables.f_roba;
    ASSERT_EQ(t.recordCount(), f.contents.articles.size());
    const QString key = QStringLiteral("F_SIFRA_ROBE");
    for (const device::Article& a : f.contents.articles) {
        SCOPED_TRACE(a.number);
        // The device pads names, so the stored name is compared with the trimmed text.
        EXPECT_EQ(CodeListFixture::text(t, key, a.number, QStringLiteral("F_NAZIV_ROBE")), f.text(a.name).trimmed());
        EXPECT_EQ(CodeListFixture::text(t, key, a.number, QStringLiteral("F_BAR_CODE")), QString::fromLatin1(a.barcode));
        EXPECT_EQ(CodeListFixture::value(t, key, a.number, QStringLiteral("F_SIFRA_GRUPA")), a.group);
        EXPECT_EQ(CodeListFixture::value(t, key, a.number, QStringLiteral("F_SIFRA_POR_STOPE")), a.tax);
        EXPECT_EQ(CodeListFixture::value(t, key, a.number, QStringLiteral("F_CIJENA_ROBE")), a.priceCents / 100.0);
        EXPECT_EQ(CodeListFixture::value(t, key, a.number, QStringLiteral("F_NW")), 0.0);
    }
    // The last one read is the current article, and its record text holds
    // the device's stock, sales value and sold quantity.
    const device::Article& last = f.contents.articles.last();
    // Reading the last article by its four-digit number makes it current again after the run's
    // final failed N.
    f.send(107, "R" + QByteArray::number(last.number).rightJustified(4, '0'));
    EXPECT_EQ(f.s.article.number, last.number);
    EXPECT_TRUE(f.s.AnswerText.endsWith(FormatFloat(QStringLiteral("000000000.000"), last.stockMilli / 1000.0) + u' ' +
                                        FormatFloat(QStringLiteral("000000000.000"), last.valueCents / 100.0) + u' ' +
                                        FormatFloat(QStringLiteral("0000000000.00"), last.soldMilli / 1000.0)));
    // A number the device does not hold: not found, and nothing changes.
    f.send(107, "R7098");
    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_EQ(t.recordCount(), f.contents.articles.size());
}

TEST(VntEmulatorAnswers, OperatorsAndDepartments) {
    EmulatorFixture f;
    for (int n = 1; n <= 20; ++n) {
        // operatorNo is set before each read, matching the number requested.
        f.s.vnt.operatorNo = n;
        f.send(112, QByteArray::number(n).rightJustified(2, '0'));
        ASSERT_TRUE(f.s.CmdDone) << n;
        const device::Operator& o = f.contents.operators[size_t(n - 1)];
        EXPECT_EQ(f.s.vnt.operatorName, f.text(o.name));
        // The record text must carry the operator's receipts, sales and sales value, each between
        // spaces.
        EXPECT_TRUE(f.s.AnswerText.contains(
            u' ' + FormatFloat(QStringLiteral("000000"), o.receipts) + u' ' + FormatFloat(QStringLiteral("000000"), o.sales) +
            u' ' + FormatFloat(QStringLiteral("0000000000.00"), o.salesCents / 100.0) + u' '))
            << n;
    }
    EXPECT_EQ(f.tables.f_operateri.recordCount(), 20);

    int named = 0;
    for (int n = 1; n <= 50; ++n) {
        f.send(131, "R" + QByteArray::number(n).rightJustified(2, '0'));
        ASSERT_TRUE(f.s.CmdDone) << n;
        const device::Department& d = f.contents.departments[size_t(n - 1)];
        EXPECT_EQ(f.s.department.name, f.text(d.name));
        // Departments with empty names are counted but not stored, so the row count must equal
        // only the named ones.
        if (d.name.isEmpty()) continue;
        ++named;
        EXPECT_EQ(CodeListFixture::text(f.tables.f_grupe_roba, QStringLiteral("F_SIFRA_GRUPA"), n,
                                        QStringLiteral("F_NAZIV_GRUPA")),
                  taxLetterOf(d.tax) + u'-' + f.text(d.name));
    }
    EXPECT_EQ(f.tables.f_grupe_roba.recordCount(), named);
}

TEST(VntEmulatorAnswers, CustomerRunComesBackToTheFirst) {
    EmulatorFixture f;
    f.s.vnt.FirstIBK.clear();
    // The first customer is stored under number 1. Each following N raises CurrentCustomerNo
    // first, so customer i lands under i + 1.
    f.s.vnt.CurrentCustomerNo = 1;
    f.send(152, QByteArray("F\0", 2));
    ASSERT_TRUE(f.s.CmdDone);
    int number = 1;
    // The run ends when a repeated first IBK sets the end mark. The bound of 10 guards against a
    // model that never repeats.
    while (f.s.vnt.FirstIBK != QStringLiteral("FFFFFFFFFFFFF") && number < 10) {
        f.s.vnt.CurrentCustomerNo = ++number;
        f.send(152, "N");
    }
    ASSERT_GT(f.contents.customers.size(), 1);
    // With three customers, F gives 1, two N's give 2 and 3, and the N sent with number 4 repeats
    // the first. The loop stops with number at 4, and 4 − 1 = 3.
    EXPECT_EQ(number - 1, f.contents.customers.size());
    for (int i = 0; i < f.contents.customers.size(); ++i) {
        const device::Customer& c = f.contents.customers[i];
        Table& t = f.tables.f_kupci;
        EXPECT_EQ(CodeListFixture::text(t, QStringLiteral("F_SIFRA_KUPCA"), i + 1, QStringLiteral("F_IBO_KUPCA")),
                  QString::fromLatin1(c.ibk));
        EXPECT_EQ(CodeListFixture::text(t, QStringLiteral("F_SIFRA_KUPCA"), i + 1, QStringLiteral("F_NAZIV_KUPCA")),
                  f.text(c.name));
        EXPECT_EQ(CodeListFixture::text(t, QStringLiteral("F_SIFRA_KUPCA"), i + 1, QStringLiteral("F_ADR_B_KUPCA")),
                  f.text(c.address[1]));
    }
    EXPECT_EQ(f.tables.f_kupci.recordCount(), f.contents.customers.size());
}

TEST(VntEmulatorAnswers, FiscalMemoryDecodesBlockForBlock) {
    EmulatorFixture f;
    const QString report = QString::fromLatin1(decodeFiscalMemory(device::fiscalImage(f.contents)));
    const QMap<int, QString> names = {{1, "HEDER"},
                                      {2, "IBO/IPO"},
                                      {3, "DNEVNI IZVJESTAJ"},
                                      {4, "RESET"},
                                      {5, "PROMJENA PORESKE STOPE"},
                                      {8, "SERVISNA INTERVENCIJA"},
                                      {9, "PROMJENA IBSA"},
                                      {17, "DNEVNI IZVJESTAJ PO KUPCIMA"}};
    QMap<int, int> expected;
    for (const device::FiscalRecord& r : f.contents.fiscalRecords) ++expected[r.type];
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // A block title stands after a blank line, or at the very start after a single CRLF. Both
        // are counted, and the total must match how many records of that type the model holds.
        const int blocks = int(report.count(QStringLiteral("\r\n\r\n") + *it + QStringLiteral("\r\n")) +
                               (report.startsWith(QStringLiteral("\r\n") + *it + QStringLiteral("\r\n")) ? 1 : 0));
        EXPECT_EQ(blocks, expected.value(it.key())) << it->toStdString();
    }
    // The model must hold at least one daily report, so the count check above is not vacuous for
    // that type.
    EXPECT_GT(expected.value(3), 0);
    // The header carries the fiscal memory number the device reports.
    EXPECT_TRUE(report.contains(QStringLiteral("IBFM=") + QString::fromLatin1(f.contents.fiscalNo.left(8))));
}

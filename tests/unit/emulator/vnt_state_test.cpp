// The device's contents as the --state JSON: a full round trip, and files
// that do not fit are refused with a text that names the field.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <stdexcept>

#include "device.h"
#include "vnt_wire.h"

using namespace kovra::emu;
using namespace kovra::test;

namespace {
// The host clock is fixed, so exported states and clock reads do not depend on the real time.
std::unique_ptr<Device> device() {
    return makeVntDevice([] { return QDateTime(QDate(2024, 5, 15), QTime(10, 15, 0)); });
}
}  // namespace

TEST(VntState, SampleHoldsWhatTheDemoShows) {
    const QJsonObject s = device()->state();
    EXPECT_EQ(s.value("articles").toArray().size(), 12);
    EXPECT_EQ(s.value("departments").toArray().size(), 50);
    EXPECT_EQ(s.value("operators").toArray().size(), 20);
    EXPECT_EQ(s.value("customers").toArray().size(), 3);
    // National letters show as letters in the file.
    EXPECT_EQ(s.value("articles").toArray()[0].toObject().value("name").toString(),
              QString::fromUtf8("Čokolada mliječna"));
    EXPECT_EQ(s.value("taxRatesHundredths").toArray(), (QJsonArray{1700, 0, -1, -1}));
}

// Device a is changed by an article write and a clock set, then its exported state is loaded into
// b. b must export the same JSON and give back the article's single-byte name bytes unchanged.
// Both clocks are fixed, so b reads the set time exactly.
TEST(VntState, RoundTripKeepsEveryStoreAndTheMemories) {
    auto a = device();
    a->receive(vntRequest(0x20, 107, QByteArray("P\xCA" "0042,3.20,\x84" "a\x96" "a\n77,09,1,5.000")));
    a->receive(vntRequest(0x21, 61, "01-02-25 08:30:00"));
    const QJsonObject saved = a->state();

    auto b = device();
    b->setState(saved);
    EXPECT_EQ(b->state(), saved);
    const auto r = vntCheck(b->receive(vntRequest(0x22, 107, "R0042"))[0].frame, 0x22);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->data.endsWith(QByteArray("\x84" "a\x96" "a\n77,09,1,5.000")));
    EXPECT_EQ(vntCheck(b->receive(vntRequest(0x23, 62))[0].frame, 0x23)->data, "01-02-25 08:30:00");
    // The whole answer frame is compared, status and check characters included. Both devices get
    // sequence 0x24, so the bytes can match.
    const auto block = [&](Device& d) { return d.receive(vntRequest(0x24, 160, "P1000"))[0].frame; };
    EXPECT_EQ(block(*a), block(*b));
}

// setState replaces only the keys given. The empty article list leaves all 7100 places free, so
// the not-found answer reads F,7100 instead of the sample's F,7088 (7100 - 12). Customers, not
// given, stay at the sample's 3.
TEST(VntState, OmittedPartsKeepTheirSampleValues) {
    auto d = device();
    d->setState(QJsonObject{{"articles", QJsonArray{}}});
    EXPECT_EQ(vntCheck(d->receive(vntRequest(0x20, 107, "R0001"))[0].frame, 0x20)->data, "F,7100");
    EXPECT_EQ(d->state().value("customers").toArray().size(), 3);
}

// Each case holds one field that does not fit, and the thrown text must name it. Number 7100 lies
// one past the last place, and a 21-character name is too long.
TEST(VntState, RefusesStatesThatDoNotFitWithTheField) {
    struct Case { QJsonObject state; const char* names; };
    // The base article carries only number, name and tax. withArticle overrides one key of it.
    const QJsonObject article{{"number", 1}, {"name", "x"}, {"tax", "A"}};
    auto withArticle = [&](const char* key, const QJsonValue& v) {
        QJsonObject a = article;
        a.insert(key, v);
        return QJsonObject{{"articles", QJsonArray{a}}};
    };
    const Case cases[] = {
        {withArticle("tax", "B"), "tax letter"},
        {withArticle("number", 7100), "number"},
        {withArticle("name", QString::fromUtf8("Cijena €")), "name"},
        {withArticle("name", "123456789012345678901"), "name"},
        {withArticle("priceCents", "12"), "priceCents"},
        {withArticle("name", "Mli\u0003jeko"), "control character"},
        {QJsonObject{{"tradeMode", 3}}, "tradeMode"},
        {QJsonObject{{"departments", QJsonArray{QJsonObject{}}}}, "departments"},
        {QJsonObject{{"customers", QJsonArray{QJsonObject{{"ibk", "123"}}}}}, "ibk"},
        {QJsonObject{{"textLines", QJsonObject{{"48", "x"}}}}, "text line 48"},
        {QJsonObject{{"fiscalRecords", QJsonArray{QJsonObject{{"type", 3}, {"bytes", "0G"}}}}}, "bytes"},
        {QJsonObject{{"programImage", "AAAA"}}, "programImage"},
        {QJsonObject{{"articles", 5}}, "articles"},
    };
    // Each case gets a fresh device, so a refusal is judged against the untouched sample.
    for (const Case& c : cases) {
        auto d = device();
        const QJsonObject before = d->state();
        try {
            d->setState(c.state);
            ADD_FAILURE() << "accepted: " << c.names;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
        EXPECT_EQ(d->state(), before) << c.names;  // a refused state changes nothing
    }
}

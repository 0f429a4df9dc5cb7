// The device's contents as JSON: what one run writes the next one reads, and
// a state that does not fit is refused with a text that says where.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "fav_requests.h"

namespace kovra::emu::favtest {
namespace {

// Four bytes, lowest first: 275 (0x113) gives 13 01 00 00.
QByteArray le32(quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// The write payload for command 116 is index 04 00 (article 5), the 36-byte name, a zero, 7
// barcode bytes, a tax byte and a department byte, then price 275 and a zero word, with the IBSA
// after them. In the read answer the price sits at offset 48 = 2 + 36 + 1 + 7 + 1 + 1.
TEST(FavState, WrittenArticleSurvivesTheTripThroughJsonText) {
    auto first = device();
    QByteArray write = hex("04 00") + padded("}AJ OD MENTE", 36) + hex("00 00 00 00 00 00 00 42 01 02") + le32(275) + le32(0);
    exchange(*first, 116, write + ibsa());
    // The state passes through JSON text, not only the object, so this also covers what toJson and
    // fromJson keep.
    const QByteArray text = QJsonDocument(first->state()).toJson();

    auto second = device();
    second->setState(QJsonDocument::fromJson(text).object());
    EXPECT_FALSE(second->takeChanged()) << "loading is not a change";
    const QByteArray read = exchange(*second, 115, hex("04 00")).data;
    EXPECT_EQ(read.mid(2, 36), padded("}AJ OD MENTE", 36));
    EXPECT_EQ(read.mid(48, 4), le32(275));
    EXPECT_EQ(second->state(), first->state());
}

// The second device loads the first's state through JSON text. Then one read per command, at
// varied indexes, must give identical data on both.
TEST(FavState, EveryAnswerIsTheSameAfterARoundTrip) {
    auto first = device();
    auto second = device();
    QJsonObject state = first->state();
    second->setState(QJsonDocument::fromJson(QJsonDocument(state).toJson()).object());
    const struct {
        quint8 command;
        QByteArray data;
    } reads[] = {{103, {}},        {101, hex("00")},     {107, hex("03")},        {111, hex("02")},
                 {113, hex("01")}, {115, hex("0A 00")},  {117, hex("01")},        {119, hex("03")},
                 {125, hex("01 00")}, {127, hex("11 00")}, {68, hex("02 00")},   {98, hex("10 00")},
                 {99, hex("01 00")}, {123, hex("04 00 00")}, {124, hex("02 00 08 00")}};
    for (const auto& r : reads) {
        SCOPED_TRACE(int(r.command));
        EXPECT_EQ(exchange(*second, r.command, r.data).data, exchange(*first, r.command, r.data).data);
    }
}

// Array position 4 holds article number 5, since the lists start at number 1. Names keep all 36
// device bytes, padding included, as one Latin-1 character per byte.
TEST(FavState, TextsAreTheDeviceBytesOneCharacterEach) {
    auto dev = device();
    const QJsonObject state = dev->state();
    const QJsonObject a5 = state[u"articles"].toArray()[4].toObject();
    EXPECT_EQ(a5[u"number"].toInt(), 5);
    EXPECT_EQ(a5[u"name"].toString(), QString::fromLatin1(padded("_VAKA\\E GUME VO\\NE", 36)));
    EXPECT_EQ(a5[u"barcode"].toString(), QStringLiteral("03870000000059"));
    EXPECT_TRUE(state[u"textLines"].toArray()[7].isNull()) << "a line not in use";
    EXPECT_FALSE(state.contains(u"programMemory")) << "the built-in image is not written out";
}

// with() takes a fresh device's state and replaces one key. article() builds a one-entry list for
// article 5 named X, with the given fields overriding. A fiscal record of 226 hex characters is
// 113 bytes, one short of the 114 a record holds. Each case must throw std::runtime_error whose
// text contains the expected place or phrase, and the device's state must stay as it was.
TEST(FavState, StateThatDoesNotFitIsRefusedWithItsPlaceAndChangesNothing) {
    const auto with = [](const char* key, const QJsonValue& value) {
        QJsonObject o = device()->state();
        o[QLatin1String(key)] = value;
        return o;
    };
    const auto article = [](const QJsonObject& fields) {
        QJsonObject a{{QStringLiteral("number"), 5}, {QStringLiteral("name"), QStringLiteral("X")}};
        for (auto it = fields.begin(); it != fields.end(); ++it) a[it.key()] = it.value();
        return QJsonArray{a};
    };
    const struct {
        const char* name;
        QJsonObject state;
        const char* says;
    } cases[] = {
        {"VNT state", with("family", QStringLiteral("vnt")), "state.family"},
        {"address not hex", with("address", QStringLiteral("00G000")), "state.address"},
        {"IBSA of 15 figures", with("ibsa", QStringLiteral("123456789012345")), "state.ibsa"},
        {"article 0", with("articles", article({{QStringLiteral("number"), 0}})), "state.articles[0].number"},
        {"article 12001", with("articles", article({{QStringLiteral("number"), 12001}})), "state.articles[0].number"},
        {"name of 37 bytes", with("articles", article({{QStringLiteral("name"), QString(37, u'A')}})), "state.articles[0].name"},
        {"name with a letter beyond one byte", with("articles", article({{QStringLiteral("name"), QStringLiteral("Č")}})),
         "not a device byte"},
        {"price with a fraction", with("articles", article({{QStringLiteral("price"), 1.5}})), "state.articles[0].price"},
        {"department 9", with("articles", article({{QStringLiteral("department"), 9}})), "state.articles[0].department"},
        {"article twice", with("articles", article({}) + article({}).first()), "appears twice"},
        {"articles not a list", with("articles", QStringLiteral("none")), "state.articles"},
        {"fiscal record of 113 bytes", with("fiscalMemory", QJsonArray{QString(226, u'F')}), "state.fiscalMemory[0]"},
        {"five tax rates", with("taxRates", QJsonArray{0, 0, 0, 0, 0}), "state.taxRates"},
        {"customers sharing an IBK",
         with("customers", QJsonArray{QJsonObject{{QStringLiteral("number"), 1}, {QStringLiteral("ibk"), QStringLiteral("4200000000011")}},
                                     QJsonObject{{QStringLiteral("number"), 2}, {QStringLiteral("ibk"), QStringLiteral("4200000000011")}}}),
         "same IBK"},
        {"program image too short", with("programMemory", QStringLiteral("AAAA")), "state.programMemory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        const QJsonObject before = dev->state();
        // Only std::runtime_error is caught, so any other exception ends the test as an error.
        try {
            dev->setState(c.state);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(dev->state(), before);
    }
}

// A state holding only the family makes article 5, tax rate 0 and fiscal-memory record 0 read as
// unset 0xFF. Program block 0 still answers from the built-in image, which the state never
// carries.
TEST(FavState, MissingSectionsStartEmpty) {
    auto dev = device();
    dev->setState(QJsonObject{{QStringLiteral("family"), QStringLiteral("fav")}});
    EXPECT_EQ(exchange(*dev, 115, hex("04 00")).data, hex("04 00") + ff(63));
    EXPECT_EQ(exchange(*dev, 107, hex("00")).data, hex("00 00 00 FF FF"));
    EXPECT_EQ(exchange(*dev, 127, hex("00 00")).data, hex("00 00") + ff(114));
    EXPECT_EQ(exchange(*dev, 98, hex("00 00")).data.size(), 66) << "the built-in firmware stays";
}

}  // namespace
}  // namespace kovra::emu::favtest

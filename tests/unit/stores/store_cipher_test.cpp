#include <gtest/gtest.h>

#include "shell/errors.h"
#include "stores/store_cipher.h"

using namespace kovra;

namespace {

StoreKey fixedKey() {
    const QByteArray k = QByteArray::fromHex("0123456789ABCDEFFEDCBA9876543210");
    StoreKey key{};
    std::copy(k.begin(), k.end(), key.begin());
    return key;
}

const StoreBlock kIv{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18};

}  // namespace

// Pins the framing: IV block enciphered by itself, one full block chained on
// it, then the short last block "ij" with its count byte. The expected bytes
// come from the openssl command-line tool (ECB of the IV, then CBC over the
// framed plain text with the enciphered IV as chaining value).
TEST(StoreCipher, KnownAnswerPinsTheFraming) {
    const QByteArray c = encipherStore("ABCDEFGHij", fixedKey(), kIv);
    EXPECT_EQ(c.toHex(), QByteArray("fd7af640961cdb8b1f0fe162298860c644afad142182d4df"));
    EXPECT_EQ(decipherStore(c, fixedKey()), QByteArray("ABCDEFGHij"));
}

TEST(StoreCipher, RoundTripsEveryRemainderLength) {
    for (int n = 0; n <= 17; ++n) {
        const QByteArray plain = QByteArray("0123456789abcdefXYZ").left(n);
        const QByteArray c = encipherStore(plain, storeKey(), kIv);
        // IV block + full blocks + the always-present last block.
        EXPECT_EQ(c.size(), 8 * (n / 8 + 2)) << n;
        EXPECT_EQ(decipherStore(c, storeKey()), plain) << n;
    }
}

TEST(StoreCipher, RejectsCipherTextsNotInWholeBlocks) {
    for (const QByteArray& bad : {QByteArray(), QByteArray(8, 'x'), QByteArray(15, 'x'), QByteArray(17, 'x')}) {
        try {
            decipherStore(bad, storeKey());
            ADD_FAILURE() << bad.size();
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Invalid file format"));
        }
    }
}

TEST(StoreCipher, Base64IsOneStandardLine) {
    const QByteArray bytes = QByteArray::fromHex("fbff00107f80") + QByteArray(100, 'a');
    const QByteArray text = toStoreBase64(bytes);
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(text, bytes.toBase64());
    EXPECT_EQ(fromStoreBase64(text), bytes);
    EXPECT_EQ(fromStoreBase64("YQ=="), QByteArray("a"));
    EXPECT_EQ(fromStoreBase64("YWI="), QByteArray("ab"));
}

TEST(StoreCipher, Base64Errors) {
    struct Case {
        QByteArray text;
        const char* error;
    };
    const Case cases[] = {
        {"YW!i", "Invalid Base64 Character"},
        {"YW i", "Invalid Base64 Character"},
        {"Y=Wi", "Invalid Base64 Character"},
        {"YWJ", "Invalid file format"},
        {"Y===", "Invalid file format"},
    };
    for (const Case& c : cases) {
        try {
            fromStoreBase64(c.text);
            ADD_FAILURE() << c.text.constData();
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.error)) << c.text.constData();
        }
    }
}

/*
 * Implements the store cipher layer. storeKey derives one 16-byte two-key Triple-DES key by
 * PBKDF2-HMAC-SHA256 and caches it. encipherStore and decipherStore chain raw single-block ECB
 * calls into the framing the header describes, and the Base64 pair turns the result into one text
 * line and back. Each cipher call builds its own libcrypto context through blockCipher and feeds
 * it exactly 8 bytes at a time through cryptBlock. Failures from libcrypto and malformed input
 * both throw kovra::Error.
 */
#include "stores/store_cipher.h"

#include <openssl/evp.h>

#include <memory>

#include "shell/errors.h"

namespace kovra {

namespace {

// Passphrase, salt and iteration count of the store key live here and nowhere
// else: changing any of them makes every existing store unreadable.
constexpr char kPassphrase[] = "KovraVga#2718q";  // 14 characters
constexpr unsigned char kSalt[] = {0x6B, 0x6F, 0x76, 0x72, 0x61, 0x2D, 0x76, 0x67,
                                   0x61, 0x2D, 0x73, 0x61, 0x6C, 0x74, 0x2D, 0x31};
constexpr int kIterations = 20000;
static_assert(sizeof(kPassphrase) - 1 == 14);

// Lets unique_ptr free the libcrypto context on every path, including the throws of cryptBlock.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// One ECB context per call keeps the functions re-entrant; the cost is small
// next to the file I/O around every store access.
CtxPtr blockCipher(const StoreKey& key, bool encrypt) {
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr,
                                  encrypt ? 1 : 0) != 1)
        throw Error(QStringLiteral("Cipher initialisation failed"));
    // Padding is off because every call feeds exactly one whole block; with it on, a decrypting
    // update would hold the block back and cryptBlock would see fewer than 8 bytes.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    return ctx;
}

void cryptBlock(EVP_CIPHER_CTX* ctx, const unsigned char* in, unsigned char* out) {
    int len = 0;
    // No final call follows: with padding off each update returns its 8 bytes at once, and any
    // other length is treated as a failure.
    if (EVP_CipherUpdate(ctx, out, &len, in, 8) != 1 || len != 8)
        throw Error(QStringLiteral("Cipher operation failed"));
}

[[noreturn]] void invalidFormat() { throw Error(QStringLiteral("Invalid file format")); }

}  // namespace

const StoreKey& storeKey() {
    // A function-local static is built once, on first use, even with several threads; if the
    // derivation throws, the next call tries again.
    static const StoreKey key = [] {
        StoreKey k{};
        if (PKCS5_PBKDF2_HMAC(kPassphrase, int(sizeof(kPassphrase) - 1), kSalt, int(sizeof(kSalt)),
                              kIterations, EVP_sha256(), int(k.size()), k.data()) != 1)
            throw Error(QStringLiteral("Key derivation failed"));
        return k;
    }();
    return key;
}

QByteArray encipherStore(const QByteArray& plain, const StoreKey& key, const StoreBlock& iv) {
    const auto ctx = blockCipher(key, true);
    const qsizetype full = plain.size() / 8;
    // One block for the enciphered IV, one per full plain block and one last block. 20 plain bytes
    // give (2 + 2) * 8 = 32 bytes, and 16 bytes also give 32, their last block carrying a count of
    // 0.
    QByteArray out((full + 2) * 8, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    cryptBlock(ctx.get(), iv.data(), o);
    const auto* p = reinterpret_cast<const unsigned char*>(plain.constData());
    unsigned char block[8];
    for (qsizetype b = 0; b <= full; ++b) {
        // prev is the previous output block; for b = 0 it is the enciphered IV.
        const unsigned char* prev = o + b * 8;
        if (b < full) {
            for (int i = 0; i < 8; ++i) block[i] = p[b * 8 + i] ^ prev[i];
        } else {
            const int rest = int(plain.size() - full * 8);
            for (int i = 0; i < 8; ++i) block[i] = (i < rest ? p[b * 8 + i] : 0);
            // Byte 7 holds the count, which fits because rest is 0 to 7; for 20 bytes the last
            // block is 4 plain bytes, three zeros and the value 4.
            block[7] = static_cast<unsigned char>(rest);
            for (int i = 0; i < 8; ++i) block[i] ^= prev[i];
        }
        cryptBlock(ctx.get(), block, o + (b + 1) * 8);
    }
    return out;
}

QByteArray decipherStore(const QByteArray& cipher, const StoreKey& key) {
    // The IV block and the always-present last block: anything shorter, or not
    // in whole blocks, was not written by us.
    if (cipher.size() % 8 != 0 || cipher.size() < 16) invalidFormat();
    const auto ctx = blockCipher(key, false);
    const auto* c = reinterpret_cast<const unsigned char*>(cipher.constData());
    const qsizetype blocks = cipher.size() / 8;
    QByteArray plain;
    plain.reserve((blocks - 1) * 8);
    unsigned char block[8];
    // Block 0 is never deciphered: it serves only as the chaining value of block 1, so the IV
    // itself is not needed to read a store.
    for (qsizetype b = 1; b < blocks; ++b) {
        cryptBlock(ctx.get(), c + b * 8, block);
        for (int i = 0; i < 8; ++i) block[i] ^= c[(b - 1) * 8 + i];
        if (b + 1 < blocks) {
            plain.append(reinterpret_cast<const char*>(block), 8);
        } else {
            const int rest = block[7];
            // encipherStore never writes a count above 7, so such a last block is rejected.
            if (rest > 7) invalidFormat();
            plain.append(reinterpret_cast<const char*>(block), rest);
        }
    }
    return plain;
}

QByteArray toStoreBase64(const QByteArray& bytes) {
    // EVP_EncodeBlock writes 4 characters per 3 bytes or part of them, plus a terminating NUL,
    // hence the extra byte. 32 bytes need 44 characters and a 45-byte buffer, and the truncate
    // drops the NUL.
    QByteArray out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  int(bytes.size()));
    out.truncate(n);
    return out;
}

QByteArray fromStoreBase64(const QByteArray& text) {
    // EVP_DecodeBlock skips blanks and accepts padding anywhere; the store
    // format is stricter, so the text is checked here first.
    const qsizetype n = text.size();
    qsizetype pad = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = text[i];
        const bool alpha = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                           (ch >= '0' && ch <= '9') || ch == '+' || ch == '/';
        if (ch == '=') {
            // Once an '=' has been seen, any later non-'=' character throws, so padding can only
            // stand at the end.
            ++pad;
        } else if (!alpha || pad > 0) {
            throw Error(QStringLiteral("Invalid Base64 Character"));
        }
    }
    if (n % 4 != 0 || pad > 2) invalidFormat();
    QByteArray out(n / 4 * 3 + 1, '\0');
    const int len = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                    reinterpret_cast<const unsigned char*>(text.constData()),
                                    int(n));
    if (len < 0) invalidFormat();
    // EVP_DecodeBlock counts the zero bytes that padding stands for: 44 characters ending in one
    // '=' decode to 33 bytes, of which 32 are kept.
    out.truncate(len - pad);
    return out;
}

}  // namespace kovra

#pragma once
#include <QByteArray>
#include <array>

namespace kovra {

// The cipher layer of the protected stores: two-key Triple-DES (K1 K2 K1)
// from libcrypto, chained by our own CBC framing on whole 8-byte blocks:
//   block 0      the initialisation vector, enciphered by itself;
//   blocks 1..n  every full block of the plain text, XORed with the previous
//                cipher block, then enciphered;
//   last block   the 0 to 7 remaining bytes, zero-filled, their count in the
//                last byte; always present, chained like the others.
// Errors throw kovra::Error with the texts "Invalid file format" and
// "Invalid Base64 Character".
using StoreKey = std::array<unsigned char, 16>;
using StoreBlock = std::array<unsigned char, 8>;

// The one key of all four stores, derived once from the built-in passphrase.
const StoreKey& storeKey();

QByteArray encipherStore(const QByteArray& plain, const StoreKey& key, const StoreBlock& iv);
QByteArray decipherStore(const QByteArray& cipher, const StoreKey& key);

// Standard alphabet with "=" padding, one line without breaks.
QByteArray toStoreBase64(const QByteArray& bytes);
QByteArray fromStoreBase64(const QByteArray& text);

}  // namespace kovra

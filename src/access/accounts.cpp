/*
 * Checks account names and passwords against two built-in tables: 21 fixed accounts, each with its
 * own level, and a numbered series of generated accounts that share kGeneratedLevel and take their
 * names from generatedAccountName. Passwords are held only as hex salts and PBKDF2-HMAC-SHA256
 * digests. passwordMatches derives a digest from the typed password and compares the two in
 * constant time. matchAccount and accountLevel search the fixed table first, then the generated
 * names in index order, and stop at the first name that matches. No state is kept; every lookup
 * reads the constant tables.
 */
#include "access/accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QByteArray>
#include <array>

namespace kovra {

namespace {

// One work factor for every digest: a logon check costs one derivation, a
// few milliseconds to the user and much to someone trying the table's
// digests against a list of guesses.
constexpr int kIterations = 10000;

// One row of the fixed table: the exact account name, its level, and the salt and digest as hex
// text decoded on each check.
struct FixedAccount {
    const char* name;
    // Returned unchanged by matchAccount and accountLevel.
    int level;
    const char* saltHex;
    const char* digestHex;
};

// The owner, the shop user and the nineteen named service and manufacturer
// accounts.
constexpr std::array<FixedAccount, 21> kFixedAccounts{{
    {"VLASNIK", 99, "e9ccdae0a7f31ab4cff5bccd7b468c81", "a25dd14bee413ddbdb9631b0c2b8601219bccb5a018970d5f7df56b982699e63"},
    {"KORISNIK", 100, "feddfe4e58e20179c93fd844c2347808", "6a9b5d5de48a1190af6468abb89f698ff213185aa692831e34adde687370d000"},
    {"PROIZVODJAC", 0, "9e8059c88cfcb19b54beebfbc23ef53d", "3d7e0074849604d6c5283e20f2cef82b9f75c2ff3738bc3ff1745ec7d0d84d41"},
    {"TEHNIKA1", 10, "d70f8b4528fd925fa46ce8133e5b8597", "f5cd050031807bfc21552ff952d5748413e795dd9abffebec1c700e21369c9ed"},
    {"TEHNIKA2", 10, "fcb966934eac4b67aa0cd07fbc4b2b6b", "f26e2dda6d0365040543bda6ee7842687f9cad8a89cf3a729715a15c2288f143"},
    {"TEHNIKA3", 10, "774d8b440fbe4543c9c1887957d44e36", "a0742ac299347fb04adbf3e430240fcf9102aa6ae7f56ced71b3d526d41ea34e"},
    {"TEHNIKA4", 10, "b2dca983e59e91cb8a0c63d0bf06b4d3", "655b5f4fef490f98a387f19a74de2c59c6abb6d2e09546540183955f3da8d850"},
    {"SERVIS1", 20, "f4b7f66134b173cb13e9a5478c4d4f22", "941ede4cc1b8d70c1f0537357d9408c6b14395e6a3e70f2f12257f3ecdbbe0aa"},
    {"SERVIS2", 20, "fd13bcc50a081c9e5a294aa9db535dd4", "022491cdbfaebebe862d544fe68837518219d511428cfc40b8b43295ae7cd6bc"},
    {"SERVIS3", 20, "30719ba86f6ff493953468c19673ef46", "8b5ae5c3e1d934b86669ede15aaf384166a19e79b0fb675a4ca2d6afe7c6c1c2"},
    {"SERVIS4", 20, "502e34b61399fec979475278b09e226b", "0a5945a49e8e4e0695f823b793c911122bbe1360ce1d1de5edfe38280470eb88"},
    {"REGION1", 30, "9adb9546db50a536ac4f0ea0498abf46", "84d6f8d309acfc05dea42eac82e5f282f66cff860ddb0feafd44d4160232f8c9"},
    {"REGION2", 30, "77ecf3a5a48b59da96da7c2ae749c2d5", "fd7447bd5e63740b7fa730e15bbbfda3a7658cf5ff6987f31175ea2c5add1c18"},
    {"KONTROLA", 32, "d6faa99d7fe499b55d1982d6e4bcee38", "813e908db2c5bece0d06f09690ad63db89d5f98f88dbcc3caf7ec3c1936224d7"},
    {"SERVISER1", 40, "efe25c189a12953f3b81c3e36af0f33a", "2282d94c6936ea5ac63c43bf54d24e73870ec446ec758f5bfecdceb4193325ee"},
    {"SERVISER2", 40, "61c8f15fc02a51bf3bda6e329377f17e", "1bbba73b82e8ef12aa0c80b445fe2758890880d8a734a721973d4714d40f81b1"},
    {"SERVISER3", 40, "e39383cb30b865d4ddf42761f02b7b97", "ce449798a49b466cad587dc9486ef2be3462cc573b76b60ccb149b99ce295727"},
    {"SERVISER4", 40, "ed7a2cd833d9d7160ca65682b6b05689", "2d22b7b2ab8940d660788fda58ef485b28472cdc3813ad22e57405078114b2a8"},
    {"SERVISER5", 40, "91c7f2eaec24438a47e46dc389a603c2", "43a5fae5cf732898c2bb69c3c2a4ba927db950557213d6263356f3a147fc640d"},
    {"SERVISER6", 40, "f827132bfbb1dbb3453cc0c04aedc7f9", "e7b141261f7dd15be27f4c1ad57d632f6ec336e531515d3d7b36d0068f4be40e"},
    {"PODRSKA", 50, "63bfe56053ff9d2fe454e9980168eb4f", "8836e8e15f1f4020763680f07e2e11fb4395821e166cdd58e6ad58dfdeeacd67"},
}};

// Salt and digest of a generated account; the name is not stored, since it follows from the row's
// position, row i - 1 belonging to index i.
struct GeneratedDigest {
    const char* saltHex;
    const char* digestHex;
};

// The generated service accounts, by index 1..78: their names come from
// generatedAccountName(), their passwords only as digests.
constexpr std::array<GeneratedDigest, kGeneratedAccounts> kGeneratedDigests{{
    {"13316462402edcfdb8f738462783451d", "2e68ee902b997a01391a7e98cd38baf0ae06fff44a4b24d2684f281972a8f2ef"},
    {"4f57f6590c522d505799f9e52308e5bf", "303efc38493258ae3c2ff881b9e6ed9804c213bc47d1239a0e56def0d0d08bfa"},
    {"0d23e6b212a153ef0ab270fb9ebb75af", "7df32ca009a7ee8d00921ba3a4a036d549e739e40a9076a2da29742ef00470da"},
    {"a0c71643a95e23ef1ee3c3403c9678c9", "c73d3f82beea75c7c69e6c138455ae825164c289180ab1c1090bd36e78169012"},
    {"f4e85fb0bb8cf50393f95ca82fab738b", "86321b2ae7ab660839567508bc429112ea37be8267f551eda18cca8d42d63ad0"},
    {"4bd00021d0bb55ff66d8637370b3a386", "adb781135443ce5d633383c2446d694c1ca2f4d08f2cfe32688b828423bc4af4"},
    {"aead35ce77c22434264586bb90d3c5bd", "abe8fdb21ee0772704d12b8806304e430d77ea1076b9855a657d93ae9d98ed88"},
    {"c4e062a1bf9243f6d27fa21386bf3b5f", "046aec757cb260fcec7304867c05b0236508610ad769b589a79c36d76991ea6b"},
    {"100a47fb758fa253f4fac70deaba8d6f", "8b515443e23cfee88af545ffc360a13349fda8f2b491be14b602b8e18b5cbc1f"},
    {"9dad530705abfbe1ab5422ed418e0688", "239279372dbeb1f557ff7da42a3f4eca7e4a88fbbb5b195a672f201484b40307"},
    {"f9579b075e003c6959ae1975dd94b5e3", "3e633da62f5ebf5c879960cca5b373f072d8b2f5fd48ce0edb2e166e9c989e93"},
    {"a3a6d8c0e54965355a55e2c7a88daf64", "0863dd1fc613f4db5f31f28ef4294e2e576f02a1ae24bc7803f00b6fd175a6da"},
    {"ce307532ac567771849ccbc1d8e50b8f", "90b106623df12ffb96ca7fc7a306e4611d49794a4e734db371f6a4d8e5310f2c"},
    {"3c80513f54355bf4d13f981dc3012710", "d208c61e0d246c004fc05de0925c5a0ac9f1c71aa16b4d9e67f1576786027d0d"},
    {"603e5851a13d076416ff2525191e3444", "8120110337d3e70b7ea88e828b28c2f5b4611c7edb763fe7a1b780c480b0a0c8"},
    {"2346c6bdc0e01bf1d796ca589e5ad632", "ebafb2bb09a23ebb2ac69c6fa39e158fc2c757f7076e0fdac4d474edec1ea894"},
    {"aeae5885831ce5a91cd2b28c64bb5af9", "d7acbf27860a31eb6a76ded409f3c2851a785dc4a93fddb6ef765c976309b256"},
    {"7b806c1efd551a2a4ed3a66e9e5974f3", "caa25358f8bd0527af82f5823b6a0336f603175ce08cf200ca92857c87644668"},
    {"4ef8687a40287f87eee0fc6fdf614e97", "38cdd666e51e2900f25009adbc9f575a473bbab215eec1793cc7688e41bc74b1"},
    {"bc91c430fa4852b3f2a494627d60aa99", "e6eb6a03ad9a141ad7f359fd96efd7de3b5f1b92b92966db6c2bdd00afba2edf"},
    {"4eed7028a45c6bbcc08fa3fc5248d335", "8fbcce761b04b64279a69b85ae6f4f8ea19ffffa5012bef5cb777678d852fbe8"},
    {"4d3b7c9302ac276e8aac35b95584b501", "c145c6a010e4f45c022f1db539d6483d509a9edb37dcbc6b4261b60e4f5b6114"},
    {"7d464e47e1816b9a96f9cae2b2e44bf9", "d3abe9489bffd1605f73ceb159e99662a94105b0c36ee47221cd868645548cb6"},
    {"931ac7db602a976d54d35bff0207ec15", "b586b576080da4ccb37ee5dbd1efca46619a7ac9a506d30fd81991aef565b8e2"},
    {"e9faa1a8d18eccec4c0934de05761a02", "538244099f491d1bdf86471011228f104d92fb9953f8bcb83eb5504cd5261902"},
    {"9cbd56c63c5c94317a61052cadf6f29a", "83eefcf8357ddc20a98462654dddf4c5514e260ca33ab6614378d3a4dc29f688"},
    {"0ecfc886ac0ec83221a6760752352ad4", "82b5ddfe2148c3fa7ec29e73d397b76c61261c47019c33df2c6ec26157a3269c"},
    {"c9dac79aba9e57cf0595a9208a2568bb", "7dcaaf08fcc0fae3610982285e0f1fd256552346c1c96cf39059be2b9468c4d7"},
    {"f1f644c5044e7bb100873ed23777cbc6", "e0c74ab5a8f809548bed625b7244a04cc5f4681910f5f1b14e756855932660f5"},
    {"fa17c869994d23d8046725d67da2ca2f", "20492a0252c751d81cc3de4cbe54ea48f2e1948637de2b57cd42b25dd1935e28"},
    {"d184ec6e74f9b96ebdbdec1634846d69", "7deb1a99a70279e7d5e1c6983677f268583881d13295644ec71836ff6a04f3ab"},
    {"e7aad6eae61882186cf9eededb8a4931", "2220758b5c23d2c99d7b3adcfc9552d6f5809ec3e6617df24f38b4045fea6953"},
    {"42f272996a89a6697f746c65dff59d88", "050ad04793d2631b25d9e8e345ec81ee5fd402ba96b78da05d7f90a1faf950b6"},
    {"a561997275148651702a52385ff3bfef", "d4c94dedb86258af133a941723c6e553c995354c597bc5a7230cc4123fdd4390"},
    {"f9464ea260fb4c306cfcf42c8ea45d66", "0c889ee2894eda6616b5da2ff2e3bbbea0a23b68645ff85b95854ed5c3083668"},
    {"010935c4e3ca64058957345e078bf43b", "e53afd41e4e0dd08dba87405926bc8aeaa260f9a5e553e8cac00b848a2ed29c2"},
    {"e40170b264a7a34a6d60b5a3e637bfe2", "c4389dd5d174abf20fd9588a42710651dd1b136a8443c42a5f478ea5c4bc9f0b"},
    {"c3b1a1ab09f43f7157ba5198d0ffc4a1", "9086ea18ad8b0a3958185b4d00b8b08ce8cf14dfcced45b0a24d6f2cb136e0da"},
    {"a03d7da9de4cb62c320f02ddab820c34", "57318ed251b2bf5e1b1e29a38a1e05ab70ddd6d606abbeac61d322d1b4555ab1"},
    {"30bc12a7d6f71b8ab5c55d906e89c3b6", "0cbfed6392a1291d67a33f3776fb736312cb39da8c580f88d162078dda5b2677"},
    {"ac10dc822949d47e91842f503f29d9b2", "478db2e8c5b7aca09fa25c600ffed362c157316f529ac1ce434755a95cff00c2"},
    {"19fe0c9fe0ad1aac62d0bdeed0343bcd", "6157c2ef5f8430847d4f86e8f90fdcd79f6a5ce78f12f99aa92a2e9646c74386"},
    {"e2f882b0a41530f3ff136712be4076ed", "7984231c3ada98fbc62cc28141d176783d35d6537ebe91a3b307d7cbbcaf6030"},
    {"f142d0dd2a895e64b0f329d84cc26829", "d0f4641a32b85906ac53dc52858724ad83ca1c63d79590bfd28125fe87568da8"},
    {"1012cca5a06cb061c3ff5623830d6442", "679b63d85d1bcc9838e494566aa6df0d8a1bab56960377eb590f43f1909b4c58"},
    {"333ae7bc1d72d8af61b813c1c1ddc21a", "4f23f0a3e8ea4f9eb9d044769e8cdc82294d2f7aaa62d0e1ec57ac321cbd2e3c"},
    {"92d1c62463c4bfaaa4a260bb849d3182", "802a27c7d9a58eb9858b44cfb9698be279773a9eca1619c6635df3d8d102a5ed"},
    {"bd4877ac636489261e9fe35489e576c9", "626cd422100d0a312db17df3619d2adc8ce0f8615597516ea093f06220e606f3"},
    {"0142d098396c61e1db8d4a01b96172eb", "2d33b71d413970482794ba83b4ba6ba850767a1ace1acdded39e5c6c61d38b24"},
    {"adb0add32ec008a89180e73b42e82072", "39e5c42253117f1f4421c81734b7efb07289f1b1094e956dd0fd40ddf1d80ec6"},
    {"f16206ad69a4fc2a46ae57865c5ea7ef", "3925c914b1335cbf7a9e0873875577f973b41a665f56df89cc6a9c512a5e4687"},
    {"b28b0f725d3782e368063f41cb218917", "0bffd1064221a396f522bc51bb5ce3a1db5f72128455db4ab2d1b2ee7a5c98a4"},
    {"782841b4d949ed969131c75fbf21de0a", "d56c01a5d0c93d666ac986b2bc094de993c968db5eff8057507dcc21a38d37ed"},
    {"ba53f2736a91edb546a4713c51e9572d", "3b0dbc58e1f4cbdc86fb3645d734d22b62254683451c31b468016a2b686498ee"},
    {"dc9d0e9e8d393b4c233c6ff9b7053d87", "440f1c6bdfc9ac444838f7ab3818110cd3843d4d5e70718a6c6e507edae8537a"},
    {"59760c51f969de6c03c084180e60c654", "75184a0ec88540aa6aebeace4f9dd820db0c04513f8e448cb76c19344771d707"},
    {"8470602c2ecf8811ad980b1ca71ddd33", "92159c35ad754dea5d8f303d900c653c9227b3486e8897b75b05c746eb563ef8"},
    {"27704f33a6659136bf207410c6c31db2", "5253ad03968d4275c0832a66fd12302914a7719a4716f9b9b7ae47529c7da05e"},
    {"4e5731c101b9031a7eea78c987684a87", "acc465dc32979f38f8bc481be7d3bb1ba6382e44f2794976f36fc54d47853939"},
    {"9f5cf824a82820ce7e9cd19ea248653a", "403e2cd84852874f431f0fb2311323d7e8dd6d9cc10b64ecb20f36a5346079b8"},
    {"2c59649d7584267c6965ebf7b164d816", "c890c8ceb4f37c926eb4396b97ba7d50d2e00d2dc291ad2abced51a60ce93c45"},
    {"a278f8af65a702c2c7cc890d4356ae8b", "1a563ba358f695b462728aeb47b4d4d1a9cfbed0de7182637ed61267839f729d"},
    {"516f62370d3e4a2506079315bd28ec88", "4dbfb532a0f1967635ffdff9daf74dff4cca4bf9576f60a5dbf221a992c55366"},
    {"5f34029f6e45315ec828f203cbedd5d6", "83f9ae477ac6bdf4b1a16506422deb86bf3425ba124c52e87926e010f661799b"},
    {"af53de7e1cb95fb72fa9f7db26d2c68c", "ee19f123c297f7d3f9643f48554699ac3405a71c080595973afbece700fc602a"},
    {"0d60df793459912a726f6debb137a10a", "5ab85cd735ddb2bcdad2ea7ac0b1d77cbc3831cbf6fc16fce0fbccc42522fa60"},
    {"fb0da969dc7eb0f2350acb1cb3ff51be", "1e4939303e4baf0e473275bd31836f34466a0cba2cff538a9a06cf82842c339b"},
    {"44f0b21c94e0506073b766011cb71aa8", "903b9ffc8094c0df091adc0485ad55ad665125a544122c0cd26271f29bf13f3e"},
    {"aa3dd94b1eedee37f1333f6b0e533d25", "d7269d3896e421afc8cb0d8d8aa564d4c2318fdf6728481a928348ae303fac34"},
    {"69aa22f63a919cb4abdcb34ef69df41b", "69b2e7855e81ab5154e41b68005e6ce652838c13bce4701b2abd0ea12cf6b40b"},
    {"5ed8aabf970d572125cdc8fe1ad9794f", "df52bc34591adbd0dab0f2582f84a78ba563a8dc21dab7183d7ab432fe180409"},
    {"87ae0ba075f4a81b02641896326e9ed2", "ba651ffdb099423b961987ec7fedeead8f568ee679dbce36f9f5a476deb2843c"},
    {"2e7a5612896a3b8f422804a95a7d036b", "f4e22ec82b1485f03d13e1505bc8e6903909e3c5d0c0a15dec26b011819598ab"},
    {"72537f566e80ae62fc790f60ca8709a5", "9a868fb71baa616fd61dcf6ba4b2c1dfd2ff21f8cff0d20772a00ed22306a9ac"},
    {"f3e75d5cf288c5dd0d25a77210a0215d", "f89d3cdeb36dc6d401b7982f847cedd013de19bc19c327b07babadeeae01d3c9"},
    {"dbe20a5af05897c339b45ff6bb5f9379", "b59d1d2dbd3a70f2c0f12864b02ef7f53b0e8a4c706211c42c45e598fdf1003c"},
    {"f10427edd76121844fcaaa0c80eb2263", "49f96a977e536ad809b46212041beda82e63da558fa618550486c55453ebb928"},
    {"855be88911ea4c7f6a88130cef962b92", "567a90cad44f7d3b08dca045b67d21fc19fd6864bf1ad415bb0e86ac0eb19ab6"},
}};

// Derives a digest from the password's UTF-8 bytes using the stored salt, kIterations rounds of
// HMAC-SHA256, and an output as long as the stored digest. The result is then compared with the
// stored digest.
bool passwordMatches(const QString& password, const char* saltHex, const char* digestHex) {
    // Checked before derivation, so an empty entry never matches and costs nothing to refuse.
    if (password.isEmpty()) return false;
    // A 32-figure hex salt decodes to 16 bytes.
    const QByteArray salt = QByteArray::fromHex(saltHex);
    const QByteArray expected = QByteArray::fromHex(digestHex);
    const QByteArray typed = password.toUtf8();
    // Output length follows the stored digest: 64 hex figures give 32 bytes, the size of one
    // SHA-256 block of output.
    QByteArray derived(expected.size(), '\0');
    // PKCS5_PBKDF2_HMAC returns 1 on success; any other result is treated as a wrong password
    // rather than reported.
    if (PKCS5_PBKDF2_HMAC(typed.constData(), int(typed.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          kIterations, EVP_sha256(), int(derived.size()),
                          reinterpret_cast<unsigned char*>(derived.data())) != 1)
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so how long a check takes does
    // not tell how much of the digest matched.
    return CRYPTO_memcmp(derived.constData(), expected.constData(), size_t(expected.size())) == 0;
}

}  // namespace

// These two names come from the first two rows of kFixedAccounts, so reordering that table changes
// what they return.
QString ownerAccountName() { return QString::fromLatin1(kFixedAccounts[0].name); }
QString userAccountName() { return QString::fromLatin1(kFixedAccounts[1].name); }
QString defaultOwnerPassword() { return QStringLiteral("54321"); }

// Zero-pads the index to three figures: 7 gives SRV007 and 78 gives SRV078. An index of 1000 or
// more keeps all its figures, since rightJustified only cuts when asked to.
QString generatedAccountName(int index) {
    return QStringLiteral("SRV") + QString::number(index).rightJustified(3, u'0');
}

// A known name sets nameKnown and level whether or not the password fits, so only passwordOk tells
// that the password was right. An unknown name returns the AccountMatch as default-constructed,
// with no derivation run.
AccountMatch matchAccount(const QString& name, const QString& password) {
    AccountMatch m;
    // Fixed names are compared exactly, case included, and searched first, so a fixed name would
    // shadow a generated one.
    for (const FixedAccount& a : kFixedAccounts) {
        if (name != QLatin1String(a.name)) continue;
        m.nameKnown = true;
        m.level = a.level;
        m.passwordOk = passwordMatches(password, a.saltHex, a.digestHex);
        return m;
    }
    // Each generated name is rebuilt and compared in turn, so an unknown name costs
    // kGeneratedAccounts string builds but no derivation.
    for (int i = 1; i <= kGeneratedAccounts; ++i) {
        if (name != generatedAccountName(i)) continue;
        // Indexes start at 1 and the table at 0; with i in 1..kGeneratedAccounts, i - 1 always
        // lies inside a table of that same size.
        const GeneratedDigest& g = kGeneratedDigests[size_t(i - 1)];
        m.nameKnown = true;
        m.level = kGeneratedLevel;
        m.passwordOk = passwordMatches(password, g.saltHex, g.digestHex);
        return m;
    }
    return m;
}

// Same search order as matchAccount, with no password check: the level of the first fixed name
// that matches, or kGeneratedLevel for a generated name.
int accountLevel(const QString& name) {
    for (const FixedAccount& a : kFixedAccounts)
        if (name == QLatin1String(a.name)) return a.level;
    for (int i = 1; i <= kGeneratedAccounts; ++i)
        if (name == generatedAccountName(i)) return kGeneratedLevel;
    // 104 is returned for a name found in neither table.
    return 104;
}

// 21 fixed rows plus one row per generated account.
int accountCount() { return int(kFixedAccounts.size() + kGeneratedDigests.size()); }

}  // namespace kovra

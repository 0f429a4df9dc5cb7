#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "stores/protected_store.h"
#include "stores/store_cipher.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

using namespace kovra;

namespace {

struct StoreFixture : ::testing::Test {
    test::TempFolder folder;
    Session session;
    test::ScriptedUi ui;
    FakeClock clock;
    Settings settings{folder.path()};
    ActivityLog log{settings, clock, folder.path()};
    App app{session, ui, clock, settings, log, nullptr, nullptr, folder.path()};

    QList<QByteArray> lines(const QString& name) const {
        QList<QByteArray> out = folder.read(name).split('\n');
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    QString logText() const {
        QFile f(log.fileNameFor(clock.now()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

}  // namespace

TEST_F(StoreFixture, WrittenValueReadsBackOneLinePerWrite) {
    ASSERT_TRUE(WriteStore(app, QStringLiteral("12345"), QStringLiteral("vga1.dat")));
    EXPECT_EQ(ReadStore(app, QStringLiteral("vga1.dat")).trimmed(), QStringLiteral("12345"));
    const auto first = lines(QStringLiteral("vga1.dat"));
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].endsWith('\r'));

    // The same value again: the time stamp and the IV differ, so does the line.
    clock.advance(1000);
    ASSERT_TRUE(WriteStore(app, QStringLiteral("12345"), QStringLiteral("vga1.dat")));
    const auto both = lines(QStringLiteral("vga1.dat"));
    ASSERT_EQ(both.size(), 2);
    EXPECT_NE(both[0], both[1]);
    for (const QByteArray& l : both)
        EXPECT_EQ(decodeStoreLine(l.trimmed()).trimmed(), QStringLiteral("12345"));

    // The last line wins.
    ASSERT_TRUE(WriteStore(app, QStringLiteral("777"), QStringLiteral("vga1.dat")));
    EXPECT_EQ(ReadStore(app, QStringLiteral("vga1.dat")).trimmed(), QStringLiteral("777"));
    EXPECT_EQ(lines(QStringLiteral("vga1.dat")).size(), 3);
}

TEST_F(StoreFixture, ReportsToLogAndMemo) {
    ASSERT_TRUE(WriteStore(app, QStringLiteral("x"), QStringLiteral("vga2.dat")));
    EXPECT_EQ(ui.memo2Lines, QStringList{QStringLiteral("Sigurnosne opcije postavljene")});
    EXPECT_TRUE(logText().contains(QStringLiteral("Sigurnosne opcije postavljene")));

    ui.memo2Lines.clear();
    ASSERT_TRUE(WriteIbsaStore(app, QStringLiteral("1234567890123456")));
    EXPECT_EQ(ui.memo2Lines, (QStringList{QStringLiteral("Sigurnosne opcije postavljene"),
                                          QStringLiteral("Writing IBSA = 1234567890123456")}));
    EXPECT_EQ(ReadStore(app, QString::fromLatin1(kIbsaStore)), QStringLiteral("1234567890123456"));
}

TEST_F(StoreFixture, PlainLayout) {
    const QByteArray plain = storePlain(QStringLiteral("ab"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1)));
    const QByteArray head = "05-03-2024 09:07:01 ab" + QByteArray(20, ' ');
    int sum = 0;
    for (char c : head) sum += static_cast<unsigned char>(c);
    EXPECT_EQ(plain, head + QByteArray::number(sum));
    EXPECT_TRUE(storePlain(QString(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)))
                    .startsWith("31-12-2024 23:59:58 " + QByteArray(20, ' ')));
    // Code page 1250 bytes count as 0..255 in the sum.
    const QByteArray cp = storePlain(QStringLiteral("č"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1)));
    EXPECT_EQ(cp.at(20), '\xE8');
}

TEST_F(StoreFixture, LongValuesAndMissingFiles) {
    ASSERT_TRUE(WriteStore(app, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("vga4.dat")));
    EXPECT_EQ(ReadStore(app, QStringLiteral("vga4.dat")), QStringLiteral("ABCDEFGHIJKLMNOP"));

    const QString missing = ReadStore(app, QStringLiteral("vga2.dat"));
    EXPECT_EQ(missing, QString(18, QChar(0)));
    EXPECT_TRUE(trimStoreValue(missing).isEmpty());

    // An existing but empty file holds no record either.
    folder.write(QStringLiteral("vga2.dat"), QByteArray());
    EXPECT_TRUE(trimStoreValue(ReadStore(app, QStringLiteral("vga2.dat"))).isEmpty());

    // Short values come back with the separator blanks behind them.
    ASSERT_TRUE(WriteStore(app, QStringLiteral("č1"), QStringLiteral("vga2.dat")));
    EXPECT_EQ(ReadStore(app, QStringLiteral("vga2.dat")), QStringLiteral("č1") + QString(14, u' '));
}

TEST_F(StoreFixture, DamagedLastLineGivesTheDecoderError) {
    ASSERT_TRUE(WriteStore(app, QStringLiteral("12345"), QStringLiteral("vga1.dat")));
    const QByteArray good = folder.read(QStringLiteral("vga1.dat"));
    struct Case {
        QByteArray tail;
        const char* error;
    };
    const Case cases[] = {
        {"@@@@\r\n", "Invalid Base64 Character"},
        {"QUJD\r\n", "Invalid file format"},  // 3 bytes: not whole blocks
        {toStoreBase64(QByteArray(24, 'z')) + "\r\n", nullptr},  // whole blocks, garbage
    };
    for (const Case& c : cases) {
        folder.write(QStringLiteral("vga1.dat"), good + c.tail);
        try {
            const QString v = ReadStore(app, QStringLiteral("vga1.dat"));
            // Garbage in whole blocks either fails the count byte or deciphers to noise.
            EXPECT_EQ(c.error, nullptr);
            EXPECT_NE(v.trimmed(), QStringLiteral("12345"));
        } catch (const Error& e) {
            if (c.error) EXPECT_EQ(e.text(), QString::fromLatin1(c.error));
            else EXPECT_EQ(e.text(), QStringLiteral("Invalid file format"));
        }
    }
}

TEST_F(StoreFixture, UnwritableFileShowsTheErrorAndLogsNothing) {
    // A folder in the place of the file: the write must fail on any account.
    QDir(folder.path()).mkdir(QStringLiteral("vga1.dat"));
    EXPECT_FALSE(WriteStore(app, QStringLiteral("12345"), QStringLiteral("vga1.dat")));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.memo2Lines.isEmpty());
    EXPECT_FALSE(QFile::exists(log.fileNameFor(clock.now())));
}

// A line built outside the program (PBKDF2 in Python, DES-EDE by the openssl
// tool, fixed IV) pins key derivation and framing together: a change to the
// passphrase, salt or count would make every existing store unreadable.
TEST(StoreLine, ReadsALineBuiltByOtherTools) {
    const QByteArray line = "TFbYrnpNWqXBG9F45LE2YK5V6tHVfGWqVnJDzQOP6rtW8K3NkCI+ESbllLS7zSfFpJTAya1oTR30bFfAHOuvjw==";
    EXPECT_EQ(decodeStoreLine(line), QStringLiteral("12345") + QString(11, u' '));
}

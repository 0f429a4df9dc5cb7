// The FAV logo read and write against the device: the checks of the system
// parameters, Logo.bmp as other programs open it, the lines a picture is sent
// as, and a logo read and written back unchanged.
#include <QImage>

#include "fav/fav_logo.h"
#include "procedures/fav/fav_device_fixture.h"
#include "shell/logo_picture.h"

using namespace kovra;
using namespace kovra::test;

namespace {

const QString kWritten = QStringLiteral("Upis grafickog loga zavrsen!");

struct FavLogo : FavDeviceFixture {
    QString logoFile() const { return folder.file(QStringLiteral("Logo.bmp")); }

    // A picture file of `w` x `h` with a pattern of dark pixels.
    QString pictureFile(int w, int h, const char* format = "PNG") {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x * 3 + y * 5) % 7 == 0 || y == 0) image.setPixel(x, y, qRgb(0, 0, 0));
        const QString path = folder.file(QStringLiteral("slika.%1").arg(QString::fromLatin1(format).toLower()));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // The picture rows as the device keeps them: bit-reversed bytes.
    static QList<QByteArray> deviceRows(const QString& path) {
        QImage image(path);
        const LogoPicture logo = logoWithWidth(logoFromImage(image), 216);
        QList<QByteArray> out;
        for (const QByteArray& row : logo.rows) out << reverseBitsOfBytes(row);
        return out;
    }

    void chooseAndConfirm(const QString& path) {
        ui.fileAnswers.enqueue(path);
        ui.confirmAnswers.enqueue(true);
    }
};

}  // namespace

TEST_F(FavLogo, ParametersDecideBeforeAnyLineIsRead) {
    const QString irregular =
        QStringLiteral("Neki od sistemskih parametara je neregularan \r\nili je komunikacija sa kasom prekinuta ");
    const struct {
        qint64 p1, p2;
        int lines;
        QString message;
    } cases[] = {
        {0, 0, 0, irregular},        // all three zero: irregular, not "no logo"
        {0, 5, 3, irregular},
        {1000000, 5, 3, irregular},
        {5, 1000000, 3, irregular},
        {1, 999999, 0, QStringLiteral(" Ne postoji logo u memoriji! ")},
    };
    for (const auto& c : cases) {
        setSystem(c.p1, c.p2);
        setHexRows("logo", QList<QByteArray>(c.lines, QByteArray(27, '\x11')));
        port.written.clear();
        ui.messages.clear();
        EXPECT_EQ(FavReadLogo(app), Outcome::Failed) << c.p1 << " " << c.p2 << " " << c.lines;
        EXPECT_EQ(ui.messages, QStringList{c.message});
        EXPECT_EQ(commands(), QList<int>{103});
        EXPECT_FALSE(QFile::exists(logoFile()));
    }
}

// Logo.bmp is a one-bit bitmap 216 dots wide whose top row is line 0; the
// device keeps dot 8 j + i in bit i of byte j, the bitmap in bit 7 - i.
TEST_F(FavLogo, ReadWritesLogoBmpTopRowFirst) {
    setSystem(12, 34);
    QList<QByteArray> lines;
    for (int k = 0; k < 5; ++k) {
        QByteArray line(27, '\0');
        line[0] = char(1 << k);  // bit k of the device's first byte
        line[26] = char(0x80);
        lines << line;
    }
    setHexRows("logo", lines);
    EXPECT_EQ(FavReadLogo(app), Outcome::Done);
    EXPECT_EQ(commands(), (QList<int>{103, 119, 119, 119, 119, 119}));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ocitavanje grafickog loga zavrseno!")});
    QImage bmp;
    ASSERT_TRUE(bmp.load(logoFile(), "BMP"));
    EXPECT_EQ(bmp.width(), 216);
    EXPECT_EQ(bmp.height(), 5);
    EXPECT_EQ(bmp.depth(), 1);
    for (int k = 0; k < 5; ++k) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(qGray(bmp.pixel(x, k)) < 128, x == k) << "row " << k << " x " << x;
        EXPECT_TRUE(qGray(bmp.pixel(215, k)) < 128);  // bit 7 of the device's last byte
        EXPECT_FALSE(qGray(bmp.pixel(208, k)) < 128);
    }
    ASSERT_EQ(ui.logosShown.size(), 1);
    EXPECT_EQ(ui.logosShown[0], folder.read(QStringLiteral("Logo.bmp")));
}

TEST_F(FavLogo, PictureOf216By100IsSentAsLines0To99) {
    const QString path = pictureFile(216, 100);
    chooseAndConfirm(path);
    EXPECT_EQ(FavWriteLogo(app), Outcome::Done);
    const QList<QByteArray> sent = requestData(120);
    ASSERT_EQ(sent.size(), 100);
    const QList<QByteArray> rows = deviceRows(path);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(quint8(sent[i][0]), i);
        EXPECT_EQ(sent[i].mid(1, 27), rows[i]) << i;
        EXPECT_EQ(sent[i].mid(28), kIbsa);
    }
    EXPECT_EQ(hexRows("logo"), rows);
    EXPECT_EQ(ui.messages, QStringList{kWritten});
    EXPECT_EQ(ui.logosShown.size(), 1);
}

TEST_F(FavLogo, ReadAndWrittenBackIsUnchanged) {
    const QList<QByteArray> original = hexRows("logo");
    ASSERT_FALSE(original.isEmpty());
    ASSERT_EQ(FavReadLogo(app), Outcome::Done);
    setHexRows("logo", {});
    chooseAndConfirm(logoFile());
    EXPECT_EQ(FavWriteLogo(app), Outcome::Done);
    EXPECT_EQ(hexRows("logo"), original);
}

// Nothing is sent without a picture, a Yes, a readable picture and one that
// fits; the closing message comes only where the write ended normally.
TEST_F(FavLogo, NothingSentUnlessThePictureFits) {
    const QString missing = folder.file(QStringLiteral("nema.bmp"));
    folder.write(QStringLiteral("pokvarena.bmp"), "BM not a picture");
    const QString broken = folder.file(QStringLiteral("pokvarena.bmp"));
    const QString wide = pictureFile(217, 10, "BMP");
    const QString tall = pictureFile(216, 145);
    const struct {
        std::optional<QString> file;
        std::optional<bool> yes;
        Outcome outcome;
        QString message;
    } cases[] = {
        {std::nullopt, std::nullopt, Outcome::Cancelled, kWritten},
        {missing, std::nullopt, Outcome::Cancelled, kWritten},
        {wide, false, Outcome::Cancelled, kWritten},
        {broken, true, Outcome::Failed,
         QStringLiteral("Datoteka ") + broken + QStringLiteral(" nije slika koju program moze otvoriti!")},
        {wide, true, Outcome::Failed, QStringLiteral("Slika je siroka 217 tacaka: logo moze biti najvise 216 tacaka sirok!")},
        {tall, true, Outcome::Failed, QStringLiteral("Slika ima 145 linija: logo moze imati najvise 144 linija!")},
    };
    for (const auto& c : cases) {
        ui.fileAnswers.enqueue(c.file);
        if (c.yes) ui.confirmAnswers.enqueue(*c.yes);
        ui.messages.clear();
        port.written.clear();
        EXPECT_EQ(FavWriteLogo(app), c.outcome) << c.message.toStdString();
        EXPECT_EQ(ui.messages, QStringList{c.message});
        EXPECT_TRUE(port.written.isEmpty());
    }
    // 144 lines still fit the buffer.
    chooseAndConfirm(pictureFile(216, 144));
    EXPECT_EQ(FavWriteLogo(app), Outcome::Done);
    EXPECT_EQ(requestData(120).size(), 144);
}

// A narrower picture gets blank dots on the right, so its lines keep their
// place instead of running into one another.
TEST_F(FavLogo, NarrowPictureKeepsItsLines) {
    const QString path = pictureFile(100, 3);
    chooseAndConfirm(path);
    EXPECT_EQ(FavWriteLogo(app), Outcome::Done);
    EXPECT_EQ(hexRows("logo"), deviceRows(path));
    EXPECT_EQ(deviceRows(path)[1].mid(13), QByteArray(14, '\0'));
}

// The VNT logo upload against the emulator's VNT device model, in process:
// the device's constants and logo-lines parameter decide how many lines go,
// and a logo that would not fit is refused before its first line.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "device.h"
#include "shell/logo_picture.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_logo.h"
#include "vnt/vnt_status_answers.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// The closing message of VntWriteLogo; NoPictureStillEndsWithItsMessage expects it even after a
// cancel.
const QString kWritten = QStringLiteral("Upis grafickog loga zavrsen!");

struct VntLogo : ::testing::Test, LinkFixture {
    // The emulated VNT device, built with a clock that always returns the same moment, so its
    // answers do not depend on when the test runs.
    std::unique_ptr<emu::Device> device =
        emu::makeVntDevice([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });

    VntLogo() {
        s.DeviceType = 3;
        installVntStatusParsers(link);
        installVntCodeListParsers(link);
        // Each request the link writes goes to the emulated device, and every reply frame it gives
        // back is queued on the port for the link to read, so the whole exchange stays in process.
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            for (const emu::Reply& r : device->receive(request)) p.queue(r.frame);
        };
    }

    // QJsonObject::value(...).toObject() yields a copy, so each nested object is edited and
    // assigned back before setState. The stored lines are emptied so deviceLogo shows only this
    // run's lines. Parameter 27 takes logoLines as text, which lets a case pass "x".
    void setDevice(int width, int height, const QString& logoLines) {
        QJsonObject st = device->state();
        QJsonObject logo = st.value(u"logo").toObject();
        logo[u"width"] = width;
        logo[u"height"] = height;
        logo[u"lines"] = QJsonArray();
        st[u"logo"] = logo;
        QJsonObject params = st.value(u"parameters").toObject();
        params[u"27"] = logoLines;
        st[u"parameters"] = params;
        device->setState(st);
    }
    // Decodes the device's stored logo lines, kept as hex strings, back into bytes in line order.
    QList<QByteArray> deviceLogo() const {
        QList<QByteArray> out;
        for (const QJsonValue& v : device->state().value(u"logo").toObject().value(u"lines").toArray())
            out << QByteArray::fromHex(v.toString().toLatin1());
        return out;
    }
    // The line numbers of the VNT 115 requests, in order.
    QList<int> linesSent() const {
        QList<int> out;
        for (const QByteArray& w : port.written)
            if (w.size() > 4 && quint8(w[3]) == 115) out << w.mid(4, w.indexOf(',') - 4).toInt();
        return out;
    }
    // Pixels with (x + 2y) % 5 == 0 are black: row 0 at x = 0, 5, 10 and row 1 at x = 3, 8, 13.
    // Neighbouring rows differ, so a line sent from the wrong row shows up.
    QString picture(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + 2 * y) % 5 == 0) image.setPixel(x, y, qRgb(0, 0, 0));
        const QString path = folder.file(QStringLiteral("logo.png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Queues the file for the open dialog and a yes for the confirmation that follows it.
    void choose(const QString& path) {
        ui.fileAnswers.enqueue(path);
        ui.confirmAnswers.enqueue(true);
    }
};

}  // namespace

// Three lines printed: lines 0, 1 and 2 go, each the picture's row of that
// number, as wide as the device's lines.
TEST_F(VntLogo, LogoHeightThreeSendsLinesZeroToTwo) {
    setDevice(288, 96, QStringLiteral("3"));
    const QString path = picture(200, 10);
    choose(path);
    EXPECT_EQ(VntWriteLogo(app), Outcome::Done);
    EXPECT_EQ(linesSent(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(ui.messages, QStringList{kWritten});
    EXPECT_EQ(s.vnt.LogoHeight, 3);
    // The 200-dot picture is widened to the device's 288 dots before its rows are compared with
    // the stored lines.
    const LogoPicture logo = logoWithWidth(logoFromImage(QImage(path)), 288);
    const QList<QByteArray> stored = deviceLogo();
    ASSERT_GE(stored.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stored[i], logo.rows[i]) << i;
    EXPECT_TRUE(ui.memo2Lines.contains(QStringLiteral("Broj linija loga=3")));
    EXPECT_EQ(ui.logosShown.size(), 1);
}

// A line width that is no multiple of four bytes: the lines still follow the
// picture's rows, not the padded rows of the bitmap.
TEST_F(VntLogo, LinesFollowThePictureRowsAtAnyWidth) {
    setDevice(200, 96, QStringLiteral("4"));  // 25 bytes a line
    const QString path = picture(200, 4);
    choose(path);
    EXPECT_EQ(VntWriteLogo(app), Outcome::Done);
    const LogoPicture logo = logoFromImage(QImage(path));
    EXPECT_EQ(deviceLogo().mid(0, 4), logo.rows);
}

TEST_F(VntLogo, RefusedBeforeAnyLine) {
    const struct {
        int width, height;
        QString parameter;
        int pictureWidth;
        QString message;
    } cases[] = {
        {288, 96, "0", 100, "Logo se ne stampa!"},
        {288, 96, "x", 100, "Velicina Loga nekorektna!"},
        {288, 96, "20", 300, "Slika je siroka 300 tacaka: logo uredjaja ima 288 tacaka!"},
        {320, 255, "101", 100, "Logo od 101 linija ne stane u 4096 bajtova slike loga (najvise 100 linija)!"},
    };
    // Each case clears messages and written frames first, so the checks see only this call.
    for (const auto& c : cases) {
        setDevice(c.width, c.height, c.parameter);
        choose(picture(c.pictureWidth, 5));
        ui.messages.clear();
        port.written.clear();
        EXPECT_EQ(VntWriteLogo(app), Outcome::Failed) << c.message.toStdString();
        EXPECT_EQ(ui.messages, QStringList{c.message});
        EXPECT_TRUE(linesSent().isEmpty());
    }
    // 100 lines of 40 bytes still fit.
    setDevice(320, 255, QStringLiteral("100"));
    choose(picture(320, 5));
    port.written.clear();
    EXPECT_EQ(VntWriteLogo(app), Outcome::Done);
    EXPECT_EQ(linesSent().size(), 100);
}

TEST_F(VntLogo, NoWidthFromTheDevice) {
    setDevice(288, 96, QStringLiteral("3"));
    // Requests with command 128 go unanswered, so the upload fails with the zero-size message
    // before any line.
    port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
        if (request.size() > 3 && quint8(request[3]) == 128) return;  // constants never answered
        for (const emu::Reply& r : device->receive(request)) p.queue(r.frame);
    };
    choose(picture(100, 5));
    EXPECT_EQ(VntWriteLogo(app), Outcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Sirina ili visina loga 0!")});
    EXPECT_TRUE(linesSent().isEmpty());
}

TEST_F(VntLogo, NoPictureStillEndsWithItsMessage) {
    // The first run gets no file. The second gets a file but a no at the confirmation. Both end
    // Cancelled, still show the closing message and write nothing to the port.
    ui.fileAnswers.enqueue(std::nullopt);
    EXPECT_EQ(VntWriteLogo(app), Outcome::Cancelled);
    ui.fileAnswers.enqueue(picture(10, 10));
    ui.confirmAnswers.enqueue(false);
    EXPECT_EQ(VntWriteLogo(app), Outcome::Cancelled);
    EXPECT_EQ(ui.messages, (QStringList{kWritten, kWritten}));
    EXPECT_TRUE(port.written.isEmpty());
}

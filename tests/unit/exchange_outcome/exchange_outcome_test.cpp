// A request whose exchange fails must not report the success of the exchange
// before it: the emulator's device models answer the first run of each
// request, then the port dies or the device falls silent for the second.
#include <gtest/gtest.h>

#include <functional>

#include "device.h"
#include "fav/fav_answers.h"
#include "fav/fav_requests.h"
#include "stores/protected_store.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"
#include "vnt/vnt_requests.h"
#include "vnt/vnt_status_answers.h"

using namespace kovra;
using namespace kovra::test;

namespace {

// DeadPort makes the second run fail at opening the port. NoAnswer lets the second run write its
// frames, but nothing answers them.
enum class Failure { DeadPort, NoAnswer };

// One request under test: the emulator it talks to, how its second run fails, and which Session
// flag proves that the first run succeeded.
struct Case {
    const char* name;
    int deviceType;  // 3 VNT, 2 FAV
    Failure failure;
    std::function<void(App&)> request;
    // This is a pointer to a member, read as f.s.*c.success. The article-write cases select
    // FrameOK, because an answer 116 sets FrameOK and leaves CmdDone clear.
    bool Session::*success = &Session::CmdDone;  // the flag an answered run sets
};

// gtest calls this to print a failing parameter, so the report shows the case name instead of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void vntParameterWrite(App& app) { vnt150WriteParameter(app, 5, QStringLiteral("1")); }
void vntTextLineWrite(App& app) { vnt149WriteTextLine(app, 41, QStringLiteral("Hvala")); }

void favOperatorWrite(App& app) {
    app.s.op = CurrentOperator{4, QStringLiteral("Pera"), 4711};
    favCommand118(app);
}

void favTaxRateWrite(App& app) {
    app.s.taxRates = {17.0, 8.0, 0.0, kTaxRateUnset};
    favCommand108(app);
}

void favArticleWrite(App& app) {
    app.s.article = CurrentArticle{77, QStringLiteral("Hljeb"), QStringLiteral("387"), 1, 0, 1.2};
    favCommand116(app);
}

// The FAV 116 rows pass FrameOK as the success flag; every other row takes the CmdDone default.
const Case kCases[] = {
    {"VNT 150 parameter write, dead port", 3, Failure::DeadPort, vntParameterWrite},
    {"VNT 150 parameter write, no answer", 3, Failure::NoAnswer, vntParameterWrite},
    {"VNT 149 text line write, dead port", 3, Failure::DeadPort, vntTextLineWrite},
    {"FAV 118 operator write, dead port", 2, Failure::DeadPort, favOperatorWrite},
    {"FAV 118 operator write, no answer", 2, Failure::NoAnswer, favOperatorWrite},
    {"FAV 108 tax rate write, dead port", 2, Failure::DeadPort, favTaxRateWrite},
    {"FAV 108 tax rate write, no answer", 2, Failure::NoAnswer, favTaxRateWrite},
    {"FAV 116 article write, dead port", 2, Failure::DeadPort, favArticleWrite, &Session::FrameOK},
    {"FAV 116 article write, no answer", 2, Failure::NoAnswer, favArticleWrite, &Session::FrameOK},
};

struct DeviceFixture : LinkFixture {
    std::unique_ptr<emu::Device> device;

    // The FAV branch sets the cash-register id and version fields and installs the FAV parsers.
    // Any other type gets the VNT status and code-list parsers and the VNT device model.
    explicit DeviceFixture(int deviceType) {
        const auto hostClock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); };
        s.DeviceType = deviceType;
        if (deviceType == 2) {
            // The emulated FAV device answers only frames AA 01 11.
            s.IdKasa = 1;
            s.VerzDrz = 17;
            installFavParsers(link);
            device = emu::makeFavDevice(hostClock);
        } else {
            installVntStatusParsers(link);
            installVntCodeListParsers(link);
            device = emu::makeVntDevice(hostClock);
        }
        WriteIbsaStore(app, QStringLiteral("1234567890123456"));
        // Each frame written to the scripted port is handed to the emulated device, and each reply
        // frame it returns is queued for the link to read back.
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            for (const emu::Reply& r : device->receive(request)) p.queue(r.frame);
        };
    }
};

class FailedExchange : public ::testing::TestWithParam<Case> {};

TEST_P(FailedExchange, LeavesNoSuccessBehind) {
    const Case& c = GetParam();
    DeviceFixture f(c.deviceType);

    c.request(f.app);
    // ASSERT stops the case if the first run did not succeed, and the streamed Memo2 lines show
    // what the device answered.
    ASSERT_TRUE(f.s.*c.success) << f.ui.memo2Lines.join(u'|').toStdString();
    // The other flag as some earlier exchange may have left it.
    f.s.CmdDone = f.s.FrameOK = true;
    // The count of frames written so far, used after the second run to tell whether it wrote
    // anything.
    const qsizetype writtenBefore = f.port.written.size();

    if (c.failure == Failure::DeadPort) {
        f.port.openFailure = QStringLiteral("Cannot open device COM1");
    } else {
        // With no write hook, frames are still recorded in written, but no reply is ever queued.
        f.port.onWrite = nullptr;
    }
    c.request(f.app);

    EXPECT_FALSE(f.s.CmdDone);
    EXPECT_FALSE(f.s.FrameOK);
    if (c.failure == Failure::DeadPort) {
        // The request reached the port: the exchange failed, nothing refused it.
        EXPECT_EQ(f.port.written.size(), writtenBefore);
        EXPECT_TRUE(f.ui.eventsOf(QStringLiteral("balloon"))
                        .contains(QStringLiteral("Greska!!|Greska comm Komunikacije: Cannot open device COM1")));
    } else {
        // A frame was sent, so the flags are cleared by the missing answer and not by the request
        // refusing to go out.
        EXPECT_GT(f.port.written.size(), writtenBefore);
    }
}

// gtest parameter names may hold only letters, digits and underscores, so every other character
// becomes '_'. For example, "FAV 108 tax rate write, no answer" becomes
// "FAV_108_tax_rate_write__no_answer".
INSTANTIATE_TEST_SUITE_P(Requests, FailedExchange, ::testing::ValuesIn(kCases), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    for (QChar& ch : name)
        if (!ch.isLetterOrNumber()) ch = u'_';
    return name.toStdString();
});

}  // namespace

#include "link/device_scan.h"

#include <algorithm>

#include "link/comm_settings.h"
#include "link/fav_link.h"
#include "link/link.h"
#include "link/qt_serial_port.h"
#include "link/serial_port.h"
#include "link/vnt_link.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/ui.h"

namespace kovra {
namespace {

constexpr int kFavProbeCommand = 103;
constexpr int kVntProbeCommand = 74;
constexpr int kFavFallbackId = 1;
constexpr int kFavFallbackVersion = 17;

// The probe's answer parsers write the result memo; the scan keeps those
// lines as what it read and shows nothing itself. It never asks anything.
class CaptureUi : public Ui {
public:
    QStringList lines;
    void message(const QString&) override {}
    void information(const QString&) override {}
    bool confirm(const QString&, bool) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    bool showForm(Form&) override { return false; }
    std::optional<QString> saveFile(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openFile(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    void memo1(const QString&) override {}
    void memo2(const QString& text) override {
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty()) lines << trimmed;
        }
    }
    void clearMemo2() override { lines.clear(); }
    void progress(int, int) override {}
    void progressWindow(bool, int, int) override {}
    void balloon(const QString&, const QString&) override {}
    void processMessages() override {}
    bool ticked(const QString&) const override { return false; }
};

// Ten bit times per byte: the time the request itself spends on the wire.
int wireMs(qsizetype bytes, int baud) { return baud > 0 ? int((bytes * 10 * 1000 + baud - 1) / baud) : 0; }

}  // namespace

QString scanFamilyName(ScanFamily family) {
    return family == ScanFamily::Fav ? QStringLiteral("fav") : QStringLiteral("vnt");
}

const PortFinding* ScanResult::firstFound() const {
    for (const PortFinding& p : ports)
        if (p.state == PortFinding::State::Found) return &p;
    return nullptr;
}

DeviceScan::DeviceScan(QString programFolder, Clock& clock, const Link* link, PortMaker makePort)
    : folder_(std::move(programFolder)), clock_(clock), link_(link), makePort_(std::move(makePort)) {
    if (!makePort_) {
        makePort_ = [folder = folder_] { return std::make_unique<QtSerialPort>(folder); };
    }
}

QList<ScanTry> DeviceScan::triesFor(const FoundPort& port) const {
    QList<ScanTry> tries;
    const auto add = [&](ScanFamily family, int baud, int id, int version) {
        ScanTry t;
        t.portNumber = port.number;
        t.path = port.path;
        t.family = family;
        t.baud = baud;
        t.idKasa = id;
        t.verzDrz = version;
        tries << t;
    };
    add(ScanFamily::Fav, kFavBaudRate, options.idKasa, options.verzDrz);
    if (options.idKasa != kFavFallbackId || options.verzDrz != kFavFallbackVersion)
        add(ScanFamily::Fav, kFavBaudRate, kFavFallbackId, kFavFallbackVersion);
    for (int baud : kScanVntSpeeds) add(ScanFamily::Vnt, baud, 0, 0);
    return tries;
}

ScanResult DeviceScan::run(int last) { return run(discoverPorts(folder_, last)); }

ScanResult DeviceScan::run(const QList<FoundPort>& ports) {
    ScanResult result;
    int total = 0;
    for (const FoundPort& p : ports)
        if (!p.held) total += int(triesFor(p).size());
    int index = 0;
    for (const FoundPort& p : ports) {
        PortFinding finding;
        finding.number = p.number;
        finding.path = p.path;
        if (p.held) {
            finding.state = PortFinding::State::Busy;
            result.ports << finding;
            continue;
        }
        const QList<ScanTry> tries = triesFor(p);
        std::unique_ptr<SerialPort> port = makePort_();
        bool reachedEnd = true;
        for (qsizetype k = 0; k < tries.size(); ++k) {
            ScanTry t = tries[k];
            if (shouldStop && shouldStop()) {
                result.stopped = true;
                reachedEnd = false;
                break;
            }
            t.index = index++;
            t.total = total;
            if (onTry) onTry(t);
            try {
                if (tryOnce(*port, t, finding)) break;
            } catch (const Error&) {
                // Another program took the port, or it cannot be opened at
                // all: it is left alone, never forced.
                finding.state = PortFinding::State::Busy;
                index += int(tries.size() - k - 1);
                break;
            }
        }
        // A stop inside the last try cut it short: the port was not tried in full.
        if (reachedEnd && finding.state == PortFinding::State::Nothing && cutShort_) {
            result.stopped = true;
            reachedEnd = false;
        }
        if (port->isOpen()) {
            try {
                port->close();
            } catch (const Error&) {
            }
        }
        if (reachedEnd || finding.state != PortFinding::State::Nothing) {
            result.ports << finding;
            if (onPort) onPort(finding);
        }
        if (result.stopped) break;
        if (finding.state == PortFinding::State::Found && options.stopAtFirst) break;
    }
    return result;
}

bool DeviceScan::tryOnce(SerialPort& port, const ScanTry& t, PortFinding& finding) {
    cutShort_ = false;
    // Each try works on a fresh Session of its own: the program's sequence
    // numbers, buffers and results stay as they were.
    Session s;
    s.FontCharset = options.fontCharset;
    s.FavAddr = options.favAddr.leftJustified(3, '\0', true);
    QByteArray request;
    if (t.family == ScanFamily::Fav) {
        s.DeviceType = 2;
        s.IdKasa = quint8(t.idKasa);
        s.VerzDrz = quint8(t.verzDrz);
        NextSeqFav(s);
        s.LastCmd = kFavProbeCommand;
        s.CmdLabel = QStringLiteral(" CITANJE SISTEMSKIH PARAMETARA ");
        request = BuildFavFrame(s, kFavProbeCommand);
        s.InputPos = 0;
    } else {
        s.DeviceType = 3;
        NextSeqVnt(s);
        s.CmdLabel = QStringLiteral(" CITANJE STATUSA UREDJAJA ");
        request = BuildVntFrame(s.SeqNo, kVntProbeCommand);
        s.InputPos = 1;
    }
    s.InputBuffer.fill('\0', Session::kInputBufferSize);

    LineSettings line = port.settings();
    line.portNumber = t.portNumber;
    if (port.isOpen() && line.baudRate != t.baud) port.close();
    setSpeed(line, t.baud);
    line.dataBits = 8;
    line.parity = LineSettings::Parity::None;
    line.stopBits = LineSettings::StopBits::One;
    port.setSettings(line);
    if (!port.isOpen()) port.open();
    port.purgeInput();
    port.write(request);

    // One byte per read, so that the try ends as soon as its answer is
    // whole; a silent port costs only the first wait.
    const qint64 firstDeadline = clock_.monotonicMs() + options.firstByteMs + wireMs(request.size(), t.baud);
    qint64 deadline = firstDeadline;
    bool started = false;
    bool complete = false;
    for (;;) {
        const qint64 left = deadline - clock_.monotonicMs();
        if (left < 0) break;
        // With a window to keep live the wait is cut into slices.
        const QByteArray chunk = port.read(1, whileWaiting ? int(std::min<qint64>(left, kWaitSliceMs)) : int(left));
        if (whileWaiting) {
            whileWaiting();
            // A stop during a try ends it; the loop of tries then reports the stop.
            if (shouldStop && shouldStop()) {
                cutShort_ = true;
                break;
            }
        }
        if (chunk.isEmpty()) continue;
        if (!started) {
            started = true;
            deadline = clock_.monotonicMs() + options.answerMs;
        }
        if (t.family == ScanFamily::Fav) {
            const int r = AnalPoprPrijem(s, chunk.constData(), int(chunk.size()));
            if (r == kFavComplete) {
                complete = true;
                break;
            }
            if (r == kFavCheckFailed) break;  // a frame, but not one for these identification bytes
        } else if (AddInputBuffer(s, chunk.constData(), int(chunk.size())) == 0) {
            // An ETX: a frame whose check fails is no answer, but a SOH
            // later in the same answer may still start one.
            if (CheckVntFrame(s) == VntFrameCheck::Accepted) {
                complete = true;
                break;
            }
        }
    }
    if (!complete) return false;

    finding.state = PortFinding::State::Found;
    finding.family = t.family;
    finding.baud = t.baud;
    finding.idKasa = t.idKasa;
    finding.verzDrz = t.verzDrz;
    if (t.family == ScanFamily::Vnt)
        // S0..S5 of the frame; the status parser below replaces them with
        // what command 74 reports.
        finding.statusHex =
            QString::fromLatin1(s.InputBuffer.mid(int(quint8(s.InputBuffer[1])) - 0x20 - 6, 6).toHex().toUpper());

    // The probe's own parsers say what it read, as the result memo would.
    if (link_) {
        CaptureUi ui;
        Settings settings(folder_);
        ActivityLog log(settings, clock_, folder_);
        Link link = *link_;
        App app{s, ui, clock_, settings, log, &port, nullptr, folder_, &link};
        try {
            if (t.family == ScanFamily::Fav) IspitajFunkciju2(app);
            else IspitajFunkciju3(app, VntFrameCheck::Accepted);
        } catch (const Error&) {
            // An answer the parser cannot read still shows a device there.
        }
        finding.lines = ui.lines;
        if (t.family == ScanFamily::Vnt && !s.StatusHex.isEmpty()) finding.statusHex = s.StatusHex;
    }
    return true;
}

}  // namespace kovra

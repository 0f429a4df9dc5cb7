// How live the window stays while it writes: the real window (offscreen)
// runs the articles tab's "Upisi sve" against kovra-emu paced at the VNT
// line speed, the settings a new installation has (read time-out 40 ms),
// while a 10 ms timer records the gaps between its ticks. A gap is how long
// the window could not answer a click or repaint.
//
//   range(0)  articles written
//   range(1)  N of the line's --faults drop=1/N (0: a sound line)
//   range(2)  the port the window writes through, for comparison:
//             0  its own, whose reads let messages flow while they wait;
//             1  one that waits out each read in one piece;
//             2  one that waits out each read in one piece and loses the
//                reads' end test on the way, as the window's port did
//                before (each read then lasts its whole time-out)
//
// Counters: longest_gap_ms, p99_gap_ms, median_gap_ms, ticks, run_s,
// unconfirmed (articles the device did not confirm: the dropped answers).
// A sound line takes 15-20 s a run, a line dropping every third answer
// about 95 s (each unanswered exchange waits out 41 reads of 40 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "appcore/app_context.h"
#include "bench/emulated_device.h"
#include "gui/main_window.h"
#include "link/qt_serial_port.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

constexpr int kVntBaud = 9600;

// Passes every call on but the read with an end test, which falls back on
// the plain read: the base class's answer for a port that cannot tell.
class NoEndTestPort : public SerialPort {
public:
    explicit NoEndTestPort(SerialPort& inner) : inner_(inner) {}
    void setSettings(const LineSettings& s) override { inner_.setSettings(s); }
    LineSettings settings() const override { return inner_.settings(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void open() override { inner_.open(); }
    void close() override { inner_.close(); }
    int write(const QByteArray& bytes) override { return inner_.write(bytes); }
    QByteArray read(int maximum, int timeoutMs) override { return inner_.read(maximum, timeoutMs); }
    void purgeInput() override { inner_.purgeInput(); }

private:
    SerialPort& inner_;
};

void BM_WindowWriteAll(benchmark::State& state) {
    const int articles = int(state.range(0));
    const int dropEvery = int(state.range(1));
    const int portKind = int(state.range(2));
    QStringList faults;
    if (dropEvery > 0) faults << QStringLiteral("--faults") << QStringLiteral("drop=1/%1,seed=7").arg(dropEvery);
    bench::EmulatedDevice device("vnt", kVntBaud, faults);
    if (!device.ok) {
        state.SkipWithError("kovra-emu did not start");
        return;
    }
    const QString folder = device.dir.path();
    initHome(folder);
    auto window = std::make_unique<TF_Sifarnici>(folder, folder, std::make_unique<RealClock>(), [](QtUi& ui) {
        ui.setAutoAnswer([](QtUi::Box, const QString&) { return QtUi::Answer{true, std::nullopt}; });
    });
    window->resize(1016, 654);
    window->show();
    QCoreApplication::processEvents();
    App& app = window->context().app();
    app.s.userLevel = 40;  // rights for the write
    if (!app.db || !app.db->databaseOpen) {
        state.SkipWithError("the tables did not open");
        return;
    }
    Tables& db = *app.db;
    for (int n = 1; n <= articles; ++n)
        storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, n, [&](Table& t) {
            t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Artikl broj %1").arg(n));
            t.setString(f_roba::F_BAR_CODE, QStringLiteral("%1").arg(3870000000000LL + n));
            t.setFloat(f_roba::F_SIFRA_GRUPA, 1 + n % 8);
            t.setFloat(f_roba::F_SIFRA_POR_STOPE, n % 4);
            t.setFloat(f_roba::F_CIJENA_ROBE, 1.25 + n % 1000);
            t.setInteger(f_roba::F_NW, 1);
        });
    db.f_roba.save();
    // Articles tab, so that its grid repaints as the rows are confirmed.
    window->showTab(QStringLiteral("Robe - Atrikli"));
    auto* writeAll = window->findChild<QPushButton*>(QStringLiteral("Robe - Atrikli/Upisi sve"));
    if (!writeAll || !writeAll->isEnabled()) {
        state.SkipWithError("no \"Upisi sve\" button to press");
        return;
    }

    // The comparison ports: the same device, reads in one piece.
    std::unique_ptr<QtSerialPort> plain;
    std::unique_ptr<NoEndTestPort> noEndTest;
    SerialPort* const windowPort = app.port;
    if (portKind != 0) {
        plain = std::make_unique<QtSerialPort>(folder);
        plain->setSettings(windowPort->settings());
        if (windowPort->isOpen()) windowPort->close();
        app.port = plain.get();
        if (portKind == 2) {
            noEndTest = std::make_unique<NoEndTestPort>(*plain);
            app.port = noEndTest.get();
        }
    }

    std::vector<double> gaps;
    double runSeconds = 0;
    for (auto _ : state) {
        gaps.clear();
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(10);
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gaps.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer run;
        run.start();
        sinceTick.start();
        ticker.start();
        QTest::mouseClick(writeAll, Qt::LeftButton);  // returns when the run has ended
        ticker.stop();
        gaps.push_back(double(sinceTick.nsecsElapsed()) / 1e6);  // the wait after the last tick
        runSeconds = double(run.nsecsElapsed()) / 1e9;
    }
    int unconfirmed = 0;
    const int unwritten = db.f_roba.fieldIndex(f_roba::F_NW);
    for (const Row* r : db.f_roba.allRows()) unconfirmed += (*r)[size_t(unwritten)].num != 0;
    if (plain) {
        if (plain->isOpen()) plain->close();
        app.port = windowPort;
    }
    window.reset();

    std::vector<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        if (sorted.empty()) return 0.0;
        return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size() - 1) + 0.5))];
    };
    state.counters["articles"] = articles;
    state.counters["unconfirmed"] = unconfirmed;
    state.counters["longest_gap_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["p99_gap_ms"] = at(0.99);
    state.counters["median_gap_ms"] = at(0.5);
    state.counters["ticks"] = double(gaps.size()) - 1;
    state.counters["run_s"] = runSeconds;
}

}  // namespace

BENCHMARK(BM_WindowWriteAll)
    ->ArgNames({"articles", "drop", "port"})
    ->Args({100, 0, 0})
    ->Args({100, 3, 0})
    ->Args({100, 0, 1})
    ->Args({100, 3, 1})
    ->Args({100, 0, 2})
    ->Args({100, 3, 2})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

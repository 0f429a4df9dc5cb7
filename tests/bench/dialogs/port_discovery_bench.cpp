// How long the "..." button of the serial dialog keeps the window busy: the
// discovery of all 256 port numbers, over this machine's /dev and over a
// program folder whose ports/comN link to ptys (one of them held).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSerialPort>

#include <pty.h>
#include <unistd.h>

#include <vector>

#include "link/port_naming.h"
#include "support/temp_folder.h"

namespace {

struct Pty {
    int master = -1, slave = -1;
    QString path;
    Pty() {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) path = QString::fromLocal8Bit(name);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
};

void BM_DiscoverSystemPorts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kovra::discoverPorts(QString(), 256));
}
BENCHMARK(BM_DiscoverSystemPorts)->Unit(benchmark::kMillisecond);

void BM_DiscoverLinkedPtys(benchmark::State& state) {
    kovra::test::TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("ports"));
    std::vector<std::unique_ptr<Pty>> ptys;
    for (int n = 1; n <= 8; ++n) {
        ptys.push_back(std::make_unique<Pty>());
        QFile::link(ptys.back()->path, folder.file(QStringLiteral("ports/com") + QString::number(n * 30)));
    }
    QSerialPort holder;  // another program holds one of them
    holder.setPortName(ptys.front()->path);
    holder.open(QIODevice::ReadWrite);
    qsizetype found = 0;
    for (auto _ : state) found = kovra::discoverPorts(folder.path(), 256).size();
    state.counters["found"] = double(found);
}
BENCHMARK(BM_DiscoverLinkedPtys)->Unit(benchmark::kMillisecond);

}  // namespace

// QSerialPort wants an application object, as it has in the window.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

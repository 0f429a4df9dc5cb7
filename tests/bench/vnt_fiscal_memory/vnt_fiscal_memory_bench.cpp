// Decoding a full fiscal memory copy: 2 MiB of daily reports, the largest
// copy a fiscal-memory read makes. The report goes to a real file, flushed
// after every line or after every record.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "vnt/vnt_fiscal_memory.h"

using namespace kovra;

namespace {

constexpr int kCopySize = 2 * 1024 * 1024;
constexpr int kDailyReportLength = 132;  // 130 bytes of fields and the trailer

// 16 unused bytes, then daily reports chained to the end of the copy.
QByteArray fullCopy() {
    QByteArray dy(16, '\0');
    dy += char(3);
    dy += char(kDailyReportLength);
    int n = 0;
    while (dy.size() + kDailyReportLength <= kCopySize) {
        QByteArray r(kDailyReportLength, '\0');
        const unsigned char date[] = {15, 5, 8, 10, 15, 0};
        for (int i = 0; i < 6; ++i) r[i] = char(date[i]);
        for (int i = 6; i < 130; ++i) r[i] = char((n * 31 + i * 7) & 0xFF);
        r[130] = char(3);
        r[131] = char(kDailyReportLength);
        dy += r;
        ++n;
    }
    dy[dy.size() - 2] = char(0xFF);
    return dy;
}

struct Folder {
    QTemporaryDir dir;
    QString output = dir.filePath(QStringLiteral("fm.txt"));
    Folder() {
        QFile f(dir.filePath(QString::fromLatin1(kFiscalMemoryFile)));
        f.open(QIODevice::WriteOnly);
        f.write(fullCopy());
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_DecodeToFile(benchmark::State& state) {
    const auto flush = state.range(0) == 0 ? FlushEvery::Line : FlushEvery::Record;
    state.SetLabel(flush == FlushEvery::Line ? "flush per line" : "flush per record");
    for (auto _ : state) DecodeFiscalMemory(folder().dir.path(), folder().output, flush);
    state.SetBytesProcessed(state.iterations() * kCopySize);
}
BENCHMARK(BM_DecodeToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeInMemory(benchmark::State& state) {
    const QByteArray copy = fullCopy();
    for (auto _ : state) benchmark::DoNotOptimize(decodeFiscalMemory(copy));
    state.SetBytesProcessed(state.iterations() * kCopySize);
}
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Times the two format calls that recur most often: a number padded to a fixed pattern, and a date
 * and time stamp.
 */
#include <benchmark/benchmark.h>

#include "shell/format.h"

// Record texts of a fiscal-memory dump format a dozen numbers per record.
static void BM_FormatFloatRecordField(benchmark::State& state) {
    const QString pattern = QStringLiteral("0000000000.00");
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kovra::FormatFloat(pattern, v));
        // Each call gets a new value, so the same string is never formatted twice in a row.
        v += 0.01;
    }
}
BENCHMARK(BM_FormatFloatRecordField);

static void BM_FormatDateTimeLogStamp(benchmark::State& state) {
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 22, 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(kovra::FormatDateTime(QStringLiteral("DD-MM-YYYY HH:nn:ss"), t));
}
BENCHMARK(BM_FormatDateTimeLogStamp);

BENCHMARK_MAIN();

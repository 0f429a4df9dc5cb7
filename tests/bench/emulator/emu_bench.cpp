// What the VNT device model costs per request, apart from the line: the
// runner's own share of an exchange and of a state write-back.
#include <benchmark/benchmark.h>

#include <QJsonDocument>

#include "device.h"

namespace {

// Builds a request frame: 0x01, then the body, then four checksum characters, then 0x03. The
// checksum is the low 16 bits of the body's byte sum, written one nibble per character as 0x30
// plus the nibble, so a sum of 0x01A3 is written as "01:3".
QByteArray request(unsigned char seq, unsigned char cmd, const QByteArray& data) {
    QByteArray body;
    // The length byte is 0x24 plus the data size, so five data bytes give 0x29.
    body.append(char(0x24 + data.size()));
    body.append(char(seq));
    body.append(char(cmd));
    body.append(data);
    body.append(char(0x05));
    unsigned sum = 0;
    for (char c : body) sum += static_cast<unsigned char>(c);
    QByteArray frame(1, 0x01);
    frame += body;
    for (int shift : {12, 8, 4, 0}) frame.append(char(0x30 + ((sum >> shift) & 15)));
    frame.append(char(0x03));
    return frame;
}

std::unique_ptr<kovra::emu::Device> device() {
    // A fixed clock gives every run the same device time.
    return kovra::emu::makeVntDevice([] { return QDateTime(QDate(2024, 5, 15), QTime(10, 15)); });
}

// The device and the frame are built before the loop, so only receive() is timed. Every pass sends
// the same sequence number 0x20.
void answer(benchmark::State& state, unsigned char cmd, const QByteArray& data) {
    auto d = device();
    const QByteArray r = request(0x20, cmd, data);
    for (auto _ : state) benchmark::DoNotOptimize(d->receive(r));
}

void BM_VntStatus(benchmark::State& s) { answer(s, 74, {}); }
void BM_VntArticleRead(benchmark::State& s) { answer(s, 107, "R0005"); }
void BM_VntArticleWrite(benchmark::State& s) {
    answer(s, 107, QByteArray("P\xC5" "0005,12.50,Mlijeko\n123,03,1,999999.999"));
}
void BM_VntProgramBlock(benchmark::State& s) { answer(s, 160, "P1000"); }
void BM_VntFiscalBlockAfterChange(benchmark::State& s) {
    // A tax-rate write lays the fiscal memory out anew before the next read.
    auto d = device();
    // The write and the read carry the sequence numbers 0x20 and 0x21.
    const QByteArray write = request(0x20, 96, "17,-1,0,-1"), read = request(0x21, 160, "F1000");
    for (auto _ : s) {
        d->receive(write);
        benchmark::DoNotOptimize(d->receive(read));
    }
}
void BM_StateWriteBack(benchmark::State& s) {
    auto d = device();
    // Times turning the device state into JSON text.
    for (auto _ : s) benchmark::DoNotOptimize(QJsonDocument(d->state()).toJson());
}

}  // namespace

BENCHMARK(BM_VntStatus);
BENCHMARK(BM_VntArticleRead);
BENCHMARK(BM_VntArticleWrite);
BENCHMARK(BM_VntProgramBlock);
BENCHMARK(BM_VntFiscalBlockAfterChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateWriteBack)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

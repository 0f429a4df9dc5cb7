#pragma once
#include <QByteArray>
#include <QString>
#include <random>

namespace kovra::emu {

enum class Family { Vnt, Fav };

// The misbehaviour asked for with --faults. Counting faults (drop, badsum)
// hit every N-th request; random ones (noise) draw from a generator seeded
// with `seed`, so one seed gives the same line every run.
struct Faults {
    int noise = 0;          // random bytes before an answer
    int syn = 0;            // SYN bytes before a VNT answer
    int split = 0;          // answer written in pieces of this many bytes
    int dropEvery = 0;      // no answer to every N-th request
    int nakCommand = -1;    // VNT: NAK instead of this command's answer
    int badsumEvery = 0;    // damaged check bytes on every N-th answer
    int slowMs = 0;         // busy this long before answering
    int muteCommand = -1;   // never answers this command (the request is still carried out)
    int loseCommand = -1;   // answers a write of this command as done but keeps the old contents
    quint32 seed = 1;

    // Throws std::runtime_error with a readable text for a bad SPEC.
    static Faults parse(const QString& spec, Family family);
};

// Line noise that cannot be mistaken for the start or end of a frame of
// either family, so that it tests skipping rather than ending an exchange.
QByteArray noiseBytes(std::mt19937& random, int count);

}  // namespace kovra::emu

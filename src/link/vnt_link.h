#pragma once
#include <QByteArray>

namespace kovra {

struct App;
struct Session;

// The VNT frame transport (DeviceType 3).
//
// Request: SOH, LEN, SEQ, CMD, data..., 0x05, four check characters, ETX,
// with LEN = 0x20 + 4 + data size. Answer: SOH, LEN, SEQ, CMD, data..., 0x04,
// six status bytes, 0x05, four check characters, ETX. The check characters
// are the sum of LEN .. 0x05 modulo 65536, four nibbles from the most
// significant, each 0x30 + nibble (10..15 become ':' .. '?').
namespace VntByte {
inline constexpr char Soh = 0x01;
inline constexpr char Etx = 0x03;
inline constexpr char Separator = 0x04;
inline constexpr char Postamble = 0x05;
inline constexpr char Nak = 0x15;
inline constexpr char Syn = 0x16;
}  // namespace VntByte

inline constexpr int kVntReadSize = 500;  // bytes asked for per read
inline constexpr int kVntMaxReads = 41;   // reads per exchange
inline constexpr int kIncomplete = 0x16;  // receive result: the answer goes on

// Add 1; 0xFF or anything below 0x20 becomes 0x20.
void NextSeqVnt(Session& s);

// The four check characters over `count` bytes.
QByteArray vntCheckChars(const char* bytes, qsizetype count);

// A whole request frame for the command set: SEQ is the caller's (take it from
// `SeqNo` after NextSeqVnt). The data must hold at most 0xDB bytes, so that
// LEN stays a byte; a longer request throws kovra::Error.
QByteArray BuildVntFrame(int seq, int command, const QByteArray& data = {});

// One synchronous exchange: clears `CmdDone` and `FrameOK`, opens the port
// if it is closed, writes the first `count` bytes of `frame`, traces them,
// collects the answer into `InputBuffer` (reads of up to 500 bytes, `RecTimeout` each, at most 41,
// until the first ETX), checks it and moves it to offset 0, closes the port
// and routes it. Port, trace-file and parser failures end the exchange with
// "Greska comm Komunikacije: " + text through ReportError. The caller reads
// the outcome from the Session (`CmdDone`, `AnswerText`, `StatusHex`, ...).
void Send_Fn3(App& app, const QByteArray& frame, int count);

// Appends received bytes at position `InputPos` (positions count from 1);
// returns 0 once an ETX is stored (later bytes of the chunk are dropped),
// kIncomplete otherwise. Bytes beyond position 2000 are dropped.
int AddInputBuffer(Session& s, const char* chunk, int count);

enum class VntFrameCheck {
    NoFrame,   // no SOH ... ETX in the buffer: nothing (or only noise) arrived
    Rejected,  // a NAK before any SOH: the device refused the request
    Refused,   // a complete frame that failed the check
    Accepted,  // checked and moved to offset 0
};

// Locates the last SOH before the first ETX that follows it, verifies length,
// separator, postamble, sequence number and check characters, and moves an
// accepted frame to the start of `InputBuffer`. Writes nothing.
VntFrameCheck CheckVntFrame(Session& s);

// Status evaluation and routing of a checked answer: a short answer that
// reports executed sets `CmdDone` and ends; any other accepted answer goes to
// the parser of its command byte. An answer that was not accepted is never
// evaluated nor routed: `CmdDone` becomes false, and a frame that failed its
// check adds "Neispravan format odziva!" to Memo2.
void IspitajFunkciju3(App& app, VntFrameCheck check);

// Evaluates a short answer at offset 0 (no data, or one data byte "P"/"F"),
// sets `StatusHex` and adds the status line to Memo2. True only for executed.
bool CheckVntStatus(App& app);

}  // namespace kovra

#pragma once
#include <QByteArray>
#include <QString>

namespace kovra {

struct App;
struct Session;

// The FAV frame transport (DeviceType 2).
//
// Frame: 0xAA, IdKasa, VerzDrz, the three FavAddr bytes, SEQ, CMD, LEN = n,
// n data bytes, SUM and XOR of every byte before them, CR: n + 12 bytes.
// Answers have the same layout and are taken only when they begin
// 0xAA 0x01 0x11; the check then wants bytes 1 and 2 equal to IdKasa and
// VerzDrz.

inline constexpr int kFavReadSize = 500;
inline constexpr int kFavMaxReads = 40;
// Receive results of AnalPoprPrijem.
inline constexpr int kFavComplete = 0;
inline constexpr int kFavCheckFailed = 1;
inline constexpr int kFavIncomplete = 0x16;
inline constexpr int kFavHeaderError = 0x63;

// Add 1; 0xFF becomes 1.
void NextSeqFav(Session& s);

// A whole request frame from the Session's IdKasa, VerzDrz, FavAddr and the
// low byte of SeqNo (advance it with NextSeqFav first). More than 255 data
// bytes throws kovra::Error.
QByteArray BuildFavFrame(const Session& s, int command, const QByteArray& data = {});

// One synchronous exchange; clears `CmdDone` and `FrameOK`, sets `LastCmd`,
// receives with AnalPoprPrijem (at most 40 reads), closes the port and routes
// through IspitajFunkciju2.
// Failures as Send_Fn3: "Greska comm Komunikacije: " + text, nothing routed.
void Send_Fn2(App& app, const QByteArray& frame, int count);

// Feeds received bytes to the receive state machine kept in `InputPos`
// (0 waiting for 0xAA, 1 for 0x01, 2 for 0x11, 3 and above: bytes stored).
// Returns kFavIncomplete, kFavComplete, kFavCheckFailed or kFavHeaderError.
int AnalPoprPrijem(Session& s, const char* chunk, int count);

// Header bytes 1 and 2, terminator and both check bytes of the frame at the
// start of `buffer`. Never reads outside the buffer.
bool CheckFavFrame(const Session& s, const QByteArray& buffer);

// Checks and routes the answer in `InputBuffer`: nothing unless DeviceType is
// 2 and an answer began; "Neispravan format odziva!" for a frame that fails
// the check; otherwise the parser of its command byte.
void IspitajFunkciju2(App& app);

// Three address bytes from six hex figures ("1A2B3C" -> 1A 2B 3C). Throws
// kovra::Error ("'$1G' is not a valid integer value") for anything else.
QByteArray FavAddrFromText(const QString& text);

// The FAV probe: "Saljem test komandu 103!" in Memo2, command 103, 200 ms
// without messages, then "Komunikacija sa kasom uspostavljena" or
// `noAnswerText`.
void ProbeFavDevice(App& app, const QString& noAnswerText);

// The address field's "..." button without its widget: trims the field text,
// keeps six characters, fills it with "0" on the left, stores it under
// F_BROJ_KASE, reads it back, sets `FavAddr` and probes the device with FAV
// command 103. Returns the text the field shows afterwards. A value that is
// not six hex figures is refused before anything is stored: a message box
// says so, settings.ini and `FavAddr` stay as they were, nothing is sent,
// and the field keeps its own text.
QString StoreFavAddress(App& app, const QString& fieldText);

}  // namespace kovra

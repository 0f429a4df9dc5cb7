#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

namespace kovra {

struct App;
class SerialPort;

// An answer parser of a command set: reads the checked answer frame from
// `app.s.InputBuffer` (offset 0) and leaves its results in the Session. A
// parser with a text result stores it in `AnswerText`; the FAV command 116
// parser stores its result in `FrameOK`. A parser may throw kovra::Error: the
// exchange then reports "Greska comm Komunikacije: " + its text.
using AnswerParser = std::function<void(App&)>;

// What the two transports need from the command sets above them, per App (a
// window, a kovra-cli run, a test): the answer routing tables and the FAV
// connection probe. The VNT and FAV command sets fill them when they are
// installed; a command number with no parser routes to nothing.
struct Link {
    QHash<int, AnswerParser> vntParsers;  // IspitajFunkciju3, by command number
    QHash<int, AnswerParser> favParsers;  // IspitajFunkciju2, by command number
    // Sends FAV command 103 (the connection test) and leaves `CmdDone` set
    // when the device answered.
    std::function<void(App&)> favCommand103;
};

// " 01 24 20" -- a blank and two upper-case hex figures per byte, CR LF after
// every 16th byte (so a dump of 16 bytes ends with CR LF).
QString hexDump(const QByteArray& bytes);
QString hexDump(const char* bytes, qsizetype count);

// Appends lines (each ended by CR LF) to the communication trace file. The
// file reads as if it had been loaded and written again whole: an existing
// last line without its line end gets one first. Throws kovra::Error when the
// file cannot be written.
void appendTrace(const QString& path, const QStringList& lines);

// "Greska comm Komunikacije: " + text through ReportError. Never throws: a log
// that cannot be written still leaves the balloon.
void reportCommError(App& app, const QString& text);

// The first steps of every exchange of both families: the port opened when it
// is closed, and what waits in its input dropped, so that a late answer of the
// previous exchange is not read as this one's. Throws kovra::Error.
SerialPort& readyPort(App& app);

// Runs one exchange; any error it raises ends it and is reported through
// reportCommError.
void runExchange(App& app, const std::function<void()>& exchange);

// The trace line stamp, "dd-mm-yy hh:nn:ss".
QString traceStamp(App& app);

}  // namespace kovra

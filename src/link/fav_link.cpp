/*
 * Builds FAV request frames, then receives, checks and routes the answers. Send_Fn2 writes a
 * request through readyPort inside runExchange and feeds each port read to AnalPoprPrijem. The
 * receiver keeps its state in the Session's InputPos and InputBuffer, so that state survives from
 * one chunk to the next. IspitajFunkciju2 checks the finished buffer with CheckFavFrame and calls
 * the favParsers entry for its command byte. Callers advance SeqNo with NextSeqFav before
 * BuildFavFrame, and StoreFavAddress validates and stores the address, then probes the device
 * through ProbeFavDevice.
 */
#include "link/fav_link.h"

#include <QStringList>
#include <cctype>

#include "link/link.h"
#include "link/serial_port.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"
#include "shell/ui.h"

namespace kovra {
namespace {

constexpr int kBufferSize = Session::kInputBufferSize;
constexpr unsigned char kStart = 0xAA;
constexpr char kCr = 0x0D;

// Gives 0 for any index outside the buffer, so header and length reads on a short buffer stay
// inside it; a missing LEN byte reads as 0, which means a 12-byte frame.
unsigned char at(const QByteArray& b, qsizetype i) {
    return i >= 0 && i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
}

struct Checks {
    unsigned char sum = 0, x = 0;
};

// Example: bytes 0xAA and 0x60 give a sum of 0x0A (0x10A cut to one byte) and an XOR of 0xCA.
Checks checksOf(const char* bytes, qsizetype count) {
    Checks c;
    for (qsizetype i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        c.sum = static_cast<unsigned char>(c.sum + b);
        c.x ^= b;
    }
    return c;
}

}  // namespace

void NextSeqFav(Session& s) {
    s.SeqNo += 1;
    // From 0 the sequence runs 1, 2, ... 0xFE, then wraps to 1 again.
    if (s.SeqNo == 0xFF) s.SeqNo = 1;
}

QByteArray BuildFavFrame(const Session& s, int command, const QByteArray& data) {
    // LEN is a single byte, so 255 data bytes, a frame of 267 bytes, is the largest request.
    if (data.size() > 0xFF)
        throw Error(QStringLiteral("FAV request of %1 data bytes does not fit a frame").arg(data.size()));
    QByteArray f;
    f.reserve(data.size() + 12);
    f += static_cast<char>(kStart);
    f += static_cast<char>(s.IdKasa);
    f += static_cast<char>(s.VerzDrz);
    // Cuts a longer address to three bytes and pads a shorter one with zero bytes, which keeps SEQ
    // at offset 6, CMD at 7 and LEN at 8.
    f += s.FavAddr.leftJustified(3, '\0', true);
    f += static_cast<char>(s.SeqNo & 0xFF);
    f += static_cast<char>(command);
    f += static_cast<char>(data.size());
    f += data;
    // The checks cover every byte from 0xAA through the last data byte, the same length - 3 bytes
    // that CheckFavFrame sums.
    const Checks c = checksOf(f.constData(), f.size());
    f += static_cast<char>(c.sum);
    f += static_cast<char>(c.x);
    f += kCr;
    return f;
}

bool CheckFavFrame(const Session& s, const QByteArray& buffer) {
    // Byte 8 is LEN. Example: LEN 4 makes a 16-byte frame, with SUM at 13, XOR at 14 and CR at 15.
    const qsizetype length = qsizetype(at(buffer, 8)) + 12;
    // A buffer shorter than the frame it declares fails here, before any read past its end.
    if (buffer.size() < length) return false;
    const Checks c = checksOf(buffer.constData(), length - 3);
    return at(buffer, 1) == s.IdKasa && at(buffer, 2) == s.VerzDrz &&
           buffer[length - 1] == kCr && at(buffer, length - 3) == c.sum &&
           at(buffer, length - 2) == c.x;
}

int AnalPoprPrijem(Session& s, const char* chunk, int count) {
    QByteArray& b = s.InputBuffer;
    // The buffer is sized to the full input size on first use or after it was emptied, so the
    // stored bytes have room.
    if (b.size() < 9) b.resize(kBufferSize, '\0');
    // Clearing the three header bytes and InputPos restarts the search for 0xAA.
    const auto headerError = [&] {
        b[0] = b[1] = b[2] = '\0';
        s.InputPos = 0;
        return kFavHeaderError;
    };
    for (int i = 0; i < count; ++i) {
        const char c = chunk[i];
        switch (s.InputPos) {
        case 0:
            // Bytes before a 0xAA are dropped without error.
            if (static_cast<unsigned char>(c) == kStart) {
                b[0] = c;
                s.InputPos = 1;
            }
            continue;
        case 1:
            // The receiver fixes the header to 0x01 0x11 here; CheckFavFrame then compares these
            // bytes with IdKasa and VerzDrz.
            if (c != 0x01) return headerError();
            b[1] = c;
            s.InputPos = 2;
            continue;
        case 2:
            if (c != 0x11) return headerError();
            b[2] = c;
            s.InputPos = 3;
            continue;
        default:
            if (s.InputPos < 0) s.InputPos = 0;  // not a state: start over
            // Bytes beyond the buffer's end are counted but not stored.
            if (s.InputPos < b.size()) b[s.InputPos] = c;
            ++s.InputPos;
            // A frame ends only when the count reaches LEN + 12 and that byte is CR. Returning at
            // that point leaves any later bytes of the chunk unread.
            if (s.InputPos == int(at(b, 8)) + 12 && c == kCr)
                return CheckFavFrame(s, b) ? kFavComplete : kFavCheckFailed;
        }
    }
    // InputPos is kept, so the next chunk continues the same frame.
    return kFavIncomplete;
}

void IspitajFunkciju2(App& app) {
    Session& s = app.s;
    if (s.DeviceType != 2) return;
    // Byte 0 holds 0xAA only once the receiver saw a start byte; without one, no answer began and
    // nothing is reported.
    if (at(s.InputBuffer, 0) != kStart) return;
    // Reset before routing, so only this answer's parser can set it.
    s.FrameOK = false;
    if (!CheckFavFrame(s, s.InputBuffer)) {
        app.ui.memo2(QStringLiteral("Neispravan format odziva!"));
        return;
    }
    if (!app.link) return;
    const auto it = app.link->favParsers.constFind(at(s.InputBuffer, 7));
    // A missing or empty parser entry leaves the answer unrouted, with no message.
    if (it != app.link->favParsers.cend() && *it) (*it)(app);
}

void Send_Fn2(App& app, const QByteArray& frame, int count) {
    Session& s = app.s;
    // As Send_Fn3: no outcome of an earlier exchange survives this one.
    s.CmdDone = false;
    s.FrameOK = false;
    s.fav.answeredNo = -1;
    // count is clamped to 0..frame size: a larger count sends the whole frame, and a negative one
    // sends nothing.
    const QByteArray request = frame.left(qBound(0, count, int(frame.size())));
    QStringList trace;
    runExchange(app, [&] {
        SerialPort& port = readyPort(app);
        // Byte 7 of the request is its CMD byte.
        s.LastCmd = at(request, 7);
        port.write(request);
        s.AnswerText.clear();

        if (s.CommLogOn) trace << traceStamp(app) + QStringLiteral("  saljem ");
        const QString sentDump = hexDump(request);
        if (s.CommLogOn) trace << sentDump;
        if (app.ui.ticked(kMemoLogBox)) app.ui.memo1(sentDump);
        app.ui.memo1(QStringLiteral("Saljem funkciju $AA_") +
                     QStringLiteral("%1").arg(at(request, 7), 2, 16, QLatin1Char('0')).toUpper());

        // Resetting the receiver before the first read drops whatever an earlier exchange left in
        // it.
        s.InputPos = 0;
        s.InputBuffer.fill('\0', kBufferSize);
        int reads = 0;
        int result;
        do {
            // The read ends as soon as the receiver would stop on what came in
            // (a whole answer, or one it gives up on): waiting out the time-out
            // after that only slows every exchange down. The receiver runs on
            // a copy so that the bytes go through the real one exactly once.
            const QByteArray chunk = port.read(kFavReadSize, s.RecTimeout, [&s](QByteArrayView taken) {
                Session probe = s;
                return AnalPoprPrijem(probe, taken.data(), int(taken.size())) != kFavIncomplete;
            });
            // Caps the chunk at kFavReadSize even if the port returned more.
            const int n = int(qMin<qsizetype>(chunk.size(), kFavReadSize));
            // An empty read counts as incomplete and still uses up one of the kFavMaxReads passes.
            result = n == 0 ? kFavIncomplete : AnalPoprPrijem(s, chunk.constData(), n);
            ++reads;
        } while (result == kFavIncomplete && reads < kFavMaxReads);

        if (s.CommLogOn) {
            trace << traceStamp(app) + QStringLiteral("  primam ;broj prolaza=") +
                         QString::number(reads) + QStringLiteral("; Greska=") +
                         QString::number(result);
        }
        // The dump length comes from the LEN byte in the buffer, so even a partial answer dumps
        // LEN + 12 bytes, never fewer than 12.
        const QString answerDump = hexDump(s.InputBuffer.constData(), at(s.InputBuffer, 8) + 12);
        if (s.CommLogOn) {
            trace << answerDump;
            appendTrace(s.CommLogFile, trace);
        }
        if (app.ui.ticked(kMemoLogBox)) app.ui.memo2(answerDump);

        port.close();
        IspitajFunkciju2(app);
    });
}

QByteArray FavAddrFromText(const QString& text) {
    QByteArray out(3, '\0');
    for (int i = 0; i < 3; ++i) {
        // Example: "1A2B3C" splits into "1A", "2B" and "3C"; a text shorter than six characters
        // yields a short pair, which fails the size test.
        const QString pair = text.mid(2 * i, 2);
        bool ok = pair.size() == 2;
        // The 0x80 bound keeps non-ASCII code units away from isxdigit.
        for (QChar c : pair) ok = ok && c.unicode() < 0x80 && std::isxdigit(c.unicode());
        if (!ok) throw Error(QStringLiteral("'$%1' is not a valid integer value").arg(pair));
        out[i] = static_cast<char>(pair.toInt(nullptr, 16));
    }
    return out;
}

QString StoreFavAddress(App& app, const QString& fieldText) {
    // Example: " 1A2B " becomes "001A2B", and "1A2B3C4D" keeps "1A2B3C".
    const QString stored = fieldText.trimmed().left(6).rightJustified(6, u'0');
    // Checked before it is stored: a stored value that is no address would
    // stop every later start of the program where it reads the address.
    try {
        FavAddrFromText(stored);
    } catch (const Error&) {
        app.ui.message(QStringLiteral("Adresa kase %1 nije ispravna: dozvoljeno je sest heksadecimalnih "
                                      "znakova (0-9, A-F).\r\nAdresa nije upisana.")
                           .arg(stored));
        return fieldText;
    }
    const QString key = keys::F_BROJ_KASE;
    QString readBack;
    try {
        app.settings.SettingWrite(key, stored);
        readBack = app.settings.SettingRead(key, QStringLiteral("000000"));
        // A read-back that differs is still taken as the address after the message.
        if (readBack != stored) app.ui.message(QStringLiteral("Upis parametra F_BROJ_KASE nije uspio!"));
        // An invalid read-back throws here, and the catch returns the field text.
        app.s.FavAddr = FavAddrFromText(readBack);
    } catch (const Error& e) {
        app.ui.message(e.text());
        return fieldText;
    }

    ProbeFavDevice(app, QStringLiteral("Nema komunikacije sa kasom,\r\nprovjerite IBFM kao i mo rada kase-Veza sa PC!"));
    return readBack;
}

void ProbeFavDevice(App& app, const QString& noAnswerText) {
    app.ui.memo2(QStringLiteral("Saljem test komandu 103!"));
    // Command 103 clears it too; a probe that cannot run must not find a
    // success left over from an earlier exchange.
    app.s.CmdDone = false;
    if (app.link && app.link->favCommand103) app.link->favCommand103(app);
    app.clock.pause(200);
    app.ui.memo2(app.s.CmdDone ? QStringLiteral("Komunikacija sa kasom uspostavljena") : noAnswerText);
}

}  // namespace kovra

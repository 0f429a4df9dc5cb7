/*
 * Builds VNT request frames, gathers and checks the answer, and routes it for the device type 3
 * transport. Send_Fn3 drives one exchange. It writes the request and feeds each read into
 * InputBuffer through AddInputBuffer until an ETX is stored. CheckVntFrame then locates the frame,
 * verifies it and moves it to offset 0. IspitajFunkciju3 takes that verdict and either records an
 * executed status through CheckVntStatus or calls the parser registered for the command byte. The
 * shared state is the Session: SeqNo must match the answer's SEQ, and InputPos and InputBuffer
 * must be reset before the first AddInputBuffer of an exchange.
 */
#include "link/vnt_link.h"

#include <QStringList>
#include <cstring>

#include "link/link.h"
#include "link/serial_port.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {
namespace {

constexpr int kBufferSize = Session::kInputBufferSize;

// An index outside the buffer reads as 0, so the fixed offsets below can be tried on a short or
// empty buffer without reaching past its end.
unsigned char at(const QByteArray& b, qsizetype i) {
    return i >= 0 && i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
}

}  // namespace

void NextSeqVnt(Session& s) {
    int next = s.SeqNo + 1;
    // The number stays in 0x20..0xFE: from 0xFE the sum is 0xFF and wraps to 0x20, and a value
    // below 0x20 (such as 0) also restarts at 0x20.
    if (next >= 0xFF || next < 0x20) next = 0x20;
    s.SeqNo = next;
}

QByteArray vntCheckChars(const char* bytes, qsizetype count) {
    unsigned sum = 0;
    for (qsizetype i = 0; i < count; ++i) sum += static_cast<unsigned char>(bytes[i]);
    sum &= 0xFFFF;
    QByteArray out(4, Qt::Uninitialized);
    // Four nibbles from the most significant: a sum of 0x1A3 gives '0', '1', ':' (0x30 + 10) and
    // '3'.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(0x30 + ((sum >> (12 - 4 * i)) & 15));
    return out;
}

QByteArray BuildVntFrame(int seq, int command, const QByteArray& data) {
    // 0xFF - 0x24 = 0xDB is the largest data size that keeps LEN = 0x24 + size within one byte.
    if (data.size() > 0xFF - 0x24)
        throw Error(QStringLiteral("VNT request of %1 data bytes does not fit a frame").arg(data.size()));
    QByteArray f;
    f.reserve(data.size() + 10);
    f += VntByte::Soh;
    f += static_cast<char>(0x24 + data.size());
    f += static_cast<char>(seq);
    f += static_cast<char>(command);
    f += data;
    f += VntByte::Postamble;
    // The check characters cover LEN through the postamble, that is, everything after SOH built so
    // far.
    f += vntCheckChars(f.constData() + 1, f.size() - 1);
    f += VntByte::Etx;
    return f;
}

int AddInputBuffer(Session& s, const char* chunk, int count) {
    if (count <= 0) return kIncomplete;
    for (int i = 0; i < count; ++i) {
        // Positions run from 1, so InputPos N writes index N - 1; once past the buffer the
        // position keeps counting, but nothing is stored or tested for ETX.
        if (s.InputPos < 1 || s.InputPos > s.InputBuffer.size()) {
            // Past the end: dropped, and so is a terminator among them.
            ++s.InputPos;
            continue;
        }
        s.InputBuffer[s.InputPos - 1] = chunk[i];
        ++s.InputPos;
        // Returning at once drops the rest of the chunk, so bytes after the first stored ETX never
        // reach the buffer.
        if (chunk[i] == VntByte::Etx) return 0;
    }
    return kIncomplete;
}

VntFrameCheck CheckVntFrame(Session& s) {
    QByteArray& b = s.InputBuffer;
    enum { None, Rejected, InFrame, Complete } state = None;
    qsizetype start = 0, end = 0;
    // Each SOH restarts the frame, so in SOH, noise, SOH, ..., ETX the frame begins at the second
    // SOH; an ETX before any SOH is ignored. A NAK counts only before any SOH and a later SOH
    // overrides it, so Rejected means a NAK with no SOH after it.
    for (qsizetype i = 0; i < b.size() && state != Complete; ++i) {
        const char c = b[i];
        if (c == VntByte::Nak && state == None) {
            state = Rejected;
        } else if (c == VntByte::Soh) {
            state = InFrame;
            start = i;
        } else if (c == VntByte::Etx && state == InFrame) {
            end = i;
            state = Complete;
        }
    }
    if (state == Rejected) return VntFrameCheck::Rejected;
    if (state != Complete) return VntFrameCheck::NoFrame;

    // The shortest frame the checks below can describe: SOH, LEN, SEQ, CMD,
    // separator, six status bytes, postamble, four check characters, ETX,
    // less the command byte that a separator may stand on.
    const qsizetype length = end - start;
    // Worked for an answer without data: SOH at 0, separator at 4, status at 5..10, postamble at
    // 11, check characters at 12..15, ETX at 16, so length is 16 and LEN must be 16 - 5 + 0x20 =
    // 0x2B. The length test comes first so that end - 12 never falls before start.
    const bool ok = length >= 12 && at(b, start + 1) == length - 5 + 0x20 &&
                    b[end - 5] == VntByte::Postamble && b[end - 12] == VntByte::Separator &&
                    at(b, start + 2) == s.SeqNo &&
                    vntCheckChars(b.constData() + start + 1, length - 5) == b.mid(end - 4, 4);
    if (!ok) return VntFrameCheck::Refused;
    // Copying SOH through ETX (length + 1 bytes) to offset 0 lets CheckVntStatus and the parsers
    // read at fixed offsets.
    if (start > 0) {
        // The bytes behind the moved frame keep what they held.
        std::memmove(b.data(), b.constData() + start, size_t(length + 1));
    }
    return VntFrameCheck::Accepted;
}

bool CheckVntStatus(App& app) {
    Session& s = app.s;
    const QByteArray& b = s.InputBuffer;
    // LEN - 0x2B is the number of data bytes: 0 puts the status at offset 5, 1 puts the data byte
    // at 4 and the status at 6; any other count returns false without setting StatusHex.
    const int k = int(at(b, 1)) - 0x2B;
    int first;  // offset of S0
    bool executed;
    if (k == 0) {
        first = 5;
        // With no data byte the answer counts as executed only when bit 0x20 is clear in both S0
        // and S4.
        executed = !(at(b, 5) & 0x20) && !(at(b, 9) & 0x20);
    } else if (k == 1) {
        first = 6;
        const unsigned char d = at(b, 4);
        // A one-byte answer that is neither 'P' nor 'F' records its status but writes no status
        // line.
        if (d != 'P' && d != 'F') {
            s.StatusHex = QString::fromLatin1(b.mid(6, 6).toHex().toUpper());
            return false;
        }
        executed = d == 'P';
    } else {
        return false;
    }
    s.StatusHex = QString::fromLatin1(b.mid(first, 6).toHex().toUpper());
    // The error number is S3 with its top bit masked off.
    const int errorNumber = at(b, first + 3) & 0x7F;
    app.ui.memo2(QStringLiteral("Funkcija ") + QString::number(at(b, 3)) + s.CmdLabel +
                 (executed ? QStringLiteral(" je izvrsena ") : QStringLiteral(" nije izvrsena ")) +
                 QStringLiteral(" ;  ErrNumberFD=") + QString::number(errorNumber) +
                 QStringLiteral(" ; MorlaStatus=$") + s.StatusHex + QStringLiteral("\r\n"));
    return executed;
}

void IspitajFunkciju3(App& app, VntFrameCheck check) {
    Session& s = app.s;
    if (s.DeviceType != 3) return;
    if (check != VntFrameCheck::Accepted) {
        // Raw bytes are never read as an answer: a damaged frame could
        // otherwise report a write as done or feed a parser garbage.
        s.CmdDone = false;
        if (check == VntFrameCheck::Refused) app.ui.memo2(QStringLiteral("Neispravan format odziva!"));
        return;
    }
    s.CmdDone = CheckVntStatus(app);
    // A short answer that reports executed ends here; a not-executed short answer and every longer
    // one go on to the parser keyed by the command byte, when a link and a parser for that byte
    // exist.
    if (s.CmdDone) return;
    if (!app.link) return;
    const auto it = app.link->vntParsers.constFind(at(s.InputBuffer, 3));
    if (it != app.link->vntParsers.cend() && *it) (*it)(app);
}

void Send_Fn3(App& app, const QByteArray& frame, int count) {
    Session& s = app.s;
    // Every exchange starts with no outcome: a port that fails or a device
    // that does not answer must not leave the previous exchange's success
    // standing for this one.
    s.CmdDone = false;
    s.FrameOK = false;
    // A count beyond the frame sends the whole frame; a negative one sends nothing.
    const QByteArray request = frame.left(qBound(0, count, int(frame.size())));
    QStringList trace;
    runExchange(app, [&] {
        SerialPort& port = readyPort(app);
        port.write(request);
        s.AnswerText.clear();

        const QString sentDump = hexDump(request);
        if (s.CommLogOn) trace << traceStamp(app) + QStringLiteral("  saljem ") << sentDump;
        if (app.ui.ticked(kMemoLogBox)) app.ui.memo1(sentDump);
        app.ui.memo1(QStringLiteral("Saljem funkciju DP_") + QString::number(at(request, 3)));

        // Both resets must come before the first read: AddInputBuffer writes from InputPos, and
        // the dump below ends at the first zero byte.
        s.InputPos = 1;
        s.InputBuffer.fill('\0', kBufferSize);
        int reads = 0;
        int result;
        do {
            // An answer ends with its terminator: once it is in, waiting out
            // the time-out would only slow every exchange down.
            const QByteArray chunk = port.read(kVntReadSize, s.RecTimeout, [](QByteArrayView taken) {
                return taken.contains(VntByte::Etx);
            });
            // The loop stops once AddInputBuffer stores an ETX, or after kVntMaxReads reads, so an
            // answer that never ends costs at most 41 reads.
            result = AddInputBuffer(s, chunk.constData(), int(qMin<qsizetype>(chunk.size(), kVntReadSize)));
            ++reads;
        } while (result == kIncomplete && reads < kVntMaxReads);

        const VntFrameCheck check = CheckVntFrame(s);

        // The dump stops at the first zero byte, which is where the zero fill starts unless the
        // answer holds a zero itself.
        const qsizetype zero = s.InputBuffer.indexOf('\0');
        const QString answerDump =
            hexDump(s.InputBuffer.constData(), zero < 0 ? s.InputBuffer.size() : zero);
        if (s.CommLogOn) {
            trace << traceStamp(app) + QStringLiteral("  primam ") << answerDump;
            appendTrace(s.CommLogFile, trace);
        }
        if (app.ui.ticked(kMemoLogBox)) app.ui.memo2(answerDump);
        if (check == VntFrameCheck::Rejected) app.ui.memo2(QStringLiteral("Nepoznata komanda!"));

        // The port closes before IspitajFunkciju3, so the status line and any parser run with the
        // port already closed.
        port.close();
        IspitajFunkciju3(app, check);
    });
}

}  // namespace kovra

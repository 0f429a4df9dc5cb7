/*
 * Cuts a VNT answer frame out of the session's input buffer into a fixed window and gives parsers
 * its command, announced length, data text and bytes. Parsers call startVntAnswer first, which
 * clears the session's result flags before the view is built. VntFields walks a data text field by
 * field, and the helpers turn device bytes into text, numbers, hex and report texts.
 */
#include "vnt/vnt_answer_common.h"

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {

namespace {
constexpr int kDataStart = 4;
constexpr quint8 kShortLength = 0x2B;
constexpr char kSeparator = 0x04;
}  // namespace

VntAnswer::VntAnswer(const Session& s, int window)
    : window_(s.InputBuffer.left(window)) {
    command_ = byteAt(3);
    // A length byte of 0x30 gives 5. A byte below 0x2B gives a negative count.
    n_ = int(byteAt(1)) - kShortLength;
    // The search starts at the data, so a 0x04 among the four header bytes is not taken as the
    // end.
    const qsizetype end = window_.indexOf(kSeparator, kDataStart);
    hasEnd_ = end >= 0;
    // With four bytes or fewer data_ stays empty. A length of -1 takes everything to the window
    // end.
    if (window_.size() > kDataStart)
        data_ = window_.mid(kDataStart, hasEnd_ ? end - kDataStart : -1);
}

quint8 VntAnswer::byteAt(int offset) const {
    if (offset < 0 || offset >= window_.size())
        return 0;
    return quint8(window_.at(offset));
}

QByteArray VntAnswer::dataBytes(int count) const {
    if (count <= 0 || window_.size() <= kDataStart)
        return {};
    return window_.mid(kDataStart, count);
}

VntAnswer startVntAnswer(App& app, int window, bool textResult) {
    app.s.CmdDone = false;
    if (textResult)
        app.s.AnswerText.clear();
    return VntAnswer(app.s, window);
}

std::optional<QByteArray> VntFields::next(char separator) {
    // pos_ moves only when a separator is found: over "a,b" next gives "a", then nullopt, and rest
    // gives "b".
    const qsizetype at = text_.indexOf(separator, pos_);
    if (at < 0)
        return std::nullopt;
    QByteArray field = text_.mid(pos_, at - pos_);
    pos_ = at + 1;
    return field;
}

QString vntNoDataText() {
    return QStringLiteral("Nema podataka-ponovi upit!");
}

QString vntBadMessageText(int command) {
    return QStringLiteral("Neispravna poruka za funkciju ") + QString::number(command);
}

QString vntString(const Session& s, const QByteArray& bytes) {
    return fromPcBytes(bytes, s.FontCharset);
}

int vntWholeNumber(const QByteArray& field) {
    return toInt(QString::fromLatin1(field));
}

double vntRealNumber(const QByteArray& field) {
    const QString text = QString::fromLatin1(field);
    const QString t = text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    // toDouble takes "nan" and "inf"; a device amount is never one of them.
    if (!ok || !qIsFinite(v))
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

QString vntHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

void vntMemo(App& app, const QString& text) {
    app.ui.memo2(text);
}

}  // namespace kovra

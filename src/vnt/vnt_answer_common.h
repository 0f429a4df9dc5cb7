#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace kovra {

struct App;
struct Session;

// What every VNT answer parser does first: look at the answer frame (moved to
// offset 0 of `InputBuffer` by the link) through the parser's fixed window.
// Nothing outside the window is ever read, whatever the length byte claims.
//
//   offset 0  SOH        offset 3  command
//   offset 1  length     offset 4  data ... 0x04, six status bytes, 0x05, BCC, ETX
//   offset 2  sequence
class VntAnswer {
public:
    // The windows the parsers use.
    static constexpr int kWindow = 100;          // most parsers
    static constexpr int kWindowFiscal = 201;    // commands 64 and 68
    static constexpr int kWindowArticle = 121;   // command 107
    static constexpr int kWindowOperator = 221;  // command 112
    static constexpr int kWindowCustomer = 111;  // command 152

    VntAnswer(const Session& s, int window);

    int command() const { return command_; }  // byte at offset 3
    // Data bytes the length byte announces: (byte at offset 1) - 0x2B.
    // Negative for a length byte below a short answer's.
    int n() const { return n_; }
    // A 0x04 after the data start inside the window. Without it the answer is
    // incomplete (or longer than the window).
    bool hasEnd() const { return hasEnd_; }
    // The data text: offset 4 up to, not including, the first 0x04; without
    // one, everything from offset 4 to the window end.
    const QByteArray& data() const { return data_; }
    // The byte at `offset`, 0 outside the window.
    quint8 byteAt(int offset) const;
    // Up to `count` bytes from offset 4, never past the window.
    QByteArray dataBytes(int count) const;

private:
    QByteArray window_;
    int command_ = 0;
    int n_ = 0;
    bool hasEnd_ = false;
    QByteArray data_;
};

// The first step of every parser: `CmdDone` cleared (and `AnswerText` for a
// parser with a text result), then the answer through `window`.
VntAnswer startVntAnswer(App& app, int window, bool textResult = false);

// A field list over a data text: fields cut at a separator. The last field
// of a list ends with the text (at the 0x04) unless a parser says it ends with
// its own separator.
class VntFields {
public:
    explicit VntFields(QByteArray text) : text_(std::move(text)) {}
    // The field up to the next `separator` (which is consumed); nullopt, and
    // nothing consumed, when there is no further separator.
    std::optional<QByteArray> next(char separator = ',');
    // Everything not yet taken: the last field of a list.
    QByteArray rest() const { return text_.mid(pos_); }
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    QByteArray text_;
    qsizetype pos_ = 0;
};

// The common report texts.
QString vntNoDataText();                 // "Nema podataka-ponovi upit!"
QString vntBadMessageText(int command);  // "Neispravna poruka za funkciju " + command

// Device bytes as text for the memo and the shared values: the PC code page
// that `FontCharset` selects, no national-letter table.
QString vntString(const Session& s, const QByteArray& bytes);

// Number fields the parsers convert without a check: a field that is not a
// number throws kovra::Error (the link reports it as a comm error).
int vntWholeNumber(const QByteArray& field);
double vntRealNumber(const QByteArray& field);

// Bytes as upper-case hex figures, two per byte, no blanks ("8080808CA080").
QString vntHex(const QByteArray& bytes);

// Adds one text to Memo2.
void vntMemo(App& app, const QString& text);

}  // namespace kovra

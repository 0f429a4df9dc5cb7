#pragma once
// The steps the code-list answer parsers share: the answer seen through a
// parser's window, field lists, number fields, device texts and the table
// writes. Private to the code-list answers.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace kovra {

struct App;
struct Session;
class Table;

namespace codelist {

// The answer frame at offset 0 of `InputBuffer`, seen through a parser's
// fixed window. Nothing outside the window is ever read, whatever the length
// byte claims.
class VntAnswer {
public:
    VntAnswer(const Session& s, int window);

    int command() const { return command_; }  // byte at offset 3
    // Data bytes the length byte announces: (byte at offset 1) - 0x2B;
    // negative for a length byte below a short answer's.
    int n() const { return n_; }
    // A 0x04 after the data start inside the window.
    bool hasEnd() const { return hasEnd_; }
    // Offset 4 up to, not including, the first 0x04; without one, everything
    // from offset 4 to the window end.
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

// Fields cut off a text one at a time, each at its own separator.
class VntFields {
public:
    explicit VntFields(QByteArray text) : text_(std::move(text)) {}
    // The field up to the next `separator` (consumed); nullopt, and nothing
    // consumed, when no separator follows.
    std::optional<QByteArray> next(char separator = ',');
    QByteArray rest() const { return text_.mid(pos_); }

private:
    QByteArray text_;
    qsizetype pos_ = 0;
};

QString vntNoDataText();                 // "Nema podataka-ponovi upit!"
QString vntBadMessageText(int command);  // "Neispravna poruka za funkciju " + command

// Device bytes as received, read through the PC code page of `FontCharset`.
QString vntString(const Session& s, const QByteArray& bytes);

// Number fields: blanks around, an optional sign, figures, for reals a "."
// and an exponent. Anything else throws kovra::Error with the text the link
// reports.
int vntWholeNumber(const QByteArray& field);
double vntRealNumber(const QByteArray& field);
// The same, with a fall-back for the parsers that read a bad number as 0.
double realOr(const QByteArray& field, double fallback);
int wholeOr(const QByteArray& field, int fallback);

// A run of decimal figures read as a number (weighted 1000, 100, 10, 1 for
// four); nullopt when the text is empty or holds anything but figures.
std::optional<int> figures(const QByteArray& text);

// True while the data module is there and its database-open flag is set.
bool databaseOpen(const App& app);

// The row of `table` with the key (register number, entry number): edited
// when it is there, appended otherwise, given both key columns, then the
// columns `fill` sets, then posted. A failed post cancels the row so the
// table is left as it was, and the error goes on. A table that is not open is
// opened first.
void storeRow(Table& table, int registerNumber, const QString& numberField, double number,
              const std::function<void(Table&)>& fill);

}  // namespace codelist
}  // namespace kovra

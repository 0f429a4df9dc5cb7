/*
 * Parses the filter expressions of a table view into a list of conditions and tests rows against
 * them. Lexer walks the text with one position, offering a word, a single symbol or a value.
 * Filter::parse reads a field name, '=' or Like, and a value, then expects "and" or the end,
 * checking each field against the TableDef. matches needs every condition to hold, and likeMatch
 * handles the Like patterns.
 */
#include "tables/filter.h"

#include "shell/errors.h"

namespace kovra {

namespace {

// Holds references to the text, so it must not outlive the string it reads; whole_ is only used in
// error texts.
class Lexer {
public:
    Lexer(const QString& text, const QString& whole) : s_(text), whole_(whole) {}

    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    }
    bool atEnd() {
        skipBlanks();
        return pos_ >= s_.size();
    }
    QString word() {
        skipBlanks();
        const qsizetype start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_')) ++pos_;
        return s_.mid(start, pos_ - start);
    }
    bool symbol(QChar c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // 'text' with '' standing for one quote, or a bare number.
    QString value(bool& quoted) {
        skipBlanks();
        quoted = pos_ < s_.size() && s_[pos_] == u'\'';
        if (!quoted) {
            const qsizetype start = pos_;
            // An unquoted value takes only digits, '.', '-' and '+', so a bare word such as abc
            // fails here as a missing value.
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.' || s_[pos_] == u'-' ||
                                        s_[pos_] == u'+'))
                ++pos_;
            if (pos_ == start) fail(QStringLiteral("a value is missing"));
            return s_.mid(start, pos_ - start);
        }
        QString out;
        ++pos_;
        while (true) {
            if (pos_ >= s_.size()) fail(QStringLiteral("a quote is not closed"));
            const QChar c = s_[pos_++];
            if (c != u'\'') {
                out += c;
            } else if (pos_ < s_.size() && s_[pos_] == u'\'') {
                out += c;
                ++pos_;
            } else {
                return out;
            }
        }
    }
    [[noreturn]] void fail(const QString& why) const {
        throw Error(QStringLiteral("Invalid filter \"%1\": %2").arg(whole_, why));
    }

private:
    const QString& s_;
    const QString& whole_;
    qsizetype pos_ = 0;
};

}  // namespace

Filter Filter::parse(const QString& text, const TableDef& def) {
    Filter f;
    Lexer lx(text, text);
    // An empty or blank expression gives a filter with no conditions, which matches every row.
    if (lx.atEnd()) return f;
    while (true) {
        const QString name = lx.word();
        if (name.isEmpty()) lx.fail(QStringLiteral("a field name is missing"));
        Condition c;
        c.field = def.fieldIndex(name);
        if (c.field < 0) lx.fail(QStringLiteral("field '%1' not found").arg(name));
        const FieldDef& fd = def.fields[c.field];
        c.numeric = fd.type != FieldType::String;
        if (lx.symbol(u'=')) {
            bool quoted = false;
            c.text = lx.value(quoted);
            // A quoted value is accepted for a number column too: F_ID_KASE='1' is read as the
            // number 1. On a text column an unquoted number stays text and is compared as written.
            if (c.numeric) {
                bool ok = false;
                c.number = c.text.trimmed().toDouble(&ok);
                if (!ok) lx.fail(QStringLiteral("'%1' is not a number").arg(c.text));
            }
        } else if (lx.word().compare(QStringLiteral("like"), Qt::CaseInsensitive) == 0) {
            if (c.numeric) lx.fail(QStringLiteral("Like needs a text field, not %1").arg(fd.name));
            bool quoted = false;
            c.text = lx.value(quoted);
            if (!quoted) lx.fail(QStringLiteral("Like needs a quoted pattern"));
            c.like = true;
        } else {
            lx.fail(QStringLiteral("'=' or Like expected after %1").arg(name));
        }
        f.conditions_.append(c);
        if (lx.atEnd()) break;
        // Anything other than the end after a condition must be the word and, in any case.
        if (lx.word().compare(QStringLiteral("and"), Qt::CaseInsensitive) != 0)
            lx.fail(QStringLiteral("'and' expected"));
    }
    return f;
}

bool Filter::matches(const Row& row) const {
    for (const Condition& c : conditions_) {
        const Cell& cell = row[size_t(c.field)];
        if (c.like) {
            if (!likeMatch(cell.str, c.text)) return false;
        } else if (c.numeric) {
            // Number columns compare by exact equality of the doubles.
            if (cell.num != c.number) return false;
        } else if (cell.str != c.text) {
            return false;
        }
    }
    return true;
}

bool likeMatch(const QString& text, const QString& pattern) {
    // Greedy matching with one back-track point, linear for the prefix
    // patterns the procedures use.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%') ++p;
    return p == pattern.size();
}

}  // namespace kovra

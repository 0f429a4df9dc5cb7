/*
 * Builds the six fixed-width layouts once and hands them out by table, then uses them to turn a
 * row into a line and a line back into column values. makeLayouts appends the layouts in the
 * enum's order, so textLayout can index its list by the enum's integer, and tableOf maps each enum
 * value to its table. textLine writes patterned numbers through FormatFloat, the tax rate through
 * rateText and text fitted to its width. parseTextLine walks the same columns at the same running
 * offsets and parses number columns with parseFileNumber. fileLines and fileBytes convert between
 * code page 1250 bytes and lines.
 */
#include "codelists/text_layouts.h"

#include <QRegularExpression>
#include <cmath>

#include "shell/codepage.h"
#include "shell/entry_checks.h"
#include "shell/errors.h"
#include "shell/format.h"
#include "shell/settings_keys.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra {
namespace {

// The width is the pattern's length, so "0000000000.00" takes 13 characters; the pattern sets both
// the format and the room the column takes on the line.
TextColumn number(const QString& column, const char* pattern) {
    const QString p = QString::fromLatin1(pattern);
    return TextColumn{column, int(p.size()), p, false};
}
// A text column has an empty pattern, and textLine and parseTextLine choose the text path by that
// emptiness.
TextColumn text(const QString& column, int width) { return TextColumn{column, width, QString(), false}; }

// The appends follow the enum from Customers to Groups, which textLayout relies on when it indexes
// by int(table); reordering them would hand out another table's layout. Customers, for example,
// makes a line of 5 + 4 * 31 + 20 = 149 characters.
QList<TextLayout> makeLayouts() {
    QList<TextLayout> out;
    out.append({TextTable::Customers,
                keys::F_KUPCI_txt,
                {number(f_kupci::F_SIFRA_KUPCA, "00000"), text(f_kupci::F_NAZIV_KUPCA, 31),
                 text(f_kupci::F_ADR_A_KUPCA, 31), text(f_kupci::F_ADR_B_KUPCA, 31),
                 text(f_kupci::F_ADR_C_KUPCA, 31), text(f_kupci::F_IBO_KUPCA, 20)}});
    out.append({TextTable::Header,
                keys::F_OBJEKAT_txt,
                {number(f_objekat::F_RBR, "00000"), text(f_objekat::F_NAZIV_OBJEKTA, 31),
                 text(f_objekat::F_TEL_BROJ, 31), text(f_objekat::F_NAZIV_FIRME, 31),
                 text(f_objekat::F_ADRESA_FIRME, 31), text(f_objekat::F_STAT_BROJ, 31)}});
    out.append({TextTable::Articles,
                keys::F_ROBA_txt,
                {number(f_roba::F_SIFRA_ROBE, "00000"), text(f_roba::F_NAZIV_ROBE, 32), text(f_roba::F_BAR_CODE, 14),
                 number(f_roba::F_SIFRA_GRUPA, "00"), number(f_roba::F_SIFRA_POR_STOPE, "0"),
                 number(f_roba::F_CIJENA_ROBE, "0000000000.00")}});
    out.append({TextTable::Operators,
                keys::F_OPERATERI_txt,
                {number(f_operateri::F_SIFRA_OPERATERA, "00"), text(f_operateri::F_NAZIV_OPERATERA, 16),
                 text(f_operateri::F_LOZINKA_OPERATERA, 20)}});
    // The rate keeps the "00.00" pattern and width 5 for writing, but textAsNumber sends it
    // through rateText on export and leaves it as text on import, because the column stores text.
    TextColumn rate = number(f_por_stope::F_STOPA_POREZA, "00.00");
    rate.textAsNumber = true;
    out.append({TextTable::TaxRates,
                keys::F_PORESKE_STOPE_txt,
                {number(f_por_stope::F_SIFRA_POR_STOPE, "0"), text(f_por_stope::F_NAZIV_POR_STOPE, 16), rate}});
    out.append({TextTable::Groups,
                keys::F_GRUPEROBA_txt,
                {number(f_grupe_roba::F_SIFRA_GRUPA, "00"), text(f_grupe_roba::F_NAZIV_GRUPA, 16)}});
    return out;
}

// A rate text as the file writes it: through the pattern when it is a
// number; otherwise as it stands. The device's unset rate "**.**" is such a
// text, and the import knows it by exactly these characters, so refusing the
// whole export over it would make every table read from a device with an
// unset rate unexportable.
QString rateText(const TextColumn& c, const QString& stored) {
    // Text that is no number, such as "**.**", makes parseFileNumber throw, and the catch writes
    // it fitted to the column's width instead.
    try {
        return FormatFloat(c.pattern, parseFileNumber(stored));
    } catch (const Error&) {
        return fitRight(stored, c.width);
    }
}

}  // namespace

// The sum of the column widths: Articles gives 5 + 32 + 14 + 2 + 1 + 13 = 67.
int TextLayout::lineWidth() const {
    int w = 0;
    for (const TextColumn& c : columns) w += c.width;
    return w;
}

const TextLayout& textLayout(TextTable table) {
    // Built on the first call and kept for all later calls; the list position equals the enum
    // value.
    static const QList<TextLayout> layouts = makeLayouts();
    return layouts[int(table)];
}

Table& tableOf(Tables& db, TextTable table) {
    switch (table) {
    case TextTable::Customers: return db.f_kupci;
    case TextTable::Header: return db.f_objekat;
    case TextTable::Articles: return db.f_roba;
    case TextTable::Operators: return db.f_operateri;
    case TextTable::TaxRates: return db.f_por_stope;
    // Groups, and any value outside the six cases, reaches the return after the switch.
    case TextTable::Groups: break;
    }
    return db.f_grupe_roba;
}

QList<TextTable> textTablesInOrder() {
    return {TextTable::Customers, TextTable::Header,   TextTable::Articles,
            TextTable::Operators, TextTable::TaxRates, TextTable::Groups};
}

QString textLine(const TextLayout& layout, const Table& table, int position) {
    const Row& row = table.rowAt(position);
    QString line;
    for (const TextColumn& c : layout.columns) {
        // Each column is found by name among the table's fields; text and rate columns use the
        // cell's str, patterned numbers its num.
        const Cell& cell = row[size_t(table.fieldIndex(c.column))];
        if (c.textAsNumber)
            line += rateText(c, cell.str);
        else if (!c.pattern.isEmpty())
            line += FormatFloat(c.pattern, cell.num);
        else
            line += fitRight(cell.str, c.width);
    }
    return line;
}

double parseFileNumber(const QString& text) {
    // After trimming, "12", "-3.", ".5" and "1e3" match; "1.2.3", "1,5", an empty text and text
    // with inner blanks do not.
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString t = trimControls(text);
    bool ok = false;
    const double v = form.match(t).hasMatch() ? t.toDouble(&ok) : 0.0;
    // A value that overflows to infinity, such as "1e999", throws as well.
    if (!ok || !std::isfinite(v)) throw Error(notFloatText(t));
    return v;
}

QList<QPair<QString, QVariant>> parseTextLine(const TextLayout& layout, const QString& line) {
    QList<QPair<QString, QVariant>> out;
    // The offset grows by each column's width even past the end of a short line, so every column
    // stays at its layout position.
    int at = 0;
    for (const TextColumn& c : layout.columns) {
        // mid() past the end gives an empty text: a short line never reads
        // outside itself.
        const QString field = trimControls(line.mid(at, c.width));
        at += c.width;
        // Rate columns carry a pattern but pass as text; only plain patterned columns are parsed
        // and can throw.
        if (!c.pattern.isEmpty() && !c.textAsNumber)
            out.append({c.column, parseFileNumber(field)});
        else
            out.append({c.column, field});
    }
    return out;
}

QStringList fileLines(const QByteArray& bytes) {
    // Decoded first so that CR and LF are tested as characters.
    const QString text = decodeCodePage(bytes, CodePage::Cp1250);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            lines << line;
            line.clear();
            // CR LF counts as one end, and a lone CR or LF also ends a line: "a\r\r\nb" gives "a",
            // "" and "b".
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line += ch;
        }
    }
    // An empty remainder is not added, so "a\r\n" gives one line, while "a\r\n\r\n" gives "a" and
    // "".
    if (!line.isEmpty()) lines << line;
    return lines;
}

QByteArray fileBytes(const QStringList& lines) {
    QByteArray out;
    // Every line, the last included, gets CR LF, and fileLines reads that back without adding an
    // empty line.
    for (const QString& l : lines) out += encodeCodePage(l, CodePage::Cp1250) + "\r\n";
    return out;
}

}  // namespace kovra

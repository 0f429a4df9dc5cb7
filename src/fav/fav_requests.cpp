/*
 * Builds and sends the FAV request frames. Each favCommandN sets the session's command label where
 * it has one, packs its data bytes and hands them to send. Write requests first check that every
 * value fits its device field. On failure they put a line in memo2 and leave CmdDone false, so an
 * earlier answer is not taken for this request. A write that passes its checks then appends the
 * IBSA suffix, and a suffix that cannot be read stops the request there. Numbers the user counts
 * from 1 travel counted from 0.
 */
#include "fav/fav_requests.h"

#include <array>

#include "fav/fav_fields.h"
#include "link/fav_link.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// NextSeqFav runs on the session before BuildFavFrame reads it, so the frame is built from the
// session as that call leaves it.
void send(App& app, int command, const QByteArray& data) {
    NextSeqFav(app.s);
    const QByteArray frame = BuildFavFrame(app.s, command, data);
    Send_Fn2(app, frame, int(frame.size()));
}

// Two bytes, low first: 300 gives 2C 01.
QByteArray le16Field(int value) {
    QByteArray d;
    putLe16(d, quint32(value));
    return d;
}

// Only the low eight bits survive, so 256 becomes 0x00; this is why writes check fitsByte first.
QByteArray byteField(int value) { return QByteArray(1, char(value)); }

// A number the device counts from 0 in a 16-bit field: beyond it the value
// would wrap onto another entry, which a write must never reach.
bool fitsSixteenBits(int numberFromOne) { return numberFromOne >= 1 && numberFromOne <= 0x10000; }

bool fitsByte(int value) { return value >= 0 && value <= 0xFF; }

// A refused write: nothing is sent, and no earlier outcome stands for it.
void refuse(App& app, const QString& line) {
    // Both flags are cleared, so neither the frame check nor the done mark of an earlier exchange
    // can be read as this request's result.
    app.s.CmdDone = false;
    app.s.FrameOK = false;
    app.ui.memo2(line);
}

}  // namespace

void favCommand31(App& app) {
    app.s.CmdLabel = QStringLiteral(" ZATVOREN FISKAL PRINTER MOD ");
    send(app, 31, {});
}

void favCommand40(App& app) {
    app.s.CmdLabel = QStringLiteral(" POMJERANJE PAPIRA ");
    send(app, 40, {});
}

void favCommand41(App& app) {
    // Opening the drawer also carries the IBSA number. Without it nothing is sent and the command
    // label is left as it was.
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    app.s.CmdLabel = QStringLiteral(" OTVARANJE LADICE ");
    send(app, 41, *ibsa);
}

// Commands 68, 98 and 99 send the record or block value as given, with no conversion from 1.
void favCommand68(App& app, int record) { send(app, 68, le16Field(record)); }
void favCommand98(App& app, int block) { send(app, 98, le16Field(block)); }
void favCommand99(App& app, int block) { send(app, 99, le16Field(block)); }

void favCommand101(App& app, int line) {
    app.s.CmdLabel = QStringLiteral(" CITANJE REKLAMNIH PORUKA ");
    send(app, 101, byteField(line));
}

void favCommand102(App& app, int line) {
    Session& s = app.s;
    s.CmdLabel = QStringLiteral(" UPIS REKLAMNIH PORUKA ");
    // The line number travels in one byte: line 256 would overwrite line 0.
    if (!fitsByte(line)) {
        refuse(app, QStringLiteral("Funkcija 102 -") + s.CmdLabel + QStringLiteral(" broj ") + QString::number(line) +
                        QStringLiteral(" nije uradjena ") + kCrLf);
        return;
    }
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    // The line number is stored in the session only once the checks and the IBSA read have passed.
    s.textLine.number = line;
    send(app, 102, byteField(line) + favTextField(s.textLine.text, 18, s.FontCharset) + *ibsa);
}

void favCommand103(App& app) {
    app.s.CmdLabel = QStringLiteral(" CITANJE SISTEMSKIH PARAMETARA ");
    // Cleared before sending, so a CmdDone left true by an earlier exchange cannot stand for this
    // request's answer.
    app.s.CmdDone = false;
    send(app, 103, {});
}

void favCommand107(App& app, int index) {
    app.s.CmdLabel = QStringLiteral(" CITANJE PORESKE STOPE ");
    send(app, 107, byteField(index));
}

void favCommand108(App& app) {
    Session& s = app.s;
    s.CmdLabel = QStringLiteral(" UPIS PORESKE STOPE ");
    // The four rates go as one change: a rate the field cannot hold stops
    // them all, so the device never keeps half of a change.
    std::array<quint16, 4> values{};
    bool refused = false;
    for (int i = 0; i < 4; ++i) {
        const double rate = s.taxRates[size_t(i)];
        if (rate == kTaxRateUnset) {
            values[size_t(i)] = 0xFFFF;
            continue;
        }
        const auto cents = favCents(rate);
        // The field holds 16 bits of hundredths, so the largest rate is 655.35; 17 gives 1700.
        if (!cents || *cents > 0xFFFF) {
            app.ui.memo2(QStringLiteral("Funkcija 108 - ") + s.CmdLabel + QStringLiteral(" broj ") +
                         QString::number(i) + QStringLiteral(" nije uradjen "));
            refused = true;
            // The loop goes on after a bad rate so that every rate that does not fit gets its own
            // line.
            continue;
        }
        // 99.99 is the device's own mark of an unset rate.
        values[size_t(i)] = *cents == 9999 ? 0xFFFF : quint16(*cents);
    }
    if (refused) {
        s.CmdDone = false;
        return;
    }
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    // Each rate is its own frame: the index byte, two zero bytes, the 16-bit rate, then the IBSA
    // bytes. rateWritten holds the index of the latest frame sent, and app.clock.pause(100) runs
    // between frames.
    for (int i = 0; i < 4; ++i) {
        s.fav.rateWritten = i;
        QByteArray d = byteField(i);
        d += '\0';
        d += '\0';
        putLe16(d, values[size_t(i)]);
        send(app, 108, d + *ibsa);
        app.clock.pause(100);
    }
}

void favCommand111(App& app, int index) {
    app.s.CmdLabel = QStringLiteral(" CITANJE PODGRUPE/ODJELJENJA ");
    send(app, 111, byteField(index));
}

void favCommand112(App& app, const QString& name, int index, int group, double price, int taxIndex) {
    Session& s = app.s;
    s.CmdLabel = QStringLiteral(" UPIS POGRUPE/ODJELJENJA ");
    const auto cents = favCents(price);
    // Group and tax index share one byte, four bits each.
    if (!fitsByte(index) || group < 0 || group > 15 || taxIndex < 0 || taxIndex > 15 || !cents) {
        s.CmdDone = false;
        app.ui.memo2(QStringLiteral("Funkcija 112 -") + s.CmdLabel + QStringLiteral("broj ") +
                     QString::number(index) + QStringLiteral(" nije uradjena ") + kCrLf);
        return;
    }
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    s.fav.departmentWritten = index;
    QByteArray d = byteField(index);
    // A name that is empty after trimControls becomes eighteen 0xFF bytes, the unused mark. Any
    // other name is padded as it stands, so its leading blanks are kept.
    d += trimControls(name).isEmpty() ? QByteArray(18, '\xFF') : favPaddedField(name, 18, s.FontCharset);
    d += '\0';
    // Group 2 with tax index 3 gives the byte 0x23.
    d += char(group * 16 + taxIndex);
    putLe32(d, *cents);
    send(app, 112, d + *ibsa);
}

void favCommand113(App& app, int index) {
    app.s.CmdLabel = QStringLiteral(" CITANJE GRUPE ");
    send(app, 113, byteField(index));
}

void favCommand115(App& app, int article) {
    // Article numbers 1..11999 are accepted and sent counted from 0.
    if (article - 1 < 0 || article >= 12000) {
        app.ui.message(QStringLiteral("Nekorektna šifra artikla!"));
        return;
    }
    app.s.CmdDone = false;
    send(app, 115, le16Field(article - 1));
}

void favCommand116(App& app) {
    Session& s = app.s;
    const CurrentArticle& a = s.article;
    s.CmdDone = false;
    s.FrameOK = false;
    // Only blanks and control characters are trimmed: a name of no-break
    // spaces is a name, not the deletion of the article.
    const QString name = trimControls(a.name);
    // For a deletion only the article number is checked. Tax, group and price are not checked, and
    // the price is written as 0 through value_or.
    const bool deletion = name.isEmpty();
    s.CmdLabel = deletion ? QStringLiteral(" BRISANJE ARTIKLA ") : QStringLiteral(" UPIS ARTIKLA ");
    const auto cents = favCents(a.price);
    const bool fits = fitsSixteenBits(a.number) &&
                      (deletion || (fitsByte(a.taxIndex) && fitsByte(a.group - 1) && cents));
    if (!fits) {
        app.ui.memo2(QStringLiteral("    Funkcija 116") + s.CmdLabel + QString::number(a.number) +
                     QStringLiteral(" nije izvrsena ") + kCrLf);
        return;
    }
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    // Layout: two bytes of number, 36 bytes of name (or 0xFF), a zero byte, seven bar-code bytes,
    // tax index, group counted from 0, four bytes of price, then four zero bytes.
    QByteArray d = le16Field(a.number - 1);
    d += deletion ? QByteArray(36, '\xFF') : favPaddedField(name, 36, s.FontCharset);
    d += '\0';
    d += favBarCode(a.barCode);
    d += char(a.taxIndex);
    d += char(a.group - 1);
    putLe32(d, cents.value_or(0));
    putLe32(d, 0);
    send(app, 116, d + *ibsa);
}

void favCommand117(App& app, int number) {
    if (number < 1 || number > 25) {
        app.ui.message(QStringLiteral("FK 117 - Nekorektan parametar -Sifra operatera moze biti od 1 do 25"));
        return;
    }
    app.s.CmdLabel = QStringLiteral(" CITANJE OPERATERA ");
    send(app, 117, byteField(number - 1));
}

void favCommand118(App& app) {
    Session& s = app.s;
    const CurrentOperator& op = s.op;
    if (op.number < 1 || op.number > 25) {
        app.ui.message(QStringLiteral("Komanda 118 - nekorektan parametar,sifra operatera moze biti od 1 do 25"));
        return;
    }
    s.CmdLabel = QStringLiteral(" UPIS OPERATERA ");
    // The password field holds 32 bits: a larger one would be cut to another.
    if (op.password < 0 || op.password > 0xFFFFFFFFLL) {
        refuse(app, QStringLiteral("Funkcija 118 -") + s.CmdLabel + QStringLiteral(" broj ") +
                        QString::number(op.number) + QStringLiteral(" nije uradjena ") + kCrLf);
        return;
    }
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    s.fav.operatorWritten = op.number;
    QByteArray d = byteField(op.number - 1);
    // An operator name that trims to empty goes out as eighteen 0xFF bytes, through favTextField.
    d += favTextField(op.name, 18, s.FontCharset);
    d += '\0';
    putLe32(d, quint32(op.password));
    send(app, 118, d + *ibsa);
}

void favCommand119(App& app, int line) { send(app, 119, byteField(line)); }

void favCommand120(App& app, int line, const QByteArray& row) {
    // One byte of line number: line 256 would overwrite line 0.
    if (!fitsByte(line)) {
        refuse(app, QStringLiteral("Funkcija 120 - broj ") + QString::number(line) + QStringLiteral(" nije uradjena ") +
                        kCrLf);
        return;
    }
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    QByteArray d = byteField(line);
    // The row is cut or padded with zero bytes to exactly 27, and the bits of every byte are
    // reversed before sending.
    for (int i = 0; i < 27; ++i) d += char(reverseBits(i < row.size() ? quint8(row[i]) : 0));
    send(app, 120, d + *ibsa);
}

void favCommand121(App& app) {
    app.s.CmdLabel = QStringLiteral(" KRAJ DIJALOGA ");
    send(app, 121, {});
}

void favCommand123(App& app, int report, int page) {
    // The report number is counted from 1 and sent from 0; the page goes as one byte as given.
    send(app, 123, le16Field(report - 1) + byteField(page));
}

void favCommand124(App& app, int customerIndex, int reportIndex) {
    // Both indices are sent as given, each as a little-endian 16-bit field.
    send(app, 124, le16Field(customerIndex) + le16Field(reportIndex));
}

void favCommand125(App& app, int number, const QString& ibk) {
    Session& s = app.s;
    s.CmdLabel = QStringLiteral(" CITANJE KUPCA ");
    QByteArray d = le16Field(number - 1);
    const QString searched = ibk.trimmed();
    // The device takes 13 IBK figures at most; more would only be refused.
    if (searched != QStringLiteral("9999999999999")) d += favRawBytes(s, searched.left(13));
    send(app, 125, d);
}

void favCommand126(App& app, const CurrentCustomer& customer) {
    Session& s = app.s;
    const QString ibk = customer.ibk.trimmed();
    // This check runs before the label is set, so a wrong IBK leaves CmdLabel and CmdDone
    // untouched.
    if (ibk.size() != 13) {
        app.ui.memo2(QStringLiteral("Neispravan IBK broj kupca!"));
        return;
    }
    s.CmdLabel = QStringLiteral(" UPIS KUPCA ");
    if (!fitsSixteenBits(customer.number)) {
        s.CmdDone = false;
        app.ui.memo2(QStringLiteral("Funkcija 126 -") + s.CmdLabel + QStringLiteral(" broj ") +
                     QString::number(customer.number) + QStringLiteral(" nije uradjena ") + kCrLf);
        return;
    }
    const auto ibsa = favIbsaSuffix(app);
    if (!ibsa) return;
    s.fav.customerWritten = customer.number;
    QByteArray d = le16Field(customer.number - 1);
    // An all-zero IBK writes the IBK, name and four address fields (13 + 72 = 85 bytes) as 0xFF,
    // marking the entry unused.
    if (ibk == QStringLiteral("0000000000000")) {
        d += QByteArray(13 + 4 * 18, '\xFF');
    } else {
        d += favRawBytes(s, ibk);
        d += favTextField(customer.name, 18, s.FontCharset);
        // Each address line adds 18 bytes; the number of lines comes from customer.address itself.
        for (const QString& line : customer.address) d += favTextField(line, 18, s.FontCharset);
    }
    send(app, 126, d + *ibsa);
}

// The record number is sent as given, with no conversion from 1.
void favCommand127(App& app, int record) { send(app, 127, le16Field(record)); }

}  // namespace kovra

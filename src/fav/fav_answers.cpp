// The FAV answers that carry no code-list entry: acknowledgements, write
// confirmations, memory blocks, text lines, system parameters, tax rates and
// fiscal-memory records; and the routing table that names every parser.
#include "fav/fav_answers.h"

#include "fav/fav_answer_support.h"
#include "fav/fav_requests.h"
#include "link/link.h"
#include "shell/app.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra {

// Maps each command number to its parser. The record reads 51, 53 to 56, 58 and 61 to 74 all share
// favAnswerRecord, and the link also receives the 103 request itself.
void installFavParsers(Link& link) {
    QHash<int, AnswerParser>& p = link.favParsers;
    p.insert(28, favAnswer28);
    p.insert(31, favAnswer31);
    for (int cmd : {51, 53, 54, 55, 56, 58}) p.insert(cmd, favAnswerRecord);
    for (int cmd = 61; cmd <= 74; ++cmd) p.insert(cmd, favAnswerRecord);
    p.insert(98, favAnswer98);
    p.insert(99, favAnswer99);
    p.insert(101, favAnswer101);
    p.insert(102, favAnswer102);
    p.insert(103, favAnswer103);
    p.insert(107, favAnswer107);
    p.insert(108, favAnswer108);
    p.insert(111, favAnswer111);
    p.insert(112, favAnswer112);
    p.insert(113, favAnswer113);
    p.insert(114, favAnswer114);
    p.insert(115, favAnswer115);
    p.insert(116, favAnswer116);
    p.insert(117, favAnswer117);
    p.insert(118, favAnswer118);
    p.insert(119, favAnswer119);
    p.insert(121, favAnswer121);
    p.insert(123, favAnswer123);
    p.insert(124, favAnswer124);
    p.insert(125, favAnswer125);
    p.insert(126, favAnswer126);
    p.insert(127, favAnswer127);
    link.favCommand103 = favCommand103;
}

void favAnswer28(App& app) {
    app.ui.memo2(QStringLiteral("Racun placen!"));
    app.s.CmdDone = true;
}

void favAnswer31(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    // Cleared first, so every early return leaves the command unconfirmed.
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 1)) return;
    // A first byte of 0xFF is the device's error report, with the error number in the second byte;
    // any other first byte confirms the command.
    if (a.d(0) == 0xFF) {
        if (!favAnswerCovers(app, a, 2)) return;
        app.ui.memo2(QStringLiteral("Prijavljena greska broj=") + QString::number(a.d(1)));
        return;
    }
    // The command number is padded to three figures: LastCmd 31 shows as "Komanda 031".
    app.ui.memo2(QStringLiteral("Komanda ") + favFormat("000", s.LastCmd) + s.CmdLabel +
                 QStringLiteral("-izvrsena!"));
    s.CmdDone = true;
}

void favAnswerRecord(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 2)) return;
    // The count keeps its two figures for every length, so the records cut
    // from the run keep their layout.
    const QString run = hexFigures(QByteArray(1, char(a.length() + 1)) + char(a.command()) +
                                   a.data(0, a.length()));
    // The run is the length plus one, the command byte and the data, as hex figures; 10 data
    // bytes, for example, make the run start with "0B".
    s.AnswerText = run;
    // The record number is the first two data bytes, low byte first; answeredNo lets
    // favAnswerNames match the answer to the record that was asked for.
    const int record = int(a.le16(0));
    s.fav.answeredNo = record;
    app.ui.memo2(QStringLiteral("Broj rekorda=") + favFormat("00000", record) + QStringLiteral("   ") +
                 spacedFigures(run) + kFavCrLf);
    s.CmdDone = true;
}

namespace {

// 98 and 99: 64 bytes of memory at `blockAt` after the address.
void memoryBlock(App& app, int validLength, int address, int blockAt) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    s.AnswerText.clear();
    // The length must match exactly: 98 carries a two-byte address and 64 bytes (66), and 99 a
    // one-byte address and 64 bytes (65). Any other length leaves CmdDone false and AnswerText
    // empty, with no message.
    if (a.length() != validLength) return;
    s.fav.answeredNo = address;
    const QString figures = hexFigures(a.data(blockAt, 64));
    s.AnswerText = figures;
    app.ui.memo2(QStringLiteral("Adresa ") + QString::number(address) + QStringLiteral("  ") +
                 spacedFigures(figures) + kFavCrLf);
    s.CmdDone = true;
}

}  // namespace

void favAnswer98(App& app) {
    const FavAnswer a(app.s);
    // The address is bytes 0 and 1, low byte first, and the block starts at byte 2.
    memoryBlock(app, 66, int(a.le16(0)), 2);
}

void favAnswer99(App& app) {
    const FavAnswer a(app.s);
    memoryBlock(app, 65, a.d(0), 1);
}

void favAnswer101(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    // 19 bytes: the line number, then 18 bytes of text.
    if (!favAnswerCovers(app, a, 19)) return;
    const int line = a.d(0);
    const QByteArray text = a.data(1, 18);
    // The raw bytes are kept as Latin-1, so favTextLineFromAnswer gets the same bytes back through
    // toLatin1 before favText reads them.
    s.AnswerText = QString::fromLatin1(text);
    s.CmdDone = true;
    app.ui.memo2(QStringLiteral("Komanda 101 ") + s.CmdLabel +
                 QStringLiteral(" izvrsena-Procitan red zaglavlja broj") + QStringLiteral("  ") +
                 QString::number(line) + QStringLiteral(" Text=") + favText(s, text) + kFavCrLf);
}

QString favTextLineFromAnswer(const Session& s) { return favText(s, s.AnswerText.toLatin1()); }

// True only for a successful answer that names the asked number and belongs to the last command
// sent, so a leftover answer with another number or command does not count.
bool favAnswerNames(const Session& s, qint64 number) {
    return s.CmdDone && s.fav.answeredNo == number && FavAnswer(s).command() == s.LastCmd;
}

void favAnswer102(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 1)) return;
    // An echo of another line is no confirmation of this one.
    if (a.d(0) != s.textLine.number) return;
    app.ui.memo2(QStringLiteral("Komanda 102 ") + s.CmdLabel +
                 QStringLiteral(" izvrsena -Unesen red zaglavlja broj =") + QString::number(a.d(0)));
    s.CmdDone = true;
}

void favAnswer103(App& app) {
    Session& s = app.s;
    FavValues& v = s.fav;
    const FavAnswer a(s);
    // 24 bytes: P1 and P2 as four-byte little-endian values, the logo line count, two mode flags
    // and 13 bytes of IBO.
    if (!favAnswerCovers(app, a, 24)) return;
    v.P1 = a.le32(0);
    v.P2 = a.le32(4);
    v.logoLines = a.d(8);
    QString mode;
    // Both flags give O, byte 9 alone gives V (wholesale) and byte 10 alone gives M (retail); with
    // neither set, tradeMode keeps its earlier value and the mode text stays empty.
    if (a.d(9) && a.d(10)) {
        v.tradeMode = QStringLiteral("O");
        mode = QStringLiteral("Mod rada MALOPRODAJA/VELEPRODAJA ");
    } else if (a.d(9)) {
        v.tradeMode = QStringLiteral("V");
        mode = QStringLiteral("Mod rada VELEPRODAJA ");
    } else if (a.d(10)) {
        v.tradeMode = QStringLiteral("M");
        mode = QStringLiteral("Mod rada MALOPRODAJA ");
    }
    v.IBO = favRawText(s, a.data(11, 13));
    // IPO is IBO without its first character.
    v.IPO = v.IBO.mid(1);
    app.ui.memo2(QStringLiteral("  Komanda ") + QString::number(a.command()) + s.CmdLabel +
                 QStringLiteral(" izvrsena!") + kFavCrLf + QStringLiteral("Broj redova loga=") +
                 QString::number(v.logoLines) + kFavCrLf + QStringLiteral("IBO broj =") + v.IBO + kFavCrLf +
                 QStringLiteral("IPO broj = ") + v.IPO + kFavCrLf + mode + kFavCrLf);
    s.CmdDone = true;
}

void favAnswer107(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    if (!favAnswerCovers(app, a, 5)) return;
    const int index = a.d(0);
    // The device has four rates; any other index is no rate of ours.
    if (index > 3) return favBadAnswer(app);
    // The rate is in hundredths, low byte in d(3) and high byte in d(4): 0xA4 and 0x06 make 1700,
    // which shows as "17.00". 0xFFFF is the unset rate and becomes "**.**", the text that the
    // code-list files recognise.
    const quint32 value = quint32(a.d(4)) << 8 | a.d(3);
    const QString letter = favTaxLetter(index);
    // The text the rate column holds (five characters).
    const QString rate =
        (value == 0xFFFF ? QStringLiteral("**.**") : favFormat("00.00", value / 100.0)).left(5);
    // With the tables closed, the rate still goes to taxRateTexts and the answer still counts as
    // done.
    if (favTablesOpen(app)) {
        Tables& db = *app.db;
        // The letter and the rate text go into the row keyed by the rate index.
        storeRow(db.f_por_stope, db.FID_POR_STOPA, f_por_stope::F_SIFRA_POR_STOPE, index, [&](Table& t) {
            t.setString(f_por_stope::F_NAZIV_POR_STOPE, letter);
            t.setString(f_por_stope::F_STOPA_POREZA, rate);
        });
        db.f_por_stope.mergeChangeLog();
    }
    s.taxRateTexts[size_t(index)] = rate;
    s.CmdDone = true;
    app.ui.memo2(QStringLiteral("      Funkcija 107 -") + s.CmdLabel + QStringLiteral(" broj ") +
                 QString::number(index) + QStringLiteral(" uradjena korektno ") + kFavCrLf +
                 QStringLiteral("Naziv poreske stope = ") + letter);
    app.ui.memo2(QStringLiteral("Poreska stopa       = ") + rate + QStringLiteral(" %"));
    app.ui.memo2(QStringLiteral(" "));
}

void favAnswer108(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 1)) return;
    const int echo = a.d(0);
    const QString n = QString::number(echo);
    // The echoed number must equal the rate just written; a mismatch leaves CmdDone false.
    if (echo == s.fav.rateWritten) {
        app.ui.memo2(QStringLiteral("Funkcija 108 -") + s.CmdLabel + QStringLiteral(" broj ") + n +
                     QStringLiteral(" uradjen korektno "));
        s.CmdDone = true;
    } else {
        app.ui.memo2(QStringLiteral("Funkcija 108 - ") + s.CmdLabel + QStringLiteral(" broj ") + n +
                     QStringLiteral(" nije uradjen "));
    }
}

void favAnswer112(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 1)) return;
    const int echo = a.d(0);
    const QString n = QString::number(echo);
    if (echo == s.fav.departmentWritten) {
        app.ui.memo2(QStringLiteral("Funkcija 112 -") + s.CmdLabel + QStringLiteral(" broj ") + n +
                     QStringLiteral(" uradjen korektno ") + kFavCrLf);
        s.CmdDone = true;
    } else {
        app.ui.memo2(QStringLiteral("Funkcija 112 -") + s.CmdLabel + QStringLiteral("broj ") + n +
                     QStringLiteral(" nije uradjena ") + kFavCrLf);
    }
}

void favAnswer114(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 1)) return;
    const int echo = a.d(0);
    const QString n = QString::number(echo);
    const bool match = echo == s.fav.departmentWritten;
    app.ui.memo2(QStringLiteral("Funkcija 114 -") + s.CmdLabel + QStringLiteral(" broj ") + n +
                 (match ? QStringLiteral(" uradjena korektno ") : QStringLiteral(" nije uradjena ")));
    s.CmdDone = match;
}

void favAnswer116(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    // The device counts from 0 and the session from 1, so an echo of 41 confirms article 42;
    // exactly two bytes are required. The same result also sets FrameOK.
    const bool ok = a.length() == 2 && int(a.le16(0)) + 1 == s.article.number;
    s.FrameOK = ok;
    s.CmdDone = false;
    // Only an acknowledged write lets its read-back confirm it.
    if (!s.fav.articleReadMode) s.fav.recordedArticleAcknowledged = ok && s.article.number == s.fav.recordedArticleNumber;
    if (!ok) {
        app.ui.memo2(QStringLiteral("    Funkcija 116") + s.CmdLabel + QString::number(s.article.number) +
                     QStringLiteral(" nije izvrsena ") + kFavCrLf);
    }
}

void favAnswer118(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 1)) return;
    // The same offset of one as in 116: an echo of 4 matches operator 5.
    const int echo = a.d(0) + 1;
    const bool match = echo == s.fav.operatorWritten;
    app.ui.memo2(QStringLiteral("Funkcija 118 -") + s.CmdLabel + QStringLiteral(" broj ") + QString::number(echo) +
                 (match ? QStringLiteral(" uradjena korektno ") : QStringLiteral(" nije uradjena ")));
    s.CmdDone = match;
}

void favAnswer126(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    if (!favAnswerCovers(app, a, 2)) return;
    // A two-byte little-endian echo plus one is compared with the customer just written.
    const int echo = int(a.le16(0)) + 1;
    const bool match = echo == s.fav.customerWritten;
    app.ui.memo2(QStringLiteral("Funkcija 126 -") + s.CmdLabel + QStringLiteral(" broj ") + QString::number(echo) +
                 (match ? QStringLiteral(" uradjena korektno ") : QStringLiteral(" nije uradjena ")) + kFavCrLf);
    s.CmdDone = match;
}

void favAnswer119(App& app) {
    const FavAnswer a(app.s);
    // The logo reading takes the 27 picture bytes from the buffer itself.
    if (!favAnswerCovers(app, a, 28)) return;
    // Any answer of at least 28 bytes counts as done; nothing is read from it here.
    app.s.CmdDone = true;
}

void favAnswer121(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    // An answer for the last command sent confirms 121; its data is not read.
    if (a.command() == s.LastCmd) {
        s.CmdDone = true;
        app.ui.memo2(QStringLiteral("Komanda 121-") + s.CmdLabel + QStringLiteral(" izvrsena!"));
    } else {
        s.CmdDone = false;
        app.ui.memo2(QStringLiteral("Komanda -") + QString::number(s.LastCmd) + s.CmdLabel +
                     QStringLiteral(" nije izvrsena!"));
    }
}

void favAnswer123(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    s.AnswerText.clear();
    // Exactly 63 bytes: a two-byte report number, a one-byte page number and 60 bytes of content.
    if (a.length() != 63) return;
    // The key combines report and page, so favAnswerNames can match both against the request.
    s.fav.answeredNo = favAnswerKey(a.le16(0), a.d(2));
    const QString figures = hexFigures(a.data(3, 60));
    s.AnswerText = figures;
    app.ui.memo2(QStringLiteral("Broj raporta=") + QString::number(a.le16(0)) + QStringLiteral("  Broj stranice=") +
                 QString::number(a.d(2)) + kFavCrLf + spacedFigures(figures) + kFavCrLf);
    s.CmdDone = true;
}

void favAnswer124(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.AnswerText.clear();
    if (!favAnswerCovers(app, a, 26)) return;
    s.fav.answeredNo = favAnswerKey(a.le16(0), a.le16(2));
    // The 26 bytes as hex figures, followed by six zero bytes written as "00" each, give 64
    // figures.
    s.AnswerText = hexFigures(a.data(0, 26)) + QStringLiteral("00").repeated(6);
    s.CmdDone = true;
}

void favAnswer127(App& app) {
    Session& s = app.s;
    FavValues& v = s.fav;
    const FavAnswer a(s);
    s.AnswerText.clear();
    // Reset before the length check, so a rejected answer leaves the totals at 0 and the record
    // marked empty.
    v.wholesaleReceipts = 0;
    v.dailyReportNo = 0;
    v.recordEmpty = true;
    s.CmdDone = false;
    // Exactly 116 bytes: a two-byte record number and 114 record bytes.
    if (a.length() != 116) return;
    // r[k] is d(2 + k).
    const auto r = [&](int k) { return a.d(2 + k); };
    v.recordNo = int(a.le16(0));
    v.answeredNo = v.recordNo;
    // The record counts as empty when r(2) to r(113) are all 0xFF; r(0) and r(1) are not checked.
    for (int k = 2; k < 114 && v.recordEmpty; ++k)
        if (r(k) != 0xFF) v.recordEmpty = false;
    if (v.recordNo == 0) {
        // Record 0 holds the fiscal data. IBFM is two text bytes at r(4) followed by three bytes
        // at r(6) as hex figures. IBO is a four-figure big-endian value from r(13) followed by a
        // nine-figure one from r(9).
        v.IBFM = favRawText(s, a.data(2 + 4, 2)) + hexFigures(a.data(2 + 6, 3));
        v.IBO = favFormat("0000", a.be16(2 + 13)) + favFormat("000000000", a.be32(2 + 9));
        v.IPO = v.IBO.mid(1);
    }
    // An upper nibble of 3 in r(0) marks a daily report. Its number comes from the low nibble and
    // r(1): r(0) = 0x31 and r(1) = 5 give 1 * 256 + 5 = 261.
    if (r(0) >> 4 == 3) {
        v.dailyReportNo = (r(0) & 0x0F) * 256 + r(1);
        v.wholesaleReceipts = (r(10) + r(12)) * 256 + r(11) + r(13);
    }
    const QString figures = hexFigures(a.data(2, 114));
    s.AnswerText = figures;
    s.CmdDone = true;
    app.ui.memo2(QStringLiteral("Adresa ") + QString::number(v.recordNo) + QStringLiteral("  ") +
                 spacedFigures(figures) + kFavCrLf);
}

}  // namespace kovra

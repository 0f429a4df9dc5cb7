// Status, date and time, fiscal records, diagnostics, tax-rate writing and
// IBO/IPO answers of the VNT device.
#include "vnt/vnt_status_answers.h"

#include <QList>

#include "link/link.h"
#include "shell/app.h"
#include "shell/format.h"
#include "shell/session.h"
#include "vnt/vnt_answer_common.h"

namespace kovra {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr char kTaxLetters[] = {'A', 'E', 'J', 'K'};
constexpr char kTab = 0x09;

QString amountText(double amount) {
    return FormatFloat(QStringLiteral("#,##0.00"), amount);
}

}  // namespace

// Runs only as the parser for command 62, as registered in installVntStatusParsers.
void parseVnt62DateTime(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow, true);
    // An empty answer is reported as missing data and CmdDone stays unset, so the command counts
    // as not done.
    if (a.n() == 0) {
        vntMemo(app, vntNoDataText());
        return;
    }
    // An answer whose end hasEnd() does not find is reported as a bad message for the answer's own
    // command number.
    if (!a.hasEnd()) {
        vntMemo(app, vntBadMessageText(a.command()));
        return;
    }
    // The whole data part is the date-and-time text; it is stored in AnswerText without being
    // parsed, for the caller to use.
    const QString text = vntString(app.s, a.data());
    app.s.AnswerText = text;
    vntMemo(app, QStringLiteral("Funkcija 62-") + app.s.CmdLabel + QStringLiteral(" uspjesno izvrsena\r\n") +
                     QStringLiteral("Datum i vrijeme = ") + text + kCrLf);
    app.s.CmdDone = true;
}

void parseVnt64LastFiscalRecord(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindowFiscal);
    if (a.n() == 0) {
        vntMemo(app, vntNoDataText());
        return;
    }
    // Unlike answer 62, an answer without its end returns here with no report at all.
    if (!a.hasEnd())
        return;
    // Ten separated fields must come first; if any of them is missing, the parse stops with no
    // report and CmdDone unset.
    VntFields fields(a.data());
    QList<QByteArray> f;
    for (int i = 0; i < 10; ++i) {
        const auto field = fields.next();
        if (!field)
            return;
        f << *field;
    }
    // Whatever follows the tenth field is taken as the date.
    const QByteArray dateField = fields.rest();

    // f[0] is the record number; f[1] is read but never used.
    const int recordNo = vntWholeNumber(f[0]);
    double amounts[8];
    // f[2] to f[9] come in hundredths, so a field of 12345 becomes 123.45; a field that is not a
    // number throws.
    for (int i = 0; i < 8; ++i)
        amounts[i] = vntRealNumber(f[2 + i]) / 100.0;
    QString date;
    // Only a six-figure date is reshaped, so "150524" gives "15-05-2024"; any other length leaves
    // the date empty, but its line is still printed.
    if (dateField.size() == 6) {
        const QString d = QString::fromLatin1(dateField);
        date = d.mid(0, 2) + u'-' + d.mid(2, 2) + QStringLiteral("-20") + d.mid(4, 2);
    }

    QString text = QStringLiteral("  Funkcija 64- CITANJE -") + app.s.CmdLabel +
                   QStringLiteral(" izvrsena uspjesno!\r\n") +
                   QStringLiteral(" Broj posljednjeg fiskalnog zapisa ") + QString::number(recordNo) + kCrLf;
    // f[2] to f[5] are the amounts per tax letter, in the order A, E, J, K.
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral(" Poreska stopa ") + QChar::fromLatin1(kTaxLetters[i]) +
                QStringLiteral("  ") + amountText(amounts[i]) + kCrLf;
    // f[6] to f[9] are the refund amounts for the same letters, in the same order.
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral(" Povrat poreska stopa ") + QChar::fromLatin1(kTaxLetters[i]) +
                QStringLiteral("  ") + amountText(amounts[4 + i]) + kCrLf;
    text += QStringLiteral(" Datum posljednjeg fiskalnog zapisa =") + date + kCrLf;
    vntMemo(app, text);
    app.s.CmdDone = true;
}

void parseVnt68FreeFiscalRecords(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindowFiscal);
    if (a.n() == 0) {
        vntMemo(app, vntNoDataText());
        return;
    }
    if (!a.hasEnd())
        return;
    VntFields fields(a.data());
    // Only the first field is read; anything after it is ignored.
    const auto first = fields.next();
    if (!first)
        return;
    const int free = vntWholeNumber(*first);
    vntMemo(app, QStringLiteral(" Funkcija 68-CITANJE BROJA SLOBODNIH FISK. ZAPISA izvrsena uspjesno!\r\n") +
                     QStringLiteral(" Broj slobodnih  fiskalnih zapisa ") + QString::number(free) + kCrLf);
    app.s.CmdDone = true;
}

void parseVnt74Status(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow);
    // The status must be exactly six data bytes; any other count, none included, is reported as a
    // connection problem and CmdDone stays unset.
    if (a.n() != 6) {
        vntMemo(app, QStringLiteral("Status se ne moze procitati-provjerite konekciju!\r\n"));
        return;
    }
    const QByteArray status = a.dataBytes(6);
    app.s.StatusHex = vntHex(status);
    // Bit 0x20 of byte 0 or of byte 4 flags a failure; only then is the error number the low seven
    // bits of byte 3, so 0x85 gives 5. Otherwise it is 0.
    const bool failed = (quint8(status[0]) & 0x20) || (quint8(status[4]) & 0x20);
    const int error = failed ? (quint8(status[3]) & 0x7F) : 0;
    vntMemo(app, QStringLiteral("MorlaStatus=$") + app.s.StatusHex + QStringLiteral(" ;  ErrNumberFD=") +
                     QString::number(error) + kCrLf);
    app.s.CmdDone = true;
}

void parseVnt90Diagnostics(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow);
    if (a.n() == 0) {
        vntMemo(app, vntNoDataText());
        return;
    }
    if (!a.hasEnd())
        return;
    // One diagnostics field: the character that ends it and the label it is shown with.
    struct Part {
        char separator;
        const char* label;
    };
    // The first two fields end in a space and the rest in a comma; whatever follows the seventh
    // field is the fiscal number.
    static constexpr Part kParts[] = {
        {' ', "Verzija softvera ="}, {' ', "Datum ="}, {',', "Vrijeme ="}, {',', "Cek suma ="},
        {',', "Sw ="},               {',', "Drzava ="}, {',', "Serijski broj ="},
    };
    QString text = QStringLiteral("Funkcija ") + QString::number(a.command()) + app.s.CmdLabel +
                   QStringLiteral(" izvrsena!") + kCrLf;
    VntFields fields(a.data());
    // The seventh field (index 6) is the serial number.
    constexpr int kSerialNo = 6;
    for (int i = 0; i < int(std::size(kParts)); ++i) {
        // Values found before a missing separator stay stored.
        const auto field = fields.next(kParts[i].separator);
        if (!field)
            return;
        const QString value = vntString(app.s, *field);
        if (i == kSerialNo)
            app.s.vnt.LastSerialNo = value;
        text += QString::fromLatin1(kParts[i].label) + value + kCrLf;
    }
    // The fiscal number is stored only when all seven fields were found.
    const QString fiscalNo = vntString(app.s, fields.rest());
    app.s.vnt.LastFiscalNo = fiscalNo;
    text += QStringLiteral("Fiskalni broj =") + fiscalNo + kCrLf;
    vntMemo(app, text);
    app.s.CmdDone = true;
}

void parseVnt96TaxRateWrite(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow);
    if (a.n() == 0) {
        vntMemo(app, vntNoDataText());
        return;
    }
    const QString head = QStringLiteral("Funkcija ") + QString::number(a.command()) + app.s.CmdLabel;
    // The byte that byteAt(4) returns decides the result: 'P' reports success and sets CmdDone,
    // and 'F' reports failure. Any other byte ends the parse silently. No end check is made on
    // this answer.
    switch (a.byteAt(4)) {
    case 'P':
        vntMemo(app, head + QStringLiteral(" izvršena!"));
        app.s.CmdDone = true;
        break;
    case 'F':
        vntMemo(app, head + QStringLiteral(" nije izvrsena!"));
        break;
    default:
        break;
    }
}

void parseVnt99IboIpo(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow);
    if (a.n() == 0) {
        vntMemo(app, vntNoDataText());
        return;
    }
    if (!a.hasEnd())
        return;
    QString text = QStringLiteral("Funkcija ") + QString::number(a.command()) + app.s.CmdLabel +
                   QStringLiteral(" brojeva izvrsena!") + kCrLf;
    VntFields fields(a.data());
    // IBO and IPO are separated by tab characters, not by the default separator.
    const auto ibo = fields.next(kTab);
    if (!ibo)
        return;
    // LastIbo is stored before IPO is checked, so it stays set even when the IPO field is missing.
    app.s.vnt.LastIbo = vntString(app.s, *ibo);
    text += QStringLiteral("IBO broj =") + app.s.vnt.LastIbo + kCrLf;
    const auto ipo = fields.next(kTab);
    if (!ipo)
        return;
    // The IPO number is only shown, never stored.
    text += QStringLiteral("IPO broj =") + vntString(app.s, *ipo) + kCrLf;

    const QByteArray rest = fields.rest();
    // An empty remainder reads as mode 0, which falls to the retail default below.
    const quint8 mode = rest.isEmpty() ? 0 : quint8(rest.at(0));
    QString modeLine;
    switch (mode) {
    case 0xC2:
        modeLine = QStringLiteral(" Mod rada = VELEPRODAJA");
        app.s.vnt.TradeMode = 0xC2;
        break;
    case 0xCE:
        modeLine = QStringLiteral(" Mod rada = MALOPRODAJA/VELEPRODAJA");
        app.s.vnt.TradeMode = 0xCE;
        break;
    default:  // 0xCC, and whatever else the device sends, is retail
        modeLine = QStringLiteral(" Mod rada = MALOPRODAJA");
        // Every mode byte other than 0xC2 and 0xCE is stored as 0xCC, so TradeMode only ever holds
        // one of these three values.
        app.s.vnt.TradeMode = 0xCC;
        break;
    }
    text += modeLine + kCrLf;
    vntMemo(app, text);
    app.s.CmdDone = true;
}

void installVntStatusParsers(Link& link) {
    link.vntParsers.insert(62, parseVnt62DateTime);
    link.vntParsers.insert(64, parseVnt64LastFiscalRecord);
    link.vntParsers.insert(68, parseVnt68FreeFiscalRecords);
    link.vntParsers.insert(74, parseVnt74Status);
    link.vntParsers.insert(90, parseVnt90Diagnostics);
    link.vntParsers.insert(96, parseVnt96TaxRateWrite);
    link.vntParsers.insert(99, parseVnt99IboIpo);
    // Commands 128, 149, 150 and 160 are parsed in the device-information file.
    link.vntParsers.insert(128, parseVnt128Constants);
    link.vntParsers.insert(149, parseVnt149TextLine);
    link.vntParsers.insert(150, parseVnt150Parameter);
    link.vntParsers.insert(160, parseVnt160MemoryBlock);
}

}  // namespace kovra

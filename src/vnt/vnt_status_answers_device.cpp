// Device constants, text lines, system parameters and memory blocks.
#include "vnt/vnt_status_answers.h"

#include <QList>

#include "link/device_text.h"
#include "shell/app.h"
#include "shell/session.h"
#include "vnt/vnt_answer_common.h"

namespace kovra {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Answer 128 must carry this many fields; if fewer come, the parse stops with no report.
constexpr int kConstantFields = 22;
// This comes to 73 bytes: 73 − 1 − 64 leaves 8 characters for the address.
constexpr int kMemoryBlockData = 73;  // address, ",", 64 hex figures
constexpr int kMemoryBlockFigures = 64;

// Accepts both upper- and lower-case figures. It returns true for empty text, but the size check
// made before the call already rules that out.
bool isHexFigures(const QByteArray& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace

void parseVnt128Constants(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow);
    if (a.n() == 0) {
        vntMemo(app, vntNoDataText());
        return;
    }
    // Unlike the other parsers, this one reports a fixed text without the command number.
    if (!a.hasEnd()) {
        vntMemo(app, QStringLiteral("Neispravna poruka!"));
        return;
    }
    // Every field, the last one too, ends with its own ",".
    VntFields fields(a.data());
    QList<QString> f;
    for (int i = 0; i < kConstantFields; ++i) {
        const auto field = fields.next();
        if (!field)
            return;
        // Every field is kept as text; the two logo fields are also parsed as numbers, which
        // throws when they are not numbers.
        f << vntString(app.s, *field);
        // The logo size is kept as soon as it is read: the logo upload needs
        // it even when a later field is missing.
        if (i == 0)
            app.s.vnt.LogoWidth = vntWholeNumber(*field);
        else if (i == 1)
            app.s.vnt.LogoHeight = vntWholeNumber(*field);
    }
    // `field` is numbered from 1, so 22 means f[21].
    struct Shown {
        int field;
        const char* label;
    };
    // Fields 5, 6, 18, 19 and 20 are read but never shown.
    static constexpr Shown kShown[] = {
        {1, "Sirina grafickog loga,  tacaka= "},
        {2, "Visina grafickog loga,  linija= "},
        {3, "Broj nacina placanja = "},
        {4, "Broj poreskih stopa  = "},
        {7, "Simbol za prvu poresku stopu     = "},
        {8, "Unutrasnja matematika,broj cifara= "},
        {9, "Broj karaktera po liniji = "},
        {10, "Broj karaktera komentata = "},
        {11, "Broj karaktera za imena  = "},
        {12, "Broj karaktera za serijski broj  = "},
        {13, "Broj simbola za serijski broj FM = "},
        {14, "Broj karaktera za poreske stope  = "},
        {15, "Broj karaktera za reg. broj      = "},
        {16, "Broj odjeljenja = "},
        {17, "Broj artikala   = "},
        {21, "Broj kasira     = "},
        {22, "Broj karaktera u imenu nacina placanja = "},
    };
    QString text = QStringLiteral("Funkcija 128-") + app.s.CmdLabel + QStringLiteral(" uspjesno izvrsena\r\n");
    for (const Shown& shown : kShown)
        text += QString::fromLatin1(shown.label) + f[shown.field - 1] + kCrLf;
    vntMemo(app, text);
    app.s.CmdDone = true;
}

void parseVnt149TextLine(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow, true);
    // An empty answer returns with no report, unlike answers 62 and 128.
    if (a.n() == 0)
        return;
    if (!a.hasEnd()) {
        vntMemo(app, vntBadMessageText(a.command()));
        return;
    }
    // The whole data part is the line, converted with the session's FontCharset; the report gets
    // no CR LF at its end.
    const QString text = FromVntText(a.data(), app.s.FontCharset);
    app.s.AnswerText = text;
    vntMemo(app, QStringLiteral("Funkcija ") + QString::number(a.command()) + app.s.CmdLabel +
                     QStringLiteral(";Text linija =") + text);
    app.s.CmdDone = true;
}

void parseVnt150Parameter(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow, true);
    if (a.n() == 0)
        return;
    if (!a.hasEnd()) {
        vntMemo(app, vntBadMessageText(a.command()));
        return;
    }
    VntFields fields(a.data());
    const auto numberField = fields.next();
    if (!numberField)
        return;
    bool ok = false;
    // Spaces around the number are trimmed. A field that is not a number is reported here instead
    // of throwing, as vntWholeNumber would.
    const int number = QString::fromLatin1(*numberField).trimmed().toInt(&ok);
    if (!ok) {
        vntMemo(app, QStringLiteral("Funkcija 150-Neispravan podatak -red. broj parametra"));
        return;
    }
    // Everything after the parameter number is the value, and it is stored in AnswerText.
    const QString value = vntString(app.s, fields.rest());
    app.s.AnswerText = value;
    vntMemo(app, QStringLiteral("Funkcija ") + QString::number(a.command()) + app.s.CmdLabel +
                     QStringLiteral(" izvrsena korektno!") + kCrLf + QStringLiteral("Parametar broj=") +
                     QString::number(number) + QStringLiteral(";  Vrijednost=") + value + kCrLf);
    app.s.CmdDone = true;
}

void parseVnt160MemoryBlock(App& app) {
    const VntAnswer a = startVntAnswer(app, VntAnswer::kWindow, true);
    // Any data length other than 73 ends the parse with no report and CmdDone unset.
    if (a.n() != kMemoryBlockData)
        return;
    if (!a.hasEnd()) {
        vntMemo(app, vntBadMessageText(a.command()));
        return;
    }
    VntFields fields(a.data());
    const auto address = fields.next();
    const QByteArray figures = fields.rest();
    // The memory read turns the figures into the bytes of its dump file: a
    // block that is not 64 hex figures would write wrong bytes there.
    if (!address || figures.size() != kMemoryBlockFigures || !isHexFigures(figures)) {
        vntMemo(app, vntBadMessageText(a.command()));
        return;
    }
    // Only the figures go to AnswerText; the address is only shown in the report.
    app.s.AnswerText = QString::fromLatin1(figures);
    vntMemo(app, QStringLiteral("Adresa ") + vntString(app.s, *address) + QStringLiteral(" ocitana  ") + kCrLf);
    app.s.CmdDone = true;
}

}  // namespace kovra

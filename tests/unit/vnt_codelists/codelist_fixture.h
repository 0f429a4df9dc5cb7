#pragma once
// One App over a scripted device, with the code-list parsers installed and
// the seven tables open in the test's program folder.
#include <QStringList>
#include <QVariantList>

#include "link/vnt_link.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"

namespace kovra::test {

// Six status bytes with no error bit: a data answer is never a short one, so
// these go on to the parser.
inline const QByteArray kStatusOk = bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
// Bit 5 of S0: not executed.
inline const QByteArray kStatusFailed = bytes({0xA0, 0x80, 0x80, 0x85, 0x80, 0x80});

struct CodeListFixture : LinkFixture {
    Tables tables{settings};

    explicit CodeListFixture(bool openDatabase = true) {
        installVntCodeListParsers(link);
        app.db = &tables;
        if (openDatabase) {
            createEmptyTableFiles(folder.path());
            tables.OtvoriBazuPodataka(folder.path(), ui);
        }
    }

    // One request of `command` with `label`; the device answers with `data`.
    void exchange(int command, const QByteArray& data, const QString& label = QString(),
                  const QByteArray& status = kStatusOk) {
        port.onWrite = [=](const QByteArray& request, ScriptedSerialPort& p) {
            p.queue(vntAnswer(uchar(request[2]), command, data, status));
        };
        NextSeqVnt(s);
        const QByteArray frame = BuildVntFrame(s.SeqNo, command);
        s.CmdLabel = label;
        Send_Fn3(app, frame, int(frame.size()));
    }

    QStringList memo2() const { return ui.eventsOf(QStringLiteral("memo2")); }
    QStringList balloons() const { return ui.eventsOf(QStringLiteral("balloon")); }

    // A column of the row (register number, entry number); nullopt without one.
    static std::optional<QString> text(Table& t, const QString& numberField, double number, const QString& field,
                                       double registerNumber = 1) {
        if (!t.locate(QStringList{QStringLiteral("F_ID_KASE"), numberField}, QVariantList{registerNumber, number}))
            return std::nullopt;
        return t.asString(field);
    }
    static std::optional<double> value(Table& t, const QString& numberField, double number, const QString& field,
                                       double registerNumber = 1) {
        if (!t.locate(QStringList{QStringLiteral("F_ID_KASE"), numberField}, QVariantList{registerNumber, number}))
            return std::nullopt;
        return t.asFloat(field);
    }
};

}  // namespace kovra::test

// The "Sistem" items against the emulated device: what each sends, in which
// order, with which pauses, and what the user sees.
#include "procedures/vnt/vnt_device_fixture.h"

#include "shell/forms.h"
#include "stores/protected_store.h"
#include "tables/columns.h"
#include "vnt/vnt_admin.h"
#include "vnt/vnt_requests.h"

using namespace kovra;
using namespace kovra::test;

namespace {

using VntAdmin = VntDeviceFixture;

// Reads the IBSA store and trims it the way the procedures do, so the result compares directly
// with a typed 16-figure number.
QString storedIbsa(const App& app) { return trimStoreValue(ReadStore(app, QString::fromLatin1(kIbsaStore))); }

// A form answer that records the form as shown and answers OK after `edit`.
std::function<bool(Form&)> keepForm(Form& shown, std::function<void(Form&)> edit = {}, bool ok = true) {
    // `shown` is captured by reference and must outlive the queued answer. It is copied before
    // `edit` runs, so it holds the form as presented, not as edited. Passing `ok` false makes the
    // procedure see a cancel.
    return [&shown, edit, ok](Form& f) {
        shown = f;
        if (edit) edit(f);
        return ok;
    };
}

// Always reads seven rows, whatever the form's visible count; rows past that count come back as
// the form holds them, and the header test expects the seventh row to be empty.
QStringList rows(const Form& f) {
    QStringList out;
    for (int i = 0; i < 7; ++i) out << f.field(HeaderLinesForm::row(i));
    return out;
}

// With nothing stored, or with a stored string of sixteen zeros, both the input prompt and the
// read propose the built-in default. Any other stored number is proposed as it stands.
TEST_F(VntAdmin, IbsaProposalFollowsTheStore) {
    const QString def = QString::fromLatin1(kDefaultIbsa);
    ASSERT_EQ(def.size(), 16);
    const struct {
        QString stored;  // empty: nothing stored
        QString proposed;
    } cases[] = {
        {QString(), def},
        {QStringLiteral("0000000000000000"), def},
        {QStringLiteral("1234567890123456"), QStringLiteral("1234567890123456")},
    };
    for (const auto& c : cases) {
        // Each case uses its own folder and an App with no tables, so a value stored in one case
        // cannot leak into the next.
        TempFolder fresh;
        App other{s, ui, clock, settings, log, &port, nullptr, fresh.path(), &link};
        if (!c.stored.isEmpty()) {
            ASSERT_TRUE(WriteStore(other, c.stored, QString::fromLatin1(kIbsaStore)));
        }
        // A null answer means the user cancelled, so nothing is written and the outcome is
        // Cancelled. The prompt's third '|' field carries the proposal.
        ui.inputAnswers.enqueue(std::nullopt);
        EXPECT_EQ(PostaviIbsaBroj(other), Outcome::Cancelled);
        EXPECT_EQ(ui.eventsOf(QStringLiteral("input")).last(),
                  QStringLiteral("Unesi jedinstveni IBSA broj |Unesi jedinstveni ISA broj od 16 cifara|") + c.proposed);
        ui.messages.clear();
        EXPECT_EQ(OcitajIbsaBroj(other), Outcome::Done);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("IBSA = ") + c.proposed});
    }
}

TEST_F(VntAdmin, FifteenFigureIbsaIsRefusedAndTheOldNumberStillLogsOn) {
    const QString old = QStringLiteral("1234567890123456");
    ASSERT_TRUE(WriteIbsaStore(app, old));
    // The raw bytes of the store are kept, so the later check proves the file was not touched at
    // all, not only that it still reads the same.
    const QByteArray before = folder.read(QString::fromLatin1(kIbsaStore));
    ui.memo2Lines.clear();

    ui.inputAnswers.enqueue(QStringLiteral("123456789012345"));
    EXPECT_EQ(PostaviIbsaBroj(app), Outcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("IBSA Broj mora imati 16 cifara - ponovo unesi broj")});
    EXPECT_EQ(ui.memo2Lines, QStringList{QStringLiteral("Neuspjesno postavljanje IBSA broja :123456789012345")});
    EXPECT_TRUE(activityLog().contains(QStringLiteral("Neuspjesno postavljanje IBSA broja")));
    EXPECT_EQ(folder.read(QString::fromLatin1(kIbsaStore)), before);

    // The logon after the refusal still sends the old stored number as Latin-1 bytes.
    vnt163IbsaLogon(app);
    ASSERT_EQ(heardOf(163).size(), 1);
    EXPECT_EQ(heardOf(163)[0].data, old.toLatin1());
}

// The blanks around the typed number are trimmed before the 16-figure check. Storing it takes
// exactly one recorded pause, "p1000", and the logon then sends the new number.
TEST_F(VntAdmin, SixteenFigureIbsaIsStoredAfterItsPauseAndSentBy163) {
    ui.inputAnswers.enqueue(QStringLiteral(" 6543210987654321 "));
    EXPECT_EQ(PostaviIbsaBroj(app), Outcome::Done);
    EXPECT_EQ(waits(), QStringList{QStringLiteral("p1000")});
    EXPECT_EQ(storedIbsa(app), QStringLiteral("6543210987654321"));
    vnt163IbsaLogon(app);
    EXPECT_EQ(heardOf(163), (QList<Heard>{{163, "6543210987654321"}}));
    EXPECT_TRUE(s.CmdDone);
}

// Answering no sends a zero line count without asking for a number. 144 and 0 are accepted and
// sent. 145, -1 and "12a" are refused with a message and nothing is sent. A cancelled input sends
// nothing.
TEST_F(VntAdmin, LogoPrintingAnswers) {
    const struct {
        bool yes;
        std::optional<QString> lines;
        QList<Heard> sent;
        QStringList messages;
        Outcome outcome;
    } cases[] = {
        {false, std::nullopt, {{150, "P27,0"}}, {}, Outcome::Done},
        {true, QStringLiteral("145"), {}, {QStringLiteral("Neispravan broj redova grafickog loga")}, Outcome::Failed},
        {true, QStringLiteral("-1"), {}, {QStringLiteral("Neispravan broj redova grafickog loga")}, Outcome::Failed},
        {true, QStringLiteral("12a"), {}, {QStringLiteral("Neispravan broj redova grafickog loga")}, Outcome::Failed},
        {true, QStringLiteral("144"), {{150, "P27,144"}}, {}, Outcome::Done},
        {true, QStringLiteral("0"), {{150, "P27,0"}}, {}, Outcome::Done},
        {true, std::nullopt, {}, {}, Outcome::Cancelled},
    };
    for (const auto& c : cases) {
        heard.clear();
        ui.messages.clear();
        ui.confirmAnswers.enqueue(c.yes);
        // A line count is queued only after a yes, because a no skips the input prompt; a stray
        // queued answer would reach the next case.
        if (c.yes) ui.inputAnswers.enqueue(c.lines);
        EXPECT_EQ(UpisStampeGrafickogLoga(app), c.outcome) << c.lines.value_or(QStringLiteral("(cancel)")).toStdString();
        EXPECT_EQ(heard, c.sent) << c.lines.value_or(QString()).toStdString();
        EXPECT_EQ(ui.messages, c.messages);
    }
    // The input prompt proposes 144, the highest accepted count.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("confirm")).first(), QStringLiteral("Da li zelis da se stampa graficki logo"));
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")).first(),
              QStringLiteral("UNOS BROJA REDOVA GRAF> LOGA |Unesi broj redova grafickog loga |144"));
    // The device keeps what was written last, and the read shows it.
    heard.clear();
    // The last write was the 0 from the "0" case, so the read returns "0".
    EXPECT_EQ(CitanjeStampeGrafickogLoga(app), Outcome::Done);
    EXPECT_EQ(heard, (QList<Heard>{{150, "R27"}}));
    EXPECT_EQ(s.AnswerText, QStringLiteral("0"));
}

// The text is read at fixed positions, DD-MM-YYYY HH:MM:SS, and the separator positions are never
// checked. "05-06-2024 07:08:09" becomes "05-06-24 07:08:09". The date is refused if the calendar
// lacks the day (29-02-2023, 31-04), if the hour is 24 or more or the minutes 60 or more, if the
// year is before 2000, or if the text is short, has a non-digit, or starts with a blank, which
// shifts every position. Empty text gives empty text.
TEST_F(VntAdmin, DateTimeTextIsCutAtFixedPlaces) {
    const struct {
        const char* typed;
        const char* sent;  // empty: refused
    } cases[] = {
        {"05-06-2024 07:08:09", "05-06-24 07:08:09"},
        {"31-12-2099 23:59:59", "31-12-99 23:59:59"},
        {"29-02-2024 00:00:00", "29-02-24 00:00:00"},
        {"01/01/2000 12.30.00", "01-01-00 12:30:00"},  // the separators are not read
        {"29-02-2023 00:00:00", ""},
        {"31-04-2024 10:00:00", ""},
        {"05-06-2024 24:00:00", ""},
        {"05-06-2024 07:60:09", ""},
        {"05-06-1999 07:08:09", ""},  // the device's year has two figures from 2000
        {"5-6-2024 7:8:9", ""},
        {"05-06-2024 07:08:0", ""},
        {"0x-06-2024 07:08:09", ""},
        {" 5-06-2024 07:08:09", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vntDateTimeText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.sent)) << c.typed;
}

TEST_F(VntAdmin, DateTimeIsSentAsTheDeviceWritesIt) {
    ui.inputAnswers.enqueue(QStringLiteral("05-06-2024 07:08:09"));
    EXPECT_EQ(UpisSistemskogDatuma(app), Outcome::Done);
    // The prompt proposes the fixture clock's time, with a four-figure year.
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")),
              QStringList{QStringLiteral("Upis sistemskog datuma i vremena|Da li zelis da upises novo  sistemsko "
                                         "vrijeme u fiskalni uredjaj|05-03-2024 14:22:01")});
    EXPECT_EQ(heard, (QList<Heard>{{61, "05-06-24 07:08:09"}}));
    // One write request and one "d100" pause.
    EXPECT_EQ(waits(), QStringList{QStringLiteral("d100")});

    // A date the calendar does not have is not sent at all.
    heard.clear();
    ui.inputAnswers.enqueue(QStringLiteral("31-02-2024 07:08:09"));
    EXPECT_EQ(UpisSistemskogDatuma(app), Outcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("nekorektan unos sistemskog datuma")});
    EXPECT_TRUE(heard.isEmpty());

    // The device now runs on the time written.
    EXPECT_EQ(CitanjeSistemskogSata(app), Outcome::Done);
    // Only the prefix up to the minutes is checked, because the device clock has moved on by some
    // seconds since the write.
    EXPECT_TRUE(s.AnswerText.startsWith(QStringLiteral("05-06-24 07:08"))) << s.AnswerText.toStdString();
}

// The read sends six line requests with a "p200" pause between each pair, so five pauses. The form
// shows six rows: four texts, two lines of ten blanks, and an empty seventh row.
TEST_F(VntAdmin, HeaderIsShownWithSixRowsAndWrittenBack) {
    s.FontCharset = 238;  // the device's national letters read as the letters they are
    Form shown;
    ui.formAnswers.enqueue(keepForm(shown));
    EXPECT_EQ(OcitavanjePodatakaOObjektu(app), Outcome::Done);
    EXPECT_EQ(heard, (QList<Heard>{{149, "R40"}, {149, "R41"}, {149, "R42"}, {149, "R43"}, {149, "R44"}, {149, "R45"}}));
    EXPECT_EQ(waits(), QStringList(5, QStringLiteral("p200")));
    EXPECT_EQ(shown.name, HeaderLinesForm::Name);
    EXPECT_EQ(shown.field(HeaderLinesForm::Label1), QStringLiteral("ZAGLAVLJE"));
    EXPECT_EQ(shown.field(HeaderLinesForm::VisibleRows), QStringLiteral("6"));
    EXPECT_EQ(rows(shown), (QStringList{QStringLiteral("  TRGOVINA \"KOVA\u010C\""), QStringLiteral("  Banja Luka"),
                                       QStringLiteral("  Kralja Petra 5"), QStringLiteral("  tel. 051/000-000"),
                                       QStringLiteral("          "), QStringLiteral("          "), QString()}));

    heard.clear();
    // Row 2 is cut to 18 characters when sent ("Nova adresa 123456"). The write first reads all
    // six lines again, then sends six writes, twelve requests in all, with one "d100" pause after
    // each write.
    ui.formAnswers.enqueue(keepForm(shown, [](Form& f) {
        f.setField(HeaderLinesForm::row(2), QStringLiteral("Nova adresa 1234567890"));  // 22 characters
    }));
    EXPECT_EQ(UpisPodatakaOObjektu(app), Outcome::Done);
    ASSERT_EQ(heard.size(), 12);
    // The device keeps an empty line as ten blanks.
    EXPECT_EQ(heard.mid(6), (QList<Heard>{{149, "P40,  TRGOVINA \"KOVA\x84\""},
                                          {149, "P41,  Banja Luka"},
                                          {149, "P42,Nova adresa 123456"},
                                          {149, "P43,  tel. 051/000-000"},
                                          {149, "P44,          "},
                                          {149, "P45,          "}}));
    EXPECT_EQ(deviceState().textLines.value(42), QByteArray("Nova adresa 123456"));
    EXPECT_EQ(waits().mid(5), QStringList(5, QStringLiteral("p200")) + QStringList(6, QStringLiteral("d100")));

    // Odustani writes nothing.
    heard.clear();
    // A cancelled form leaves only the six reads; no write request goes out.
    ui.formAnswers.enqueue(keepForm(shown, {}, false));
    EXPECT_EQ(UpisPodatakaOObjektu(app), Outcome::Cancelled);
    EXPECT_EQ(heardOf(149).size(), 6);
    for (const Heard& h : heard) EXPECT_TRUE(h.data.startsWith('R'));
}

// A line the device did not give shows empty and goes back as an empty line,
// and the procedure carries on with the next line.
TEST_F(VntAdmin, LineThatDidNotArriveIsWrittenBackEmpty) {
    answers = [](const Heard& h, int) { return h.data != "R41"; };
    Form shown;
    ui.formAnswers.enqueue(keepForm(shown));
    EXPECT_EQ(UpisPodatakaOObjektu(app), Outcome::Done);
    EXPECT_EQ(rows(shown).mid(0, 3), (QStringList{QStringLiteral("  TRGOVINA \"KOVA\u201E\""), QString(),
                                                 QStringLiteral("  Kralja Petra 5")}));
    ASSERT_EQ(heard.size(), 12);
    EXPECT_EQ(heard[7], (Heard{149, "P41,          "}));
}

// The device is given seven service lines, 600 to 606. The read shows all seven with six pauses
// between them, one fewer than the reads.
TEST_F(VntAdmin, ServiceDataUseAllSevenRows) {
    emu::vnt::VntState st = deviceState();
    for (int line = 600; line <= 606; ++line) st.textLines[line] = "Servis " + QByteArray::number(line);
    setDeviceState(st);
    Form shown;
    ui.formAnswers.enqueue(keepForm(shown));
    EXPECT_EQ(CitanjePodatakaOServisu(app), Outcome::Done);
    EXPECT_EQ(shown.field(HeaderLinesForm::Label1), QStringLiteral("PODACI O SERVISU"));
    EXPECT_EQ(shown.field(HeaderLinesForm::VisibleRows), QStringLiteral("7"));
    EXPECT_EQ(rows(shown).last(), QStringLiteral("Servis 606"));
    EXPECT_EQ(waits(), QStringList(6, QStringLiteral("p200")));

    // The write repeats the seven reads (five "p200" pauses, as the existing comment notes) and
    // then sends seven writes with one "d100" each, fourteen requests in all. The last write
    // carries the new row 6.
    ui.formAnswers.enqueue(keepForm(shown, [](Form& f) { f.setField(HeaderLinesForm::row(6), QStringLiteral("Tel 065")); }));
    heard.clear();
    EXPECT_EQ(UpisPodatakaOServisu(app), Outcome::Done);
    EXPECT_EQ(shown.field(HeaderLinesForm::Label1), QStringLiteral("UPIS PODATAKA O SERVISU"));
    // No pause between the reads of lines 605 and 606.
    EXPECT_EQ(waits().mid(6), QStringList(5, QStringLiteral("p200")) + QStringList(7, QStringLiteral("d100")));
    ASSERT_EQ(heard.size(), 14);
    EXPECT_EQ(heard.last(), (Heard{149, "P606,Tel 065"}));
    EXPECT_EQ(deviceState().textLines.value(606), QByteArray("Tel 065"));
}

// Two lines, 46 and 47. The read records three "p200" pauses and the form shows two rows. The
// write reads both lines again before it writes both.
TEST_F(VntAdmin, AdvertisingMessagesUseTwoRows) {
    Form shown;
    ui.formAnswers.enqueue(keepForm(shown));
    EXPECT_EQ(CitanjeReklamnihPoruka(app), Outcome::Done);
    EXPECT_EQ(heard, (QList<Heard>{{149, "R46"}, {149, "R47"}}));
    EXPECT_EQ(waits(), QStringList(3, QStringLiteral("p200")));
    EXPECT_EQ(shown.field(HeaderLinesForm::Label1), QStringLiteral("REKLAMNE PORUKE"));
    EXPECT_EQ(shown.field(HeaderLinesForm::VisibleRows), QStringLiteral("2"));

    heard.clear();
    ui.formAnswers.enqueue(keepForm(shown, [](Form& f) {
        f.setField(HeaderLinesForm::row(0), QStringLiteral("Akcija!"));
        f.setField(HeaderLinesForm::row(1), QStringLiteral("Popust 10%"));
    }));
    EXPECT_EQ(UpisReklamnihPoruka(app), Outcome::Done);
    EXPECT_EQ(heard, (QList<Heard>{{149, "R46"}, {149, "R47"}, {149, "P46,Akcija!"}, {149, "P47,Popust 10%"}}));
    EXPECT_EQ(waits().mid(3), (QStringList{QStringLiteral("p200"), QStringLiteral("p200"), QStringLiteral("d100"),
                                           QStringLiteral("d100")}));
}

TEST_F(VntAdmin, ParameterWriteAndRead) {
    ui.inputAnswers.enqueue(QStringLiteral("5"));
    ui.inputAnswers.enqueue(QStringLiteral("3"));
    EXPECT_EQ(UpisOstalihParametara(app), Outcome::Done);
    EXPECT_EQ(ui.eventsOf(QStringLiteral("input")),
              (QStringList{QStringLiteral("Unesi redni broj parametra fiskalnog uredjaja |Unesi redni broj parametra "
                                          "fiskalnog uredjaja |14"),
                           QStringLiteral("Unesi  parametar fiskalnog uredjaja |Unesi  parametar fiskalnog uredjaja |1")}));
    EXPECT_EQ(heard, (QList<Heard>{{150, "P5,3"}, {150, "R5"}}));
    EXPECT_EQ(waits(), (QStringList{QStringLiteral("p200"), QStringLiteral("d100")}));
    EXPECT_EQ(s.AnswerText, QStringLiteral("3"));

    const struct {
        QString number, value, message;
    } refused[] = {
        {QStringLiteral("x"), QString(), QStringLiteral("Greska unosa  rednog broja parametra - mora biti broj")},
        {QStringLiteral("5"), QStringLiteral("1.5"), QStringLiteral("Greska unosa  parametra - mora biti broj")},
    };
    for (const auto& c : refused) {
        heard.clear();
        ui.messages.clear();
        ui.inputAnswers.enqueue(c.number);
        if (!c.value.isNull()) ui.inputAnswers.enqueue(c.value);
        EXPECT_EQ(UpisOstalihParametara(app), Outcome::Failed);
        EXPECT_EQ(ui.messages, QStringList{c.message});
        EXPECT_TRUE(heard.isEmpty());
    }

    // The command itself refuses a number outside 1 to 42.
    heard.clear();
    ui.inputAnswers.enqueue(QStringLiteral("43"));
    // 43 is outside 1 to 42, so nothing is sent; 27 sends one read.
    EXPECT_EQ(CitajParametre(app), Outcome::Failed);
    EXPECT_TRUE(heard.isEmpty());
    ui.inputAnswers.enqueue(QStringLiteral("27"));
    EXPECT_EQ(CitajParametre(app), Outcome::Done);
    EXPECT_EQ(heard, (QList<Heard>{{150, "R27"}}));
    EXPECT_EQ(s.AnswerText, QStringLiteral("96"));
}

// Each item sends exactly its listed requests and no others; the fiscalization read sends two.
TEST_F(VntAdmin, SingleRequestItems) {
    const struct {
        Outcome (*run)(App&);
        QList<Heard> sent;
    } cases[] = {
        {CitajDijagnostickeInformacije, {{90, "1"}}},
        {CitajKonstante, {{128, ""}}},
        {StampajDijagnostickeInformacije, {{71, ""}}},
        {StampajSistemskeParametre, {{166, ""}}},
        {BrojSlobodnihFiskalnihZapisa, {{68, ""}}},
        {PrikaziDatumIVrijeme, {{63, ""}}},
        {PosljednjiFiskalniZapis, {{64, ""}}},
        {OcitavanjePodatakaOFiskalizaciji, {{90, "1"}, {99, ""}}},
        {CitanjeSistemskogSata, {{62, ""}}},
    };
    for (const auto& c : cases) {
        heard.clear();
        // The failure text uses the first request's command; every case lists at least one
        // request.
        EXPECT_EQ(c.run(app), Outcome::Done) << c.sent[0].command << ' ' << ui.memo2Lines.join(u'|').toStdString();
        EXPECT_EQ(heard, c.sent);
    }
    // These values in `s` come from the device answers to the items above.
    EXPECT_EQ(s.vnt.LogoWidth, 288);
    EXPECT_EQ(s.vnt.LastIbo, QStringLiteral("4200000000004"));
    // A device that does not answer shows as a failed item.
    answers = [](const Heard&, int) { return false; };
    EXPECT_EQ(CitajKonstante(app), Outcome::Failed);
}

TEST_F(VntAdmin, HeaderReadFillsTheHeaderRowAndHeaderEditWritesFiveLines) {
    s.FontCharset = 238;
    // The tables are opened because this read writes into f_objekat.
    openTables();
    EXPECT_EQ(VntHeaderReadIntoTable(app), Outcome::Done);
    // Only five lines are read here, with five "p100" pauses, unlike the six lines read by the
    // form procedures.
    EXPECT_EQ(heard, (QList<Heard>{{149, "R40"}, {149, "R41"}, {149, "R42"}, {149, "R43"}, {149, "R44"}}));
    EXPECT_EQ(waits(), QStringList(5, QStringLiteral("p100")));
    Table& t = db.f_objekat;
    ASSERT_EQ(t.recordCount(), 1);
    t.first();
    // Each line's leading blanks are dropped, and a line of blanks becomes an empty value. The
    // five lines go in order into the name, phone, firm, address and statistics fields of row 1.
    EXPECT_EQ(t.value(f_objekat::F_RBR).toInt(), 1);
    EXPECT_EQ(t.value(f_objekat::F_NAZIV_OBJEKTA).toString(), QStringLiteral("TRGOVINA \"KOVA\u010C\""));
    EXPECT_EQ(t.value(f_objekat::F_TEL_BROJ).toString(), QStringLiteral("Banja Luka"));
    EXPECT_EQ(t.value(f_objekat::F_NAZIV_FIRME).toString(), QStringLiteral("Kralja Petra 5"));
    EXPECT_EQ(t.value(f_objekat::F_ADRESA_FIRME).toString(), QStringLiteral("tel. 051/000-000"));
    EXPECT_EQ(t.value(f_objekat::F_STAT_BROJ).toString(), QString());

    // A second read edits the same row instead of adding one.
    EXPECT_EQ(VntHeaderReadIntoTable(app), Outcome::Done);
    EXPECT_EQ(t.recordCount(), 1);

    heard.clear();
    Form shown;
    ui.formAnswers.enqueue(keepForm(shown, [](Form& f) { f.setField(HeaderLinesForm::row(4), QStringLiteral("JIB 42")); }));
    // The form shows five rows. The edit reads the five lines and then writes five, ten requests
    // in all. The first write, `heard[5]`, carries the device text with its leading blanks, and
    // the last write carries the edited row 4.
    EXPECT_EQ(VntHeaderEdit(app), Outcome::Done);
    EXPECT_EQ(shown.field(HeaderLinesForm::VisibleRows), QStringLiteral("5"));
    ASSERT_EQ(heard.size(), 10);
    EXPECT_EQ(heard[9], (Heard{149, "P44,JIB 42"}));
    EXPECT_EQ(heard[5], (Heard{149, "P40,  TRGOVINA \"KOVA\x84\""}));
}

}  // namespace

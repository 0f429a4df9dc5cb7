// The FAV "Sistem" items against the device: the fiscalization dialog, the
// header and advertising lines with the device's unused-line mark, and the
// acknowledged commands.
#include "fav/fav_admin.h"
#include "procedures/fav/fav_device_fixture.h"
#include "shell/forms.h"

using namespace kovra;
using namespace kovra::test;

namespace {

using FavAdmin = FavDeviceFixture;

// Lines 0..7 of the device: texts, or null for the unused mark (18 x 0xFF).
void setLines(FavDeviceFixture& f, const QList<QJsonValue>& lines) {
    // The array replaces the emulator's "textLines" as a whole, and a null passes through as a
    // JSON null, which is how the unused mark is given here.
    f.editState([&](QJsonObject& st) {
        QJsonArray a;
        for (const QJsonValue& v : lines) a.append(v);
        st[u"textLines"] = a;
    });
}

// Sets answer to a lambda that copies the shown form into *into and returns ok to the dialog; the
// Form it returns is empty and unused, and into must outlive the queued answer.
Form captured(std::function<bool(Form&)>& answer, Form* into, bool ok) {
    answer = [into, ok](Form& f) {
        *into = f;
        return ok;
    };
    return {};
}

}  // namespace

TEST_F(FavAdmin, FiscalizationDataFillTheDialog) {
    Form shown;
    std::function<bool(Form&)> answer;
    // The dialog is declined, yet showing the fiscalization data still ends as Done.
    captured(answer, &shown, false);
    ui.formAnswers.enqueue(answer);
    EXPECT_EQ(FavShowFiscalization(app), Outcome::Done);
    // A read of 103 and then 127, and the only 127 request carries two zero bytes as its data.
    EXPECT_EQ(commands(), (QList<int>{103, 127}));
    EXPECT_EQ(requestData(127), QList<QByteArray>{QByteArray(2, '\0')});
    EXPECT_EQ(shown.name, FiscalizationForm::Name);
    EXPECT_EQ(shown.field(FiscalizationForm::EIBFM), s.fav.IBFM);
    EXPECT_EQ(shown.field(FiscalizationForm::EIBFM).size(), 8);
    EXPECT_EQ(shown.field(FiscalizationForm::EIBO), s.fav.IBO);
    // The EIPO field is IBO without its first character.
    EXPECT_EQ(shown.field(FiscalizationForm::EIPO), s.fav.IBO.mid(1));
    const QStringList items = FiscalizationForm::comboItems();
    // The combo takes item 0 for trade mode "M", 1 for "V" and 2 for anything else.
    EXPECT_EQ(shown.field(FiscalizationForm::ComboBox1),
              items[s.fav.tradeMode == u"M" ? 0 : s.fav.tradeMode == u"V" ? 1 : 2]);
}

TEST_F(FavAdmin, FiscalizationDataNotReadEndsWithItsMessage) {
    // With no answer the read fails before any dialog opens, so the message is the only trace and
    // no "form" event is logged.
    answerUpTo = 0;  // the device is silent
    EXPECT_EQ(FavShowFiscalization(app), Outcome::Failed);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Neispravno očitani podaci o vrsti prometa!")});
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("form")).isEmpty());
}

// A line of 0xFF bytes shows empty in both dialogs and clears its box in
// the advertising dialog; the header written back carries the typed lines.
TEST_F(FavAdmin, UnusedLinesShowEmptyAndTheHeaderIsWrittenBack) {
    setLines(*this, {QStringLiteral("PRODAVNICA"), QJsonValue(QJsonValue::Null), QStringLiteral("ULICA 1"),
                     QStringLiteral("GRAD"), QStringLiteral("PIB 123"), QStringLiteral("HVALA"),
                     QJsonValue(QJsonValue::Null), QStringLiteral("DOBRODOSLI")});
    Form header, ads;
    std::function<bool(Form&)> answer;
    captured(answer, &header, false);
    ui.formAnswers.enqueue(answer);
    EXPECT_EQ(FavShowHeader(app), Outcome::Done);
    EXPECT_EQ(header.field(HeaderLinesForm::Label1), QStringLiteral("ZAGLAVLJE"));
    EXPECT_EQ(header.field(HeaderLinesForm::VisibleRows), QStringLiteral("5"));
    QStringList rows;
    for (int i = 0; i < 5; ++i) rows << header.field(HeaderLinesForm::row(i)).trimmed();
    EXPECT_EQ(rows, (QStringList{"PRODAVNICA", "", "ULICA 1", "GRAD", "PIB 123"}));

    captured(answer, &ads, false);
    ui.formAnswers.enqueue(answer);
    // Declining this dialog reports Cancelled, while the declined header dialog above reported
    // Done.
    EXPECT_EQ(FavShowAdLines(app), Outcome::Cancelled);
    QStringList edits, boxes;
    for (int i = 0; i < 8; ++i) {
        edits << ads.field(AdLinesForm::edit(i)).trimmed();
        boxes << ads.field(AdLinesForm::box(i));
    }
    EXPECT_EQ(edits, (QStringList{"PRODAVNICA", "", "ULICA 1", "GRAD", "PIB 123", "HVALA", "", "DOBRODOSLI"}));
    EXPECT_EQ(boxes, (QStringList{"1", "0", "1", "1", "1", "1", "0", "1"}));
    EXPECT_EQ(ads.field(AdLinesForm::Label3Visible), QStringLiteral("0"));
    EXPECT_EQ(ads.field(AdLinesForm::Label8), QStringLiteral("Reklamne poruke"));

    ui.clearMemo2();
    // Row 1 is padded with spaces and row 4 has 21 characters; the device keeps only its first 18.
    ui.formAnswers.enqueue([](Form& f) {
        f.setField(HeaderLinesForm::row(1), QStringLiteral("  TEL 051 123  "));
        f.setField(HeaderLinesForm::row(4), QStringLiteral("123456789012345678901"));  // cut to 18
        return true;
    });
    // Clearing the port log makes commands() count only this edit: five 101 reads of the lines,
    // then five 102 writes back.
    port.written.clear();
    EXPECT_EQ(FavEditHeader(app), Outcome::Done);
    EXPECT_EQ(commands(), (QList<int>{101, 101, 101, 101, 101, 102, 102, 102, 102, 102}));
    QStringList lines;
    for (const QJsonValue& v : device->state().value(u"textLines").toArray()) lines << v.toString().trimmed();
    EXPECT_EQ(lines, (QStringList{"PRODAVNICA", "TEL 051 123", "ULICA 1", "GRAD", "123456789012345678", "HVALA", "",
                                  "DOBRODOSLI"}));
    // The memo starts with the reading step, and the writing step follows somewhere after it.
    EXPECT_EQ(ui.memo2Lines.first(), QStringLiteral("CITANJE ZAGLAVLJA"));
    EXPECT_TRUE(ui.memo2Lines.contains(QStringLiteral("UPIS ZAGLAVLJA")));
}

// A cleared box writes its line unused; the others go as typed.
TEST_F(FavAdmin, AdvertisingLinesWithClearedBoxesGoUnused) {
    setLines(*this, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                     QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")});
    ui.formAnswers.enqueue([](Form& f) {
        // With all eight lines set, the label carries "(&)", unlike the earlier dialog that had
        // unused lines.
        EXPECT_EQ(f.field(AdLinesForm::Label8), QStringLiteral("Reklamne poruke (&)"));
        f.setField(AdLinesForm::box(2), QStringLiteral("0"));
        f.setField(AdLinesForm::box(7), QStringLiteral("0"));
        f.setField(AdLinesForm::edit(5), QStringLiteral("NOVA PORUKA"));
        return true;
    });
    EXPECT_EQ(FavEditAdLines(app), Outcome::Done);
    const QJsonArray lines = device->state().value(u"textLines").toArray();
    QStringList got;
    for (const QJsonValue& v : lines) got << (v.isNull() ? QStringLiteral("<unused>") : v.toString().trimmed());
    EXPECT_EQ(got, (QStringList{"A", "B", "<unused>", "D", "E", "NOVA PORUKA", "G", "<unused>"}));
    // One 102 write is sent per line, eight in all, whether the line is used or not.
    EXPECT_EQ(requestData(102).size(), 8);

    // A declined dialog sends no 102 at all, which the cleared log shows.
    ui.formAnswers.enqueue([](Form&) { return false; });
    port.written.clear();
    EXPECT_EQ(FavEditAdLines(app), Outcome::Cancelled);
    EXPECT_EQ(requestData(102).size(), 0);
}

// Each item sends one command with no dialog and leaves exactly one memo line.
TEST_F(FavAdmin, ModeExitsPaperAndDrawer) {
    const struct {
        Outcome (*run)(App&);
        int command;
        QString line;
    } cases[] = {
        {FavLeavePrinterMode, 31, "Komanda 031 ZATVOREN FISKAL PRINTER MOD -izvrsena!"},
        {FavEndPcDialogue, 121, "Komanda 121- KRAJ DIJALOGA  izvrsena!"},
        {FavPaperFeed, 40, "Komanda 040 POMJERANJE PAPIRA -izvrsena!"},
        {FavOpenDrawer, 41, "Komanda 041 OTVARANJE LADICE -izvrsena!"},
    };
    for (const auto& c : cases) {
        // The log and memo are cleared for each case, so a case sees only its own command and
        // line.
        port.written.clear();
        ui.clearMemo2();
        EXPECT_EQ(c.run(app), Outcome::Done) << c.command;
        EXPECT_EQ(commands(), QList<int>{c.command});
        EXPECT_EQ(ui.memo2Lines, QStringList{c.line}) << c.command;
    }
    // The drawer carries the IBSA number; the paper feed waits with messages
    // flowing, the drawer without.
    EXPECT_EQ(requestData(41), QList<QByteArray>{kIbsa});
}

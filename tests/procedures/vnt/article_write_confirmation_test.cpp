// An article write of the VNT menu against kovra-emu over a pseudo-terminal,
// with the device's faults switched on per case: the write counts only when
// the device acknowledged it and reads back what was written; otherwise the
// local row keeps what the user typed, unconfirmed, and the memo says what
// the device holds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "integration/emulator/emu_process.h"
#include "link/comm_settings.h"
#include "link/qt_serial_port.h"
#include "shell/forms.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "unit/vnt_codelists/codelist_fixture.h"
#include "vnt/vnt_codelist_procedures.h"

namespace kovra::test {
namespace {

// The device holds article 5 "Mlijeko" at 1.20, and so does the local table,
// confirmed.
const QByteArray kDeviceState = R"({"articles": [
  {"number": 5, "name": "Mlijeko", "barcode": "0", "group": 2, "tax": "E", "priceCents": 120,
   "soldMilli": 0, "valueCents": 0, "stockMilli": 0, "programmed": "01-03-24"}]})";

// Runs the emulator as a separate process and talks to it through a real serial port rooted in the
// fixture's folder. `live` is an App wired with that port and the real clock, so each write goes
// over the link and waits for the device's answers.
struct DeviceOnPty : CodeListFixture {
    EmuProcess emu;
    RealClock realClock;
    QtSerialPort real{folder.path()};
    App live{s, ui, realClock, settings, log, &real, &tables, folder.path(), &link};

    // Each case builds a new fixture, so every case gets a fresh device state file and a new
    // emulator started with that case's faults.
    explicit DeviceOnPty(const QString& faults) {
        static int argc = 1;
        static char name[] = "article_write_confirmation_test";
        static char* argv[] = {name, nullptr};
        // `argc` and `argv` are static because the application object keeps them for its whole
        // life. Only the first case creates the application; later cases reuse it.
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        QFile state(folder.file(QStringLiteral("device.json")));
        // The state is written before the emulator starts, because the emulator reads it through
        // `--state`.
        EXPECT_TRUE(state.open(QIODevice::WriteOnly) && state.write(kDeviceState) > 0);
        state.close();
        QStringList args{QStringLiteral("--family"), QStringLiteral("vnt"), QStringLiteral("--state"), state.fileName(),
                         QStringLiteral("--link"), folder.file(QStringLiteral("ports/com1"))};
        // With an empty fault string, no `--faults` argument is passed and the device behaves
        // normally.
        if (!faults.isEmpty()) args << QStringLiteral("--faults") << faults;
        // An empty result from `start` counts as a failed launch, and the emulator's error text is
        // printed with the failure.
        EXPECT_FALSE(emu.start(args).isEmpty()) << emu.errors().toStdString();
        s.DeviceType = 3;
        s.FontCharset = 238;
        // Answers come within one read on a loaded machine; an unanswered
        // request costs 41 reads of this.
        s.RecTimeout = 60;
        // The communication settings are applied only after `s` holds the device type, charset and
        // timeout, so the live App uses these values.
        ApplyCommSettings(live);
        // The local article 5 matches the device's article, with F_NW at 0. The cases expect F_NW
        // to stay 0 after a confirmed write and to become 1 after any failed one.
        storeRow(tables.f_roba, 1, f_roba::F_SIFRA_ROBE, 5, [](Table& t) {
            t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Mlijeko"));
            t.setString(f_roba::F_BAR_CODE, QStringLiteral("0"));
            t.setFloat(f_roba::F_SIFRA_GRUPA, 2);
            t.setFloat(f_roba::F_SIFRA_POR_STOPE, 1);
            t.setFloat(f_roba::F_CIJENA_ROBE, 1.2);
            t.setInteger(f_roba::F_NW, 0);
        });
        tables.f_roba.mergeChangeLog();
    }

    // Reads one field of article 5 as text, to compare against the expected stored values.
    std::optional<QString> row(const QString& field) {
        return text(tables.f_roba, f_roba::F_SIFRA_ROBE, 5, field);
    }
    // The confirmation's own lines in the result memo, in order.
    QStringList confirmationLines() const {
        // Keeps only the memo lines that start with the failure prefix or the "what the device
        // holds" prefix, so any other memo output does not affect the comparison.
        QStringList out;
        for (const QString& l : ui.memo2Lines)
            if (l.startsWith(QStringLiteral("Ne može")) || l.startsWith(QStringLiteral("Artikl broj="))) out << l;
        return out;
    }
};

// `name` and `price` are what the user types. The `stored*` fields, `nw` and `lines` are what the
// local row and the memo must show afterwards.
struct Case {
    const char* what;
    QString faults;
    QString name, price;
    Outcome outcome;
    QString storedName, storedPrice;
    int nw;
    QStringList lines;
};

// In every case the local row keeps what was typed; only F_NW and the memo differ. The
// 18-character cut counts "Mlijeko trajno 3.2" as 7+1+6+1+3. "1.355" is stored as "1.36" and
// "2.40" as "2.4", but the memo repeats the typed "2.40". The refused case uses no fault: the
// device rejects the negative price itself and still holds 1.20.
TEST(VntArticleWriteConfirmation, OnlyWhatTheDeviceHoldsConfirmsAWrite) {
    const QString failed = QStringLiteral("Ne može se upisati artikl broj=5  ");
    const Case cases[] = {
        {"acknowledged and read back equal", {}, QStringLiteral("Mlijeko"), QStringLiteral("1.35"), Outcome::Done,
         QStringLiteral("Mlijeko"), QStringLiteral("1.35"), 0, {}},
        {"write unanswered", QStringLiteral("mute=107"), QStringLiteral("Mlijeko"), QStringLiteral("1.35"),
         Outcome::Failed, QStringLiteral("Mlijeko"), QStringLiteral("1.35"), 1, {failed + QStringLiteral("Mlijeko")}},
        {"write refused", {}, QStringLiteral("Mlijeko"), QStringLiteral("-1.35"), Outcome::Failed,
         QStringLiteral("Mlijeko"), QStringLiteral("-1.35"), 1,
         {failed + QStringLiteral("Mlijeko"), QStringLiteral("Artikl broj=5 u uredjaju: cijena 1.20 (upisano -1.35)")}},
        {"acknowledged but lost", QStringLiteral("lose=107"), QStringLiteral("Mlijeko"), QStringLiteral("1.35"),
         Outcome::Failed, QStringLiteral("Mlijeko"), QStringLiteral("1.35"), 1,
         {failed + QStringLiteral("Mlijeko"), QStringLiteral("Artikl broj=5 u uredjaju: cijena 1.20 (upisano 1.35)")}},
        {"lost, name and price changed", QStringLiteral("lose=107"), QStringLiteral("Mlijeko 2l"),
         QStringLiteral("2.40"), Outcome::Failed, QStringLiteral("Mlijeko 2l"), QStringLiteral("2.4"), 1,
         {failed + QStringLiteral("Mlijeko 2l"),
          QStringLiteral("Artikl broj=5 u uredjaju: naziv Mlijeko (upisano Mlijeko 2l); cijena 1.20 (upisano 2.40)")}},
        {"name cut to the device's 18 is still confirmed", {}, QStringLiteral("Mlijeko trajno 3.2% 1l"),
         QStringLiteral("1.35"), Outcome::Done, QStringLiteral("Mlijeko trajno 3.2"), QStringLiteral("1.35"), 0, {}},
        {"national letters travel and come back", {}, QStringLiteral("Mlijeko čokoladno"), QStringLiteral("1.355"),
         Outcome::Done, QStringLiteral("Mlijeko čokoladno"), QStringLiteral("1.36"), 0, {}},
    };
    for (const Case& c : cases) {
        DeviceOnPty f(c.faults);
        // The form answer captures `c` by reference, which holds because it runs inside this
        // iteration. Group 2 and tax 1 match the stored row, so only the name and price can differ
        // from what the device holds.
        f.ui.formAnswers.enqueue([&](Form& form) {
            form.setField(ArticleForm::ESR, QStringLiteral("5"));
            form.setField(ArticleForm::ENR, c.name);
            form.setField(ArticleForm::EGR, QStringLiteral("2"));
            form.setField(ArticleForm::ETG, QStringLiteral("1"));
            form.setField(ArticleForm::ECR, c.price);
            return true;
        });
        // On a mismatch, the whole result memo is printed next to the case name.
        EXPECT_EQ(VntUpisArtikla(f.live), c.outcome) << c.what << ": " << f.ui.memo2Lines.join(u'|').toStdString();
        EXPECT_EQ(f.row(f_roba::F_NAZIV_ROBE), c.storedName) << c.what;
        EXPECT_EQ(f.row(f_roba::F_CIJENA_ROBE), c.storedPrice) << c.what;
        EXPECT_EQ(f.row(f_roba::F_NW), QString::number(c.nw)) << c.what;
        EXPECT_EQ(f.confirmationLines(), c.lines) << c.what;
    }
}

}  // namespace
}  // namespace kovra::test

// The tab buttons as a script runs them: kovra-cli against kovra-emu over a
// pseudo-terminal, and the table file as kovra-cli left it.
#include <gtest/gtest.h>

#include <QFile>

#include "integration/cli/cli_run.h"
#include "support/scripted_ui.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra::test {
namespace {

// The rows of f_por_stope.cds as "number|rate", in key order.
QStringList storedRates(Home& h) {
    ScriptedUi ui;
    Tables db{h.settings};
    // When the tables do not open, a single marker row is returned, so the comparison fails
    // visibly instead of matching an empty list.
    if (!db.OtvoriBazuPodataka(h.folder.path(), ui)) return {QStringLiteral("tables do not open")};
    QStringList out;
    Table& t = db.f_por_stope;
    // Walks the table from its first row to eof, giving the key order.
    for (t.first(); !t.eof(); t.next())
        out << QString::number(t.asInteger(f_por_stope::F_SIFRA_POR_STOPE)) + u'|' +
                   t.asString(f_por_stope::F_STOPA_POREZA);
    return out;
}

TEST(CliCodeListTabs, TaxRateReadFillsTheTaxRateFileInBothFamilies) {
    struct Case {
        const char* family;
        const char* deviceType;
        QString state;
    };
    // The two families report rates in different forms. 1700 is stored as 17.00 and 500 as 05.00,
    // while -1 on vnt and 65535 on fav both become **.**.
    const Case cases[] = {
        {"vnt", "3", QStringLiteral(R"({"taxRatesHundredths": [1700, -1, 500, 0]})")},
        {"fav", "2", QStringLiteral(R"({"taxRates": [1700, 65535, 500, 0]})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Home h;
        h.set("F_FISKUREDJ", c.deviceType);
        h.set("F_IDKASA", "1");
        h.set("F_VERZDRZ", "17");
        // The device state file is read by the emulator through --state before it answers.
        const QString state = h.folder.file(QStringLiteral("device.json"));
        QFile f(state);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.state.toUtf8());
        f.close();
        h.startDevice(c.family, {QStringLiteral("--state"), state});
        // The table starts empty, so the rows checked after the run come only from the read.
        ASSERT_TRUE(storedRates(h).isEmpty());

        const CliRun r = h.run({QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("run"),
                                QStringLiteral("Poreske Stope/Ocitaj stope")});

        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();
        EXPECT_EQ(storedRates(h), (QStringList{QStringLiteral("0|17.00"), QStringLiteral("1|**.**"),
                                               QStringLiteral("2|05.00"), QStringLiteral("3|00.00")}));
    }
}

}  // namespace
}  // namespace kovra::test

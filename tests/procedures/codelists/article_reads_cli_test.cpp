// "Ocitaj sve" as a script runs it: kovra-cli against kovra-emu over a
// pseudo-terminal, the device preloaded through its state file, and the
// article table compared whole as kovra-cli left its file.
#include <gtest/gtest.h>

#include <QFile>

#include "integration/cli/cli_run.h"
#include "procedures/codelists/article_reads_rows.h"
#include "support/scripted_ui.h"

namespace kovra::test {
namespace {

QString writeState(Home& h, const QString& json) {
    const QString path = h.folder.file(QStringLiteral("device.json"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json.toUtf8());
    return path;
}

// Rows the table held before the read: one the device no longer has, one
// with older values.
void putStaleRows(Home& h) {
    ScriptedUi ui;
    Tables db{h.settings};
    ASSERT_TRUE(db.OtvoriBazuPodataka(h.folder.path(), ui));
    putArticle(db, 2, QStringLiteral("Mlijeko staro"), 2, 1, 1.0);
    putArticle(db, 3, QStringLiteral("Stari"), 1, 0, 5.0, 1);
    db.f_roba.save();
}

QStringList storedArticles(Home& h) {
    ScriptedUi ui;
    Tables db{h.settings};
    if (!db.OtvoriBazuPodataka(h.folder.path(), ui)) return {QStringLiteral("tables not opened")};
    return articleLines(db.f_roba);
}

CliRun readAll(Home& h, int timeoutMs) {
    return h.run({QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1")), QStringLiteral("run"),
                  QStringLiteral("Robe - Atrikli/Ocitaj sve")},
                 timeoutMs);
}

TEST(CliArticleFullRead, VntTableEqualsTheDevicesArticles) {
    Home h;
    putStaleRows(h);
    const QString state = writeState(h, QStringLiteral(R"({"articles": [
        {"number": 1, "name": "Hljeb", "group": 1, "tax": "A", "priceCents": 100},
        {"number": 2, "name": "Mlijeko", "group": 2, "tax": "E", "priceCents": 120},
        {"number": 40, "name": "Sok", "group": 3, "tax": "J", "priceCents": 250},
        {"number": 7099, "name": "Zadnji", "group": 49, "tax": "K", "priceCents": 9999}]})"));
    h.startDevice("vnt", {QStringLiteral("--state"), state});
    const CliRun r = readAll(h, 60000);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();
    EXPECT_EQ(storedArticles(h), texts({"1 Hljeb 1 0 1 0", "2 Mlijeko 2 1 1.2 0", "40 Sok 3 2 2.5 0",
                                        "7099 Zadnji 49 3 99.99 0"}));
}

// Every place 1 to 11999 is asked with its 20 ms pause: some four minutes.
TEST(CliArticleFullRead, FavTableEqualsTheDevicesArticles) {
    Home h;
    h.set("F_FISKUREDJ", "2");
    h.set("F_IDKASA", "1");
    h.set("F_VERZDRZ", "17");
    h.set("F_REC_TIMEOUT", "1000");
    putStaleRows(h);
    const QString state = writeState(h, QStringLiteral(R"({"articles": [
        {"number": 1, "name": "Hljeb", "tax": 0, "department": 1, "price": 100},
        {"number": 2, "name": "Mlijeko", "tax": 1, "department": 2, "price": 120},
        {"number": 40, "name": "Sok", "tax": 2, "department": 3, "price": 250},
        {"number": 11999, "name": "Zadnji", "tax": 3, "department": 8, "price": 9999}]})"));
    h.startDevice("fav", {QStringLiteral("--state"), state});
    const CliRun r = readAll(h, 15 * 60000);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();
    EXPECT_EQ(storedArticles(h), texts({"1 Hljeb 1 0 1 0", "2 Mlijeko 2 1 1.2 0", "40 Sok 3 2 2.5 0",
                                        "11999 Zadnji 8 3 99.99 0"}));
}

}  // namespace
}  // namespace kovra::test

// The leveling run against the emulator's device models, in process: the
// lines go out as real article writes and come back through the parsers;
// the clock is the fake one.
#include <gtest/gtest.h>

#include <QVariantList>

#include "codelists/leveling.h"
#include "procedures/fav/fav_device_fixture.h"
#include "procedures/vnt/vnt_device_fixture.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "unit/vnt_codelists/codelist_fixture.h"

namespace kovra::test {
namespace {

namespace n = f_nivelacija;

const QString kWarning =
    QStringLiteral("Ako ste imali prodaju a mijenjate naziv ili barkod artikla\r\npotrebno je odstampati Dnevni izvjestaj?");

struct Line {
    int batch;
    int number;
    QString name;
    QString barCode;
    int group;
    int tax;
    double price;
};

void addLine(Table& lines, const Line& l) {
    lines.append();
    lines.setFloat(n::F_RBR, l.batch);
    lines.setFloat(n::F_SIFRA_ROBE, l.number);
    lines.setString(n::F_NAZIV_ROBE, l.name);
    lines.setString(n::F_BAR_CODE, l.barCode);
    lines.setFloat(n::F_SIFRA_GRUPA, l.group);
    lines.setFloat(n::F_SIFRA_POR_STOPE, l.tax);
    lines.setFloat(n::F_CIJENA_ROBE, l.price);
    lines.post();
    lines.mergeChangeLog();
}

void addArticle(Table& articles, const Line& l) {
    storeRow(articles, 1, f_roba::F_SIFRA_ROBE, l.number, [&](Table& t) {
        t.setString(f_roba::F_NAZIV_ROBE, l.name);
        t.setString(f_roba::F_BAR_CODE, l.barCode);
        t.setFloat(f_roba::F_SIFRA_GRUPA, l.group);
        t.setFloat(f_roba::F_SIFRA_POR_STOPE, l.tax);
        t.setFloat(f_roba::F_CIJENA_ROBE, l.price);
        t.setInteger(f_roba::F_NW, 0);
    });
    articles.mergeChangeLog();
}

// "batch/number" of every line of the table, all batches, in key order.
QStringList allLines(const Table& lines) {
    QStringList out;
    for (const Row* r : lines.allRows())
        out << QStringLiteral("%1/%2").arg(r->at(size_t(lines.fieldIndex(n::F_RBR))).num)
                   .arg(r->at(size_t(lines.fieldIndex(n::F_SIFRA_ROBE))).num);
    return out;
}

struct VntLeveling : VntDeviceFixture {
    VntLeveling() {
        s.FontCharset = 238;
        openTables();
    }
    void answerRun(const QString& batch, bool yes = true) {
        ui.inputAnswers << batch;
        ui.confirmAnswers << yes;
    }
    // The article numbers of the write requests (107 option P), in order.
    QStringList writes() const {
        QStringList out;
        for (const Heard& h : heardOf(107))
            if (h.data.startsWith('P')) out << QString::fromLatin1(h.data.mid(2, 4));
        return out;
    }
    // The leveling's lines of the activity log, without their time stamps.
    QStringList logLines() const {
        QStringList out;
        for (const QString& l : activityLog().split(u'\n')) {
            const qsizetype at = std::max(l.indexOf(QStringLiteral("Start  nivel")), l.indexOf(QStringLiteral("Kraj  nivel")));
            if (at >= 0) out << l.mid(at).trimmed();
        }
        return out;
    }
};

TEST_F(VntLeveling, ABatchIsWrittenLineByLineAndLeavesTheList) {
    addArticle(db.f_roba, {0, 9, QStringLiteral("Sok"), QStringLiteral("0"), 3, 2, 1.0});
    addLine(db.f_nivelacija, {1, 5, QStringLiteral("Mlijeko"), QStringLiteral("0"), 2, 1, 1.35});
    addLine(db.f_nivelacija, {1, 7, QStringLiteral("Hljeb"), QStringLiteral("123"), 1, 0, 0.8});
    // No name: the article as the table knows it, at the new price.
    addLine(db.f_nivelacija, {1, 9, QString(), QString(), 0, 0, 1.15});
    addLine(db.f_nivelacija, {2, 5, QStringLiteral("Drugi"), QStringLiteral("0"), 2, 1, 9.0});
    answerRun(QStringLiteral("1"));

    EXPECT_EQ(IzvrsiNivelaciju(app), Outcome::Done) << ui.messages.join(u'|').toStdString();

    EXPECT_EQ(writes(), (QStringList{QStringLiteral("0005"), QStringLiteral("0007"), QStringLiteral("0009")}));
    const emu::vnt::VntState device = deviceState();
    ASSERT_TRUE(device.articles.contains(9));
    EXPECT_EQ(device.articles[9].name, QByteArray("Sok"));
    EXPECT_EQ(device.articles[9].priceCents, 115);
    EXPECT_EQ(device.articles[9].group, 3);
    EXPECT_EQ(device.articles[5].priceCents, 135);
    // The batch filter stays: the grid shows the emptied batch; the other
    // batch waits in the table and in its file.
    EXPECT_EQ(db.f_nivelacija.recordCount(), 0);
    EXPECT_EQ(allLines(db.f_nivelacija), QStringList{QStringLiteral("2/5")});
    Tables again{settings};
    ASSERT_TRUE(again.OtvoriBazuPodataka(folder.path(), ui));
    EXPECT_EQ(allLines(again.f_nivelacija), QStringList{QStringLiteral("2/5")});
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Start  nivelacije - upisa nove robe"),
                                       QStringLiteral("Kraj  nivelacije - upisa nove robe")}));
    EXPECT_EQ(ui.eventsOf(QStringLiteral("confirm")), QStringList{kWarning});
    EXPECT_EQ(ui.stopButtonStates, (QList<bool>{true, false}));
}

// Runs that end before any line reaches the device keep every line.
TEST_F(VntLeveling, RunsThatWriteNothingKeepTheirLines) {
    struct Case {
        const char* what;
        QStringList inputs;
        QList<bool> confirms;
        Outcome outcome;
        QStringList messages;
        int shown;  // lines of the view afterwards
    };
    const Case cases[] = {
        {"a batch with no lines", {QStringLiteral("2")}, {true}, Outcome::Done, {}, 0},
        {"the warning answered No", {QStringLiteral("1")}, {false}, Outcome::Cancelled, {}, 2},
        {"no whole number", {QStringLiteral("1a")}, {}, Outcome::Failed,
         {QStringLiteral("Pogresan unos broja nivelacije  - pokusaj ponovo")}, 2},
        {"a nameless line of an unknown article", {QStringLiteral("1")}, {true}, Outcome::Failed,
         {QStringLiteral("Ne moze se u bazi pronaci artikl sa sifrom=8")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct Fresh : VntLeveling {
            void TestBody() override {}
        } f;
        addLine(f.db.f_nivelacija, {1, 8, QString(), QString(), 0, 0, 2.0});
        addLine(f.db.f_nivelacija, {1, 9, QStringLiteral("Sok"), QStringLiteral("0"), 1, 1, 1.0});
        for (const QString& i : c.inputs) f.ui.inputAnswers << i;
        for (bool y : c.confirms) f.ui.confirmAnswers << y;
        EXPECT_EQ(IzvrsiNivelaciju(f.app), c.outcome);
        EXPECT_EQ(f.heardOf(107), QList<Heard>());
        EXPECT_EQ(f.ui.messages, c.messages);
        EXPECT_EQ(f.db.f_nivelacija.recordCount(), c.shown);
        EXPECT_EQ(allLines(f.db.f_nivelacija), (QStringList{QStringLiteral("1/8"), QStringLiteral("1/9")}));
        EXPECT_EQ(f.ui.stopButtonStates, (QList<bool>{true, false}));
    }
}

// With the comparison, a line its article already matches leaves unwritten;
// a changed one and one whose article the table lacks are written.
TEST_F(VntLeveling, TheComparisonDropsOnlyLinesTheirArticlesMatch) {
    addArticle(db.f_roba, {0, 5, QStringLiteral("Mlijeko"), QStringLiteral("0"), 2, 1, 1.2});
    addArticle(db.f_roba, {0, 6, QStringLiteral("Jogurt"), QStringLiteral("0"), 2, 1, 0.9});
    addLine(db.f_nivelacija, {1, 5, QStringLiteral(" Mlijeko "), QStringLiteral("0 "), 2, 1, 1.20004});
    addLine(db.f_nivelacija, {1, 6, QStringLiteral("Jogurt"), QStringLiteral("0"), 2, 1, 0.95});
    addLine(db.f_nivelacija, {1, 7, QStringLiteral("Novi artikl"), QStringLiteral("0"), 2, 1, 3.0});
    ui.ticks << kLevelingCompareBox;
    answerRun(QStringLiteral("1"));

    EXPECT_EQ(IzvrsiNivelaciju(app), Outcome::Done) << ui.messages.join(u'|').toStdString();

    EXPECT_EQ(writes(), (QStringList{QStringLiteral("0006"), QStringLiteral("0007")}));
    EXPECT_EQ(allLines(db.f_nivelacija), QStringList());
    QStringList runLines;
    // The run's own lines, the answers of the device aside.
    for (const QString& l : ui.eventsOf(QStringLiteral("memo2")))
        if (!l.startsWith(QStringLiteral("Funkcija 107")) && !l.startsWith(QStringLiteral("Ostalo slobodno")))
            runLines << l;
    EXPECT_EQ(runLines, (QStringList{QStringLiteral("Uporedjujem artikle u tabelama \"F_ROBA\" i \"F_NIVELACIJA\"!"),
                                     QStringLiteral("Zavrseno uporedjivanje artikala!"),
                                     QStringLiteral("Nivelisem  artikle!"), QStringLiteral("Nivelacija  zavrsena!")}));
}

// The first line the device does not confirm ends the run and stays first;
// the lines after it are not tried; no end line is logged.
TEST_F(VntLeveling, AnUnconfirmedLineEndsTheRunAndStaysFirst) {
    addLine(db.f_nivelacija, {1, 5, QStringLiteral("Mlijeko"), QStringLiteral("0"), 2, 1, 1.35});
    addLine(db.f_nivelacija, {1, 6, QStringLiteral("Jogurt"), QStringLiteral("0"), 2, 1, 0.95});
    addLine(db.f_nivelacija, {1, 7, QStringLiteral("Kefir"), QStringLiteral("0"), 2, 1, 1.1});
    // The second write goes unanswered.
    answers = [](const Heard& h, int) {
        return !(h.command == 107 && h.data.startsWith('P') && h.data.mid(2, 4) == "0006");
    };
    answerRun(QStringLiteral("1"));

    EXPECT_EQ(IzvrsiNivelaciju(app), Outcome::Failed);

    EXPECT_EQ(writes(), (QStringList{QStringLiteral("0005"), QStringLiteral("0006")}));
    EXPECT_EQ(allLines(db.f_nivelacija), (QStringList{QStringLiteral("1/6"), QStringLiteral("1/7")}));
    EXPECT_EQ(CodeListFixture::value(db.f_roba, f_roba::F_SIFRA_ROBE, 6, f_roba::F_NW), 1.0);
    EXPECT_TRUE(ui.eventsOf(QStringLiteral("memo2")).contains(QStringLiteral("Ne može se upisati artikl broj=6  Jogurt")));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Start  nivelacije - upisa nove robe")});
    Tables again{settings};
    ASSERT_TRUE(again.OtvoriBazuPodataka(folder.path(), ui));
    EXPECT_EQ(allLines(again.f_nivelacija), (QStringList{QStringLiteral("1/6"), QStringLiteral("1/7")}));
}

// "Prekid upisa" during the run: the line being written finishes, the rest
// stay for the next run.
TEST_F(VntLeveling, TheStopButtonKeepsTheUnwrittenLines) {
    for (int number : {5, 6, 7})
        addLine(db.f_nivelacija, {1, number, QStringLiteral("Artikl"), QStringLiteral("0"), 2, 1, 1.0});
    s.AbortFlag = true;  // left over from an earlier run: cleared at the start
    ui.onProcessMessages = [this] {
        if (!writes().isEmpty()) s.AbortFlag = true;
    };
    answerRun(QStringLiteral("1"));

    EXPECT_EQ(IzvrsiNivelaciju(app), Outcome::Cancelled);

    EXPECT_EQ(writes(), QStringList{QStringLiteral("0005")});
    EXPECT_EQ(allLines(db.f_nivelacija), (QStringList{QStringLiteral("1/6"), QStringLiteral("1/7")}));
    EXPECT_EQ(ui.stopButtonStates, (QList<bool>{true, false}));
}

struct FavLeveling : FavDeviceFixture {
    FavLeveling() { openTables(); }
};

TEST_F(FavLeveling, TheFavFamilyWritesEachLineAsAFavArticle) {
    addLine(tables.f_nivelacija, {3, 5, QStringLiteral("Mlijeko"), QStringLiteral("0"), 2, 1, 1.35});
    addLine(tables.f_nivelacija, {3, 6, QStringLiteral("Jogurt"), QStringLiteral("0"), 2, 1, 0.95});
    ui.inputAnswers << QStringLiteral("3");
    ui.confirmAnswers << true;

    EXPECT_EQ(IzvrsiNivelaciju(app), Outcome::Done) << ui.messages.join(u'|').toStdString();

    EXPECT_EQ(requestData(116).size(), 2);
    EXPECT_EQ(allLines(tables.f_nivelacija), QStringList());
    EXPECT_DOUBLE_EQ(CodeListFixture::value(tables.f_roba, f_roba::F_SIFRA_ROBE, 6, f_roba::F_CIJENA_ROBE).value_or(-1), 0.95);
    EXPECT_EQ(CodeListFixture::value(tables.f_roba, f_roba::F_SIFRA_ROBE, 6, f_roba::F_NW), 0.0);
}

}  // namespace
}  // namespace kovra::test

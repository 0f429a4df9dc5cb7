// The FAV "Sifarnici" and "Artikli" procedures against the emulator's FAV
// device, in process, with the tables open in the test's folder.
#include <gtest/gtest.h>

#include "fav/fav_codelist_procedures.h"
#include "link/device_text.h"
#include "procedures/fav/fav_device_fixture.h"
#include "shell/forms.h"
#include "tables/columns.h"
#include "tables/store_row.h"

namespace kovra::test {
namespace {

// The fixture is built directly inside plain TEST bodies, so each loop case gets its own device,
// folder and tables.
struct CodeLists : FavDeviceFixture {
    // The device's misbehaviour towards one command: never answer it, or
    // answer a write of it as done but keep the old contents.
    int muteCommand = -1;
    // Defaults of -1 match no command byte, so the device behaves normally until a test sets one
    // of these.
    int loseCommand = -1;

    // One fresh device and folder per case of a table.
    void TestBody() override {}

    CodeLists() {
        openTables();
        s.FontCharset = 238;
        // The device always receives and carries out the request; only afterwards are its state
        // and answer changed for the chosen command.
        port.onWrite = [this](const QByteArray& request, ScriptedSerialPort& p) {
            // The command byte sits at offset 7; a request of 7 bytes or fewer yields -1, which
            // matches neither default.
            const int command = request.size() > 7 ? quint8(request[7]) : -1;
            const QJsonObject before = device->state();
            const auto replies = device->receive(request);
            // State taken before the request is restored after the device answered, so the
            // acknowledgement still goes out while the contents stay old.
            if (command == loseCommand) device->setState(before);
            if (command == muteCommand) return;
            for (const emu::Reply& r : replies) p.queue(r.frame);
        };
        // The device holds article 5 "Mlijeko" at 1.20 in department 2,
        // and so does the local table, confirmed.
        editState([](QJsonObject& st) {
            // The device keeps the price as 120, which the memo lines below show as 1.20, against
            // the table's 1.2.
            st[u"articles"] = QJsonArray{QJsonObject{{QStringLiteral("number"), 5},
                                                     {QStringLiteral("name"), QStringLiteral("Mlijeko")},
                                                     {QStringLiteral("tax"), 1},
                                                     {QStringLiteral("department"), 2},
                                                     {QStringLiteral("price"), 120}}};
        });
        // Register 1 and NW 0 make this row the confirmed copy of the device's article 5.
        storeRow(tables.f_roba, 1, f_roba::F_SIFRA_ROBE, 5, [](Table& t) {
            t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("Mlijeko"));
            t.setString(f_roba::F_BAR_CODE, QStringLiteral("0"));
            t.setFloat(f_roba::F_SIFRA_GRUPA, 2);
            t.setFloat(f_roba::F_SIFRA_POR_STOPE, 1);
            t.setFloat(f_roba::F_CIJENA_ROBE, 1.2);
            t.setInteger(f_roba::F_NW, 0);
        });
        tables.f_roba.mergeChangeLog();
        // The log is cleared so commands() and requestsSeen() count only the procedure under test.
        port.written.clear();
    }

    // Queues one answer for the article dialog; localOnly sets the cbUnos box to "1", and "0"
    // otherwise.
    void answerArticleForm(const QString& number, const QString& name, const QString& group, const QString& tax,
                           const QString& price, bool localOnly = false) {
        ui.formAnswers.enqueue([=](Form& f) {
            f.setField(ArticleForm::ESR, number);
            f.setField(ArticleForm::ENR, name);
            f.setField(ArticleForm::EGR, group);
            f.setField(ArticleForm::ETG, tax);
            f.setField(ArticleForm::ECR, price);
            f.setField(ArticleForm::cbUnos, localOnly ? QStringLiteral("1") : QStringLiteral("0"));
            return true;
        });
    }
    // Answers are queued in call order, so the first answer goes to the first prompt.
    void answerInputs(const QStringList& answers) {
        for (const QString& a : answers) ui.inputAnswers.enqueue(a);
    }
    // Looks up register 1 and the given number, returning nullopt when there is no such row; on a
    // hit the table cursor is left on that row.
    std::optional<QString> article(int number, const QString& field) {
        if (!tables.f_roba.locate(QStringList{f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE}, QVariantList{1, number}))
            return std::nullopt;
        return tables.f_roba.asString(field);
    }
    QStringList messages() const { return ui.eventsOf(QStringLiteral("message")); }
    // Keeps only the memo lines that judge a write: the failure line, the line giving what the
    // device holds, and the success lines.
    QStringList confirmationLines() const {
        QStringList out;
        for (const QString& l : memo2Texts())
            if (l.startsWith(QStringLiteral("Ne može")) || l.startsWith(QStringLiteral("Artikl broj=")) ||
                l.contains(QStringLiteral("izvrseno uspjesno")))
                out << l;
        return out;
    }
};

// An article write is confirmed only when its 116 was acknowledged and the
// read-back holds what was written; otherwise the user's values stay,
// unconfirmed, and the memo says what the device holds.
TEST(FavArticleWrite, OnlyWhatTheDeviceHoldsConfirmsAWrite) {
    // The failure line ends in two spaces and then the article's name, as the cases below append
    // it.
    const QString failed = QStringLiteral("Ne može se upisati artikl broj=5  ");
    const QString done = QStringLiteral("    Funkcija  115 CITANJE ARTIKLA 5 izvrsena uspjesno   \r\n"
                                        "Upis artikla 5 izvrseno uspjesno   \r\n");
    const QString longName = QStringLiteral("Mlijeko trajno 3.2% masti, litarsko pakovanje");
    struct Case {
        const char* what;
        int mute, lose;
        QString name, price;
        Outcome outcome;
        QString storedName, storedPrice;
        int nw;
        QStringList lines;
    };
    // NW 1 marks an unconfirmed row; the stored name and price are always the user's values, even
    // when the device refused or lost them.
    const Case cases[] = {
        {"acknowledged and read back equal", -1, -1, QStringLiteral("Mlijeko"), QStringLiteral("1.35"), Outcome::Done,
         QStringLiteral("Mlijeko"), QStringLiteral("1.35"), 0, {done}},
        // The device carried the write out but its answer never came: the
        // read-back agrees, yet nothing acknowledged the write.
        {"write unanswered", 116, -1, QStringLiteral("Mlijeko"), QStringLiteral("1.35"), Outcome::Failed,
         QStringLiteral("Mlijeko"), QStringLiteral("1.35"), 1, {failed + QStringLiteral("Mlijeko")}},
        {"write refused", -1, -1, QStringLiteral("Mlijeko"), QStringLiteral("-1.35"), Outcome::Failed,
         QStringLiteral("Mlijeko"), QStringLiteral("-1.35"), 1,
         {failed + QStringLiteral("Mlijeko"), QStringLiteral("Artikl broj=5 u uredjaju: cijena 1.20 (upisano -1.35)")}},
        {"acknowledged but lost", -1, 116, QStringLiteral("Mlijeko"), QStringLiteral("1.35"), Outcome::Failed,
         QStringLiteral("Mlijeko"), QStringLiteral("1.35"), 1,
         {failed + QStringLiteral("Mlijeko"), QStringLiteral("Artikl broj=5 u uredjaju: cijena 1.20 (upisano 1.35)")}},
        {"read-back unanswered", 115, -1, QStringLiteral("Mlijeko"), QStringLiteral("1.35"), Outcome::Failed,
         QStringLiteral("Mlijeko"), QStringLiteral("1.35"), 1, {failed + QStringLiteral("Mlijeko")}},
        {"name cut to the device's 36 is still confirmed", -1, -1, longName, QStringLiteral("1.35"), Outcome::Done,
         longName.left(32), QStringLiteral("1.35"), 0, {done}},
    };
    // A new fixture per case keeps one case's muted or lost command and device state out of the
    // next.
    for (const Case& c : cases) {
        CodeLists f;
        f.muteCommand = c.mute;
        f.loseCommand = c.lose;
        f.answerArticleForm(QStringLiteral("5"), c.name, QStringLiteral("2"), QStringLiteral("1"), c.price);
        EXPECT_EQ(FavUpisPojedineSifreRobe(f.app), c.outcome) << c.what << ": " << f.memo2Texts().join(u'|').toStdString();
        EXPECT_EQ(f.article(5, f_roba::F_NAZIV_ROBE), c.storedName) << c.what;
        EXPECT_EQ(f.article(5, f_roba::F_CIJENA_ROBE), c.storedPrice) << c.what;
        // NW reads "0" when the write was confirmed and "1" when it was not.
        EXPECT_EQ(f.article(5, f_roba::F_NW), QString::number(c.nw)) << c.what;
        EXPECT_EQ(f.confirmationLines(), c.lines) << c.what;
    }
}

// A write of an article the table lacks appends it, marked, so that a
// later run can write it again; no other row is touched.
TEST(FavArticleWrite, UnconfirmedNewArticleIsAppendedMarked) {
    // Only the 116 write is muted: the device stores article 9, but no acknowledgement arrives, so
    // the write cannot be confirmed.
    CodeLists f;
    f.muteCommand = 116;
    f.answerArticleForm(QStringLiteral("9"), QStringLiteral("Hljeb"), QStringLiteral("1"), QStringLiteral("0"),
                        QStringLiteral("0.90"));
    EXPECT_EQ(FavUpisArtikla(f.app), Outcome::Failed);
    EXPECT_EQ(f.article(9, f_roba::F_NAZIV_ROBE), QStringLiteral("Hljeb"));
    EXPECT_EQ(f.article(9, f_roba::F_NW), QStringLiteral("1"));
    // Article 5 keeps its confirmed mark and price while the new row is appended.
    EXPECT_EQ(f.article(5, f_roba::F_NW), QStringLiteral("0"));
    EXPECT_EQ(f.article(5, f_roba::F_CIJENA_ROBE), QStringLiteral("1.2"));
}

// Group 0 is outside the 1 to 8 range; only FavUpisPojedineSifreRobe stores a local-only article
// before the range check.
TEST(FavArticleWrite, LocalOnlyChoiceComesBeforeTheBoundsOnlyInTheSifarniciItem) {
    const QString bounds = QStringLiteral("Šifra odjeljenja/podgrupe ne može biti manja od 1 niti veća od 8!");
    {
        CodeLists f;
        f.answerArticleForm(QStringLiteral("7"), QStringLiteral("Sol"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("0.50"), true);
        // It stores the row marked unconfirmed, shows no message and sends nothing to the device.
        EXPECT_EQ(FavUpisPojedineSifreRobe(f.app), Outcome::Done);
        EXPECT_EQ(f.messages(), QStringList());
        EXPECT_EQ(f.article(7, f_roba::F_NAZIV_ROBE), QStringLiteral("Sol"));
        EXPECT_EQ(f.article(7, f_roba::F_NW), QStringLiteral("1"));
        EXPECT_EQ(f.requestsSeen(), 0);
    }
    {
        CodeLists f;
        f.answerArticleForm(QStringLiteral("7"), QStringLiteral("Sol"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("0.50"), true);
        // FavUpisArtikla checks the range first, so it fails with that message, stores nothing and
        // sends nothing.
        EXPECT_EQ(FavUpisArtikla(f.app), Outcome::Failed);
        EXPECT_EQ(f.messages(), QStringList{bounds});
        EXPECT_EQ(f.article(7, f_roba::F_NAZIV_ROBE), std::nullopt);
        EXPECT_EQ(f.requestsSeen(), 0);
    }
}

TEST(FavArticleRead, FirstReadAfterStartUpStoresTheArticle) {
    CodeLists f;
    ASSERT_TRUE(f.tables.f_roba.locate(QStringList{f_roba::F_ID_KASE, f_roba::F_SIFRA_ROBE}, QVariantList{1, 5}));
    // Removing the confirmed row leaves the table without article 5, so the read must create it.
    f.tables.f_roba.deleteRecord();
    f.tables.f_roba.mergeChangeLog();
    f.answerInputs({QStringLiteral("5")});
    EXPECT_EQ(FavOcitajArtikl(f.app), Outcome::Done);
    // The device's 120 is stored as the price 1.2.
    EXPECT_EQ(f.article(5, f_roba::F_NAZIV_ROBE), QStringLiteral("Mlijeko"));
    EXPECT_EQ(f.article(5, f_roba::F_CIJENA_ROBE), QStringLiteral("1.2"));
}

TEST(FavArticleRead, RangeFromFiveToThreeSendsNothing) {
    CodeLists f;
    // A start of 5 above an end of 3 gives an empty range: the run ends as Done without any
    // request.
    f.answerInputs({QStringLiteral("5"), QStringLiteral("3")});
    EXPECT_EQ(FavOcitajArtikleOdBroja(f.app), Outcome::Done);
    EXPECT_EQ(f.requestsSeen(), 0);
}

TEST(FavArticleDeletion, RangeTenToTwelveDeletesAndReadsEach) {
    CodeLists f;
    f.answerInputs({QStringLiteral("10"), QStringLiteral("12")});
    EXPECT_EQ(FavBrisanjeArtikalaOdDo(f.app), Outcome::Done);
    // Each number in 10 to 12 gets a 116 write followed by a 115 read-back, in order.
    EXPECT_EQ(f.commands(), (QList<int>{116, 115, 116, 115, 116, 115}));
    // Bytes 2 to 37 of each 116 request are 36 bytes of 0xFF.
    for (const QByteArray& d : f.requestData(116)) EXPECT_EQ(d.mid(2, 36), QByteArray(36, '\xFF'));
    QStringList deleted;
    for (const QString& l : f.memo2Texts())
        if (l.startsWith(QStringLiteral("Obrisan")) || l.startsWith(QStringLiteral("Artikl broj "))) deleted << l;
    // The memo names each deleted number with five digits after "!".
    EXPECT_EQ(deleted, (QStringList{QStringLiteral("Obrisan artikl broj=!00010"), QStringLiteral("Obrisan artikl broj=!00011"),
                                    QStringLiteral("Obrisan artikl broj=!00012")}));
}

TEST(FavArticleDeletion, UnansweredDeletionIsReportedAndTheRunGoesOn) {
    CodeLists f;
    // With every 116 unanswered, each article is reported as not deleted, and the run still
    // finishes as Done.
    f.muteCommand = 116;
    f.answerInputs({QStringLiteral("5"), QStringLiteral("6")});
    EXPECT_EQ(FavBrisanjeArtikalaOdDo(f.app), Outcome::Done);
    QStringList lines;
    for (const QString& l : f.memo2Texts())
        if (l.contains(QStringLiteral("obrisan"))) lines << l;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Artikl broj 00005 nije obrisan !"),
                                  QStringLiteral("Artikl broj 00006 nije obrisan !")}));
}

TEST(FavArticleDeletion, WholeBaseAnsweredNoSendsNothing) {
    // Refusing the first question, or accepting it and refusing the second, both end as Cancelled
    // before any request is sent.
    for (const QList<bool>& answers : {QList<bool>{false}, QList<bool>{true, false}}) {
        CodeLists f;
        for (bool a : answers) f.ui.confirmAnswers.enqueue(a);
        EXPECT_EQ(FavBrisanjeBazeArtikala(f.app), Outcome::Cancelled);
        EXPECT_EQ(f.requestsSeen(), 0);
    }
}

TEST(FavArticleDeletion, WholeBaseStopsWhenAsked) {
    CodeLists f;
    f.ui.confirmAnswers.enqueue(true);
    f.ui.confirmAnswers.enqueue(true);
    int steps = 0;
    // The third message-pump call raises AbortFlag; by then three delete and read-back pairs have
    // gone out.
    f.ui.onProcessMessages = [&] {
        if (++steps == 3) f.s.AbortFlag = true;
    };
    EXPECT_EQ(FavBrisanjeBazeArtikala(f.app), Outcome::Cancelled);
    EXPECT_EQ(f.commands(), (QList<int>{116, 115, 116, 115, 116, 115}));
    // The memo names how far the interrupted run got, here articles 1 to 3.
    EXPECT_TRUE(f.memo2Texts().contains(QStringLiteral("Brisanje baze artikala prekinuto; obrisani su artikli 1 do 3")));
    // The local row of article 5 is still there after the interrupted run.
    EXPECT_EQ(f.article(5, f_roba::F_NAZIV_ROBE), QStringLiteral("Mlijeko"));
}

// Each department row names its tax index by its first letter (Latin or
// Cyrillic, upper case only) and its name from the third character on; an
// empty name empties the department.
TEST(FavDepartments, RowsGiveTaxIndexAndName) {
    // 18 bytes of 0xFF is the device's mark for an empty department name.
    const QByteArray empty(18, '\xFF');
    const struct {
        const char* what;
        QString row;
        int taxIndex;
        QByteArray name;
    } cases[] = {
        {"E, hyphen, word", QStringLiteral("E-Pica"), 1, QByteArray("Pica").leftJustified(18, ' ')},
        {"lower-case e", QStringLiteral("e-Pica"), 0, QByteArray("Pica").leftJustified(18, ' ')},
        {"J alone", QStringLiteral("J"), 2, empty},
        {"Cyrillic K", QStringLiteral("К-Pice"), 3, QByteArray("Pice").leftJustified(18, ' ')},
        {"empty row", QString(), 0, empty},
    };
    for (const auto& c : cases) {
        CodeLists f;
        f.s.FontCharset = 204;
        f.ui.formAnswers.enqueue([&](Form& form) {
            // Only row 1 takes the case; rows 2 to 8 hold "A-X", so eight departments are written
            // each time.
            for (int k = 1; k <= 8; ++k) form.setField(GroupListForm::key(k), k == 1 ? c.row : QStringLiteral("A-X"));
            return true;
        });
        EXPECT_EQ(FavUnosGrupaRoba(f.app), Outcome::Done) << c.what;
        // Eight 112 writes, one per department, after the eight 111 reads.
        const QList<QByteArray> writes = f.requestData(112);
        ASSERT_EQ(writes.size(), 8) << c.what;
        EXPECT_EQ(quint8(writes[0][0]), 0) << c.what;
        // Bytes 1 to 18 of the write hold the name padded with spaces to 18, or the empty mark
        // when no name follows.
        EXPECT_EQ(writes[0].mid(1, 18), c.name) << c.what;
        EXPECT_EQ(f.commands().mid(0, 8), QList<int>(8, 111)) << c.what;
    }
}

TEST(FavDepartments, UnansweredDepartmentShowsAnEmptyRow) {
    CodeLists f;
    // With every 111 unanswered, each department reads as empty, and declining the dialog ends as
    // Cancelled.
    f.muteCommand = 111;
    QStringList shown;
    f.ui.formAnswers.enqueue([&](Form& form) {
        for (int k = 1; k <= 8; ++k) shown << form.field(GroupListForm::key(k));
        return false;
    });
    EXPECT_EQ(FavUnosGrupaRoba(f.app), Outcome::Cancelled);
    EXPECT_EQ(shown, QStringList(8, QString()));
}

TEST(FavInputChecks, RefusedInputSendsNothing) {
    const QString sixFigures = QStringLiteral("Lozinka mora imati  6 karaktera)");
    const QString notANumber = QStringLiteral("Unesena lozinka mora biti broj!");
    struct Case {
        const char* what;
        std::function<Outcome(CodeLists&)> run;
        QString message;
    };
    // Builds a case that fills the operator dialog with number 3, name "Ana" and the given
    // password, then runs the entry.
    const auto operatorWith = [](const QString& password) {
        return [password](CodeLists& f) {
            f.ui.formAnswers.enqueue([password](Form& form) {
                form.setField(OperatorForm::Edit1, QStringLiteral("3"));
                form.setField(OperatorForm::Edit2, QStringLiteral("Ana"));
                form.setField(OperatorForm::Edit3, password);
                return true;
            });
            return FavUpisOperatera(f.app);
        };
    };
    const Case cases[] = {
        {"customer IBK 1", [](CodeLists& f) { f.answerInputs({QStringLiteral("1")}); return FavCitanjeKupaca(f.app); },
         QStringLiteral("Greska unosa IBK kupca!")},
        {"password of seven figures", operatorWith(QStringLiteral("1234567")), sixFigures},
        {"empty password", operatorWith(QString()), notANumber},
        {"article number not a number", [](CodeLists& f) { f.answerInputs({QStringLiteral("x")}); return FavOcitajArtikl(f.app); },
         QStringLiteral("OCITAVANJE ARTIKLA - mora biti broj")},
    };
    // Each refusal fails with exactly its one message and no request reaches the device.
    for (const Case& c : cases) {
        CodeLists f;
        EXPECT_EQ(c.run(f), Outcome::Failed) << c.what;
        EXPECT_EQ(f.messages(), QStringList{c.message}) << c.what;
        EXPECT_EQ(f.requestsSeen(), 0) << c.what;
    }
}

// A header line the device holds empty (18 bytes 0xFF) is stored as an
// empty text, not as 18 letters of the code page.
TEST(FavHeader, LinesGoToTheTableAndEmptyLinesStayEmpty) {
    CodeLists f;
    f.editState([](QJsonObject& st) {
        st[u"textLines"] = QJsonArray{QStringLiteral("PRODAVNICA 1"), QStringLiteral("033 123 456")};
    });
    EXPECT_EQ(favReadHeaderIntoTable(f.app), Outcome::Done);
    // One 101 read for each of the five header fields stored in the table.
    EXPECT_EQ(f.commands(), (QList<int>{101, 101, 101, 101, 101}));
    // The header lands in a single row; the three lines the device holds empty are stored as empty
    // texts.
    ASSERT_EQ(f.tables.f_objekat.recordCount(), 1);
    QStringList stored;
    for (const QString& field : {f_objekat::F_NAZIV_OBJEKTA, f_objekat::F_TEL_BROJ, f_objekat::F_NAZIV_FIRME,
                                 f_objekat::F_ADRESA_FIRME, f_objekat::F_STAT_BROJ})
        stored << f.tables.f_objekat.asString(field);
    EXPECT_EQ(stored, (QStringList{QStringLiteral("PRODAVNICA 1"), QStringLiteral("033 123 456"), QString(), QString(),
                                   QString()}));
}

// The operations the code-list tabs call: the requests in order, and what
// each leaves in the tables.
TEST(FavTabOperations, RequestsAndStoredRows) {
    struct Case {
        const char* what;
        std::function<Outcome(CodeLists&)> run;
        QList<int> commands;
        std::function<void(CodeLists&)> check;
    };
    const Case cases[] = {
        {"deletion of one article",
         [](CodeLists& f) {
             // favDeleteArticle returns no outcome, so the case reports Done itself; the checks
             // show both the local row and the device's only article removed.
             favDeleteArticle(f.app, 5);
             return Outcome::Done;
         },
         {116, 115},
         [](CodeLists& f) {
             EXPECT_EQ(f.article(5, f_roba::F_NAZIV_ROBE), std::nullopt);
             EXPECT_TRUE(f.device->state().value(u"articles").toArray().isEmpty());
         }},
        {"tax-rate edit, an unset rate among them",
         [](CodeLists& f) {
             f.ui.formAnswers.enqueue([](Form& form) {
                 form.setField(TaxRateForm::me(0), QStringLiteral("17.00"));
                 form.setField(TaxRateForm::me(1), QStringLiteral("**.**"));
                 form.setField(TaxRateForm::me(2), QStringLiteral("0"));
                 form.setField(TaxRateForm::me(3), QStringLiteral("5.5"));
                 return true;
             });
             // Four 107 requests and then four 108 requests; the "**.**" rate is kept in taxRates
             // as kTaxRateUnset.
             return favEditTaxRates(f.app);
         },
         {107, 107, 107, 107, 108, 108, 108, 108},
         [](CodeLists& f) {
             EXPECT_EQ(f.s.taxRates, (std::array<double, 4>{17.0, kTaxRateUnset, 0.0, 5.5}));
         }},
        {"operator entry and refresh",
         [](CodeLists& f) {
             Form form = OperatorForm::spec().make();
             f.ui.formAnswers.enqueue([](Form& filled) {
                 filled.setField(OperatorForm::Edit1, QStringLiteral("3"));
                 filled.setField(OperatorForm::Edit2, QStringLiteral(" Ana "));
                 filled.setField(OperatorForm::Edit3, QStringLiteral("123456"));
                 return true;
             });
             // The entry sends 118 and the refresh sends 117, and the stored name is checked only
             // after trimming.
             const Outcome o = favEnterOperator(f.app, form);
             favRefreshOperator(f.app);
             return o;
         },
         {118, 117},
         [](CodeLists& f) {
             ASSERT_TRUE(f.tables.f_operateri.locate(QStringList{f_operateri::F_ID_KASE, f_operateri::F_SIFRA_OPERATERA},
                                                     QVariantList{1, 3}));
             EXPECT_EQ(f.tables.f_operateri.asString(f_operateri::F_NAZIV_OPERATERA).trimmed(), QStringLiteral("Ana"));
             EXPECT_EQ(f.tables.f_operateri.asString(f_operateri::F_LOZINKA_OPERATERA), QStringLiteral("123456"));
         }},
        {"customer entry",
         [](CodeLists& f) {
             Form form = CustomerForm::spec().make();
             f.ui.formAnswers.enqueue([](Form& filled) {
                 filled.setField(CustomerForm::ESifra_VPklijenta, QStringLiteral("7"));
                 filled.setField(CustomerForm::ENazivVPklijenta, QStringLiteral("Kupac"));
                 filled.setField(CustomerForm::ENazivSjedistaVPklijenta, QStringLiteral("Sarajevo"));
                 filled.setField(CustomerForm::EIBKVPklijenta, QStringLiteral("4200000000097"));
                 return true;
             });
             // One 126 request followed by one 125 request, and the customer row lands under
             // register 1 and number 7.
             return favEnterCustomer(f.app, form);
         },
         {126, 125},
         [](CodeLists& f) {
             ASSERT_TRUE(f.tables.f_kupci.locate(QStringList{f_kupci::F_ID_KASE, f_kupci::F_SIFRA_KUPCA},
                                                 QVariantList{1, 7}));
             EXPECT_EQ(f.tables.f_kupci.asString(f_kupci::F_NAZIV_KUPCA).trimmed(), QStringLiteral("Kupac"));
             EXPECT_EQ(f.tables.f_kupci.asString(f_kupci::F_IBO_KUPCA), QStringLiteral("4200000000097"));
         }},
    };
    // The trace names the case in any failure, and a fresh fixture keeps the command logs apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeLists f;
        EXPECT_EQ(c.run(f), Outcome::Done) << f.memo2Texts().join(u'|').toStdString();
        EXPECT_EQ(f.commands(), c.commands);
        c.check(f);
    }
}

}  // namespace
}  // namespace kovra::test

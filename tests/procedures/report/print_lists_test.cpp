// The printed lists of the articles and customers tabs, painted to a real PDF
// file and read back as text.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <ostream>

#include "appcore/app_context.h"
#include "report/code_list_prints.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "shell/errors.h"
#include "tables/columns.h"

// The font library keeps a cache it never frees: under the leak checker of
// the sanitizer build that is not a fault of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Readable texts in failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kovra::test {
namespace {

void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "report_print_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
}

const QStringList kHeader = {QStringLiteral("PRODAVNICA KOD MOSTA"), QStringLiteral("TEL 051 123 456"),
                             QStringLiteral("KOVRA TRGOVINA DOO"), QStringLiteral("GLAVNA 7 BANJA LUKA"),
                             QStringLiteral("JIB 4400000000001")};

// A program folder with its seven tables open, as the window has them.
struct PrintFixture {
    TempFolder folder;
    ScriptedUi ui;
    AppContext context{folder.path(), ui, folder.path(), std::make_unique<FakeClock>()};
    App& app = context.app();

    PrintFixture() {
        ensureGuiApplication();
        initHome(folder.path());
        EXPECT_TRUE(app.db->OtvoriBazuPodataka(folder.path(), ui)) << ui.messages.join(u'|').toStdString();
    }
    void header() {
        Table& t = app.db->f_objekat;
        t.append();
        t.setFloat(f_objekat::F_RBR, 1);
        const QStringList fields = {f_objekat::F_NAZIV_OBJEKTA, f_objekat::F_TEL_BROJ, f_objekat::F_NAZIV_FIRME,
                                    f_objekat::F_ADRESA_FIRME, f_objekat::F_STAT_BROJ};
        for (int i = 0; i < fields.size(); ++i) t.setString(fields[i], kHeader[i]);
        t.post();
    }
    void article(int code, const QString& bar, const QString& name, int group, int tax, double price) {
        Table& t = app.db->f_roba;
        t.append();
        t.setFloat(f_roba::F_SIFRA_ROBE, code);
        t.setString(f_roba::F_BAR_CODE, bar);
        t.setString(f_roba::F_NAZIV_ROBE, name);
        t.setFloat(f_roba::F_SIFRA_GRUPA, group);
        t.setFloat(f_roba::F_SIFRA_POR_STOPE, tax);
        t.setFloat(f_roba::F_CIJENA_ROBE, price);
        t.post();
    }
    // The printout the procedure handed over, written to a file and read
    // back by pdftotext: pages of lines, blanks collapsed, empty lines gone.
    QList<QStringList> pages() {
        EXPECT_EQ(ui.printouts.size(), 1);
        if (ui.printouts.isEmpty()) return {};
        const QString pdf = folder.file(QStringLiteral("list.pdf"));
        writePrintoutPdf(ui.printouts.last(), pdf);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QList<QStringList> out;
        QStringList pageTexts = text.split(u'\f');
        if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty()) pageTexts.removeLast();
        for (const QString& page : pageTexts) {
            QStringList lines;
            for (const QString& line : page.split(u'\n')) {
                const QString l = line.simplified();
                if (!l.isEmpty()) lines << l;
            }
            out << lines;
        }
        return out;
    }
};

bool havePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

const QString kArticleHeads = QStringLiteral("Sifra Robe Barcode Naziv Grupa Poreska stopa Cijena");
const QString kArticleTitle = QStringLiteral("Lista artikala fiskalne kase");

// Every page is compared whole: the heading on the first, title and column
// heads on each, then the next rows in the view's order, then the page
// number; together the pages hold every row once.
TEST(PrintedLists, HundredArticlesPrintInTheViewsOrderOverNumberedPages) {
    if (!havePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    PrintFixture f;
    f.header();
    // Names run against the codes, so the name order is not the code order.
    QStringList rows;
    for (int code = 1; code <= 100; ++code)
        f.article(code, QStringLiteral("38%1").arg(code, 11, 10, QLatin1Char('0')),
                  QStringLiteral("ARTIKL %1").arg(1000 - code), code % 7 + 1, code % 4 + 1, code * 1.25);
    for (int code = 100; code >= 1; --code)
        rows << QStringLiteral("%1 38%2 ARTIKL %3 %4 %5 %6")
                    .arg(code)
                    .arg(code, 11, 10, QLatin1Char('0'))
                    .arg(1000 - code)
                    .arg(code % 7 + 1)
                    .arg(code % 4 + 1)
                    .arg(QString::number(code * 1.25, 'f', 2));
    // A row of another register is outside the view and is not printed.
    f.article(500, QStringLiteral("1"), QStringLiteral("DRUGA KASA"), 1, 1, 1);
    Table& t = f.app.db->f_roba;
    t.edit();
    t.setFloat(f_roba::F_ID_KASE, 2);
    t.post();
    t.setIndexName(QStringLiteral("I_ASC_") + f_roba::F_NAZIV_ROBE);
    t.first();
    const int current = t.recNo();

    ASSERT_EQ(PrintArticleList(f.app), Outcome::Done);
    EXPECT_EQ(f.ui.eventsOf(QStringLiteral("printout")), QStringList{kArticleTitle});
    EXPECT_EQ(t.recNo(), current);  // the grid's row stays where it was

    const QList<QStringList> pages = f.pages();
    ASSERT_GE(pages.size(), 2);
    int next = 0;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        QStringList top = p == 0 ? kHeader : QStringList();
        top << kArticleTitle << kArticleHeads;
        const QString foot = QStringLiteral("Strana %1 od %2").arg(p + 1).arg(pages.size());
        const int count = int(pages[p].size()) - int(top.size()) - 1;
        ASSERT_GT(count, 0);
        const QStringList expected = top + rows.mid(next, count) + QStringList{foot};
        EXPECT_EQ(pages[p], expected);
        next += count;
    }
    EXPECT_EQ(next, 100);
}

// The heading and the rows come only from open tables; the customer list
// shows number, name, both address lines and IBK.
TEST(PrintedLists, HeadingAndRowsOnlyWhileTheDatabaseIsOpen) {
    if (!havePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString customerHeads = QStringLiteral("Sifra kupca Naziv Adresa Adresa 2 IBK");
    struct Case {
        const char* name;
        bool customers;
        bool open;
        QStringList lines;
    };
    const QList<Case> cases = {
        {"articles, open", false, true,
         kHeader + QStringList{kArticleTitle, kArticleHeads, QStringLiteral("7 3871 ČOKOLADA 2 3 2.50"),
                               QStringLiteral("Strana 1 od 1")}},
        {"articles, closed", false, false, {kArticleTitle, kArticleHeads, QStringLiteral("Strana 1 od 1")}},
        {"customers, open", true, true,
         kHeader + QStringList{QStringLiteral("Lista kupaca"), customerHeads,
                               QStringLiteral("12 KUPAC DOO ULICA 1 78000 BANJA LUKA 4401234567890"),
                               QStringLiteral("Strana 1 od 1")}},
        {"customers, closed", true, false,
         {QStringLiteral("Lista kupaca"), customerHeads, QStringLiteral("Strana 1 od 1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f;
        f.header();
        f.article(7, QStringLiteral("3871"), QStringLiteral("ČOKOLADA"), 2, 3, 2.5);
        Table& k = f.app.db->f_kupci;
        k.append();
        k.setFloat(f_kupci::F_SIFRA_KUPCA, 12);
        k.setString(f_kupci::F_NAZIV_KUPCA, QStringLiteral("KUPAC DOO"));
        k.setString(f_kupci::F_ADR_A_KUPCA, QStringLiteral("ULICA 1"));
        k.setString(f_kupci::F_ADR_B_KUPCA, QStringLiteral("78000 BANJA LUKA"));
        k.setString(f_kupci::F_IBO_KUPCA, QStringLiteral("4401234567890"));
        k.post();
        f.app.db->databaseOpen = c.open;
        ASSERT_EQ(c.customers ? PrintCustomerList(f.app) : PrintArticleList(f.app), Outcome::Done);
        const QList<QStringList> pages = f.pages();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages[0], c.lines);
    }
}

// A PDF that cannot be written raises with the file's name (kovra-cli and
// the preview show it) instead of passing as printed.
TEST(PrintedLists, APdfThatCannotBeWrittenRaises) {
    PrintFixture f;
    ASSERT_EQ(PrintArticleList(f.app), Outcome::Done);
    ASSERT_EQ(f.ui.printouts.size(), 1);
    const QString path = f.folder.file(QStringLiteral("missing/list.pdf"));
    try {
        writePrintoutPdf(f.ui.printouts[0], path);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace kovra::test

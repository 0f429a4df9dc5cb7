// How long the articles tab keeps the window busy at 12000 articles: a page
// scrolled, a column title clicked, a bar-code typed, a number typed. Each
// step includes the grid's repaint, as the user waits for it. The window runs
// offscreen on a program folder whose port leads nowhere (no device needed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "appcore/app_context.h"
#include "gui/main_window.h"
#include "shell/settings.h"
#include "support/temp_folder.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

constexpr int kArticles = 12000;

const char* const kWords[] = {"Mlijeko", "Hljeb", "Čokolada", "Šećer", "Sir",    "Kafa",
                              "Sok",     "Jogurt", "Ćevapi",  "Đus",   "Brašno", "Ulje",
                              "Tjestenina", "Riža", "Keks",   "Voda",  "Pivo",   "Vino"};
const char* const kKinds[] = {"bijeli", "integralni", "1l", "0,5l", "200g", "500g",
                              "1kg",    "domaći",     "light", "classic"};

void fill(Table& t) {
    for (int n = 1; n <= kArticles; ++n) {
        t.append();
        t.setFloat(f_roba::F_SIFRA_ROBE, n);
        t.setString(f_roba::F_BAR_CODE, QString::number(3870000000000LL + (qint64(n) * 7919) % 1000000));
        t.setString(f_roba::F_NAZIV_ROBE, QStringLiteral("%1 %2 %3")
                                              .arg(QString::fromUtf8(kWords[(n * 7) % 18]),
                                                   QString::fromUtf8(kKinds[(n * 13) % 10]))
                                              .arg((n * 104729) % 997));
        t.setFloat(f_roba::F_SIFRA_GRUPA, n % 49 + 1);
        t.setFloat(f_roba::F_SIFRA_POR_STOPE, n % 4);
        t.setFloat(f_roba::F_CIJENA_ROBE, (n % 1000) * 1.25);
        t.setInteger(f_roba::F_NW, n % 3 == 0 ? 1 : 0);
        t.post();
    }
}

struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<TF_Sifarnici> window;
    QTableView* grid = nullptr;
    QLineEdit* barCode = nullptr;
    QLineEdit* number = nullptr;

    Fixture() {
        initHome(folder.path());
        // Port 1 leads to a path that does not exist: the start-up probe
        // fails at once instead of waiting for a device.
        QDir(folder.path()).mkdir(QStringLiteral("ports"));
        QFile::link(folder.file(QStringLiteral("no-device")), folder.file(QStringLiteral("ports/com1")));
        Settings(folder.path()).SettingWrite(QStringLiteral("F_COMPORTNUMBER"), QStringLiteral("1"));
        window = std::make_unique<TF_Sifarnici>(folder.path(), folder.path(), std::make_unique<RealClock>(),
                                                [](QtUi& ui) {
                                                    ui.setAutoAnswer([](QtUi::Box, const QString&) {
                                                        return QtUi::Answer{false, std::nullopt};
                                                    });
                                                });
        window->resize(1016, 654);
        window->show();
        QCoreApplication::processEvents();
        fill(window->context().app().db->f_roba);
        window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(5);
        grid = window->findChild<QTableView*>(QStringLiteral("DBGridRoba"));
        barCode = window->findChild<QLineEdit*>(QStringLiteral("EditS"));
        number = window->findChild<QLineEdit*>(QStringLiteral("EditSearch"));
        window->qtUi().processMessages();  // the grid takes the rows
        settle();
    }
    // What the user waits for: the events the step queued and the repaint.
    void settle() {
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
    }
    void clickTitle(int column) {
        QHeaderView* h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 4, h->height() / 2));
    }
    void clearSearch() {
        QTest::keyClick(window.get(), Qt::Key_F9);
        clickTitle(0);
        settle();
    }
};

// Held until main ends it: a window left for the static destructors would
// outlive its QApplication and crash the exit.
std::unique_ptr<Fixture>& fixtureHolder() {
    static std::unique_ptr<Fixture> f;
    return f;
}

Fixture& fixture() {
    std::unique_ptr<Fixture>& f = fixtureHolder();
    if (!f) f = std::make_unique<Fixture>();
    return *f;
}

}  // namespace

// One page down, and back to the top at the end.
static void BM_ScrollPage(benchmark::State& state) {
    Fixture& f = fixture();
    f.clearSearch();
    QScrollBar* bar = f.grid->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        f.settle();
    }
    state.counters["rows"] = f.grid->model()->rowCount();
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

// A click on a title, in turn the name, the price and the number.
static void BM_SortByTitle(benchmark::State& state) {
    Fixture& f = fixture();
    f.clearSearch();
    const int columns[] = {2, 5, 0};
    int i = 0;
    for (auto _ : state) {
        f.clickTitle(columns[i++ % 3]);
        f.settle();
    }
}
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond);

// A bar code typed into the box, one figure at a time, as far as a single
// match; then the box is emptied for the next round. The grid ordered by
// number (range 0) or by name (range 1).
static void BM_BarCodeSearch(benchmark::State& state) {
    Fixture& f = fixture();
    f.clearSearch();
    if (state.range(0) == 1) {
        f.clickTitle(2);
        f.settle();
    }
    const QString typed = QStringLiteral("3870000567");
    int i = 0;
    for (auto _ : state) {
        f.barCode->setText(typed.left(i % typed.size() + 1));
        f.settle();
        ++i;
    }
    f.clearSearch();
}
BENCHMARK(BM_BarCodeSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An article number typed into the box, the grid ordered by number
// (range 0) or by name (range 1).
static void BM_NumberSearch(benchmark::State& state) {
    Fixture& f = fixture();
    f.clearSearch();
    if (state.range(0) == 1) {
        f.clickTitle(2);
        f.settle();
    }
    int i = 0;
    for (auto _ : state) {
        f.number->setText(QString::number((i++ * 7919) % kArticles + 1));
        f.settle();
    }
    f.clearSearch();
}
BENCHMARK(BM_NumberSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtureHolder().reset();
    return 0;
}

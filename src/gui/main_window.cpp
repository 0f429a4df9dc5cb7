#include "gui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QAbstractButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include "access/logon.h"
#include "appcore/main_window.h"
#include "appcore/menu_registry.h"
#include "gui/article_search.h"
#include "gui/artwork.h"
#include "gui/dialog_presenters.h"
#include "gui/code_list_grid.h"
#include "gui/entry_runner.h"
#include "gui/keyboard_label.h"
#include "gui/keyboard_layouts.h"
#include "gui/splash.h"
#include "gui/status_line.h"
#include "gui/table_model.h"
#include "gui/tray.h"
#include "link/fav_link.h"
#include "shell/activity_log.h"
#include "shell/errors.h"

namespace kovra {
namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

void setBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}

// Characters a column is given: text columns as wide as their field allows
// (long names get a useful share); 0 for numbers, as wide as their title.
int columnChars(const QString& field) {
    static const QHash<QString, int> chars = {
        {f_objekat::F_NAZIV_OBJEKTA, 26}, {f_objekat::F_NAZIV_FIRME, 26},    {f_operateri::F_NAZIV_OPERATERA, 26},
        {f_por_stope::F_NAZIV_POR_STOPE, 26}, {f_grupe_roba::F_NAZIV_GRUPA, 26}, {f_roba::F_NAZIV_ROBE, 26},
        {f_kupci::F_NAZIV_KUPCA, 26},     {f_roba::F_BAR_CODE, 14},          {f_objekat::F_ADRESA_FIRME, 18},
        {f_kupci::F_ADR_A_KUPCA, 18},     {f_kupci::F_ADR_B_KUPCA, 18},      {f_kupci::F_ADR_C_KUPCA, 18},
        {f_kupci::F_IBO_KUPCA, 13},       {f_objekat::F_RBR, 0},             {f_operateri::F_SIFRA_OPERATERA, 0},
        {f_por_stope::F_SIFRA_POR_STOPE, 0}, {f_grupe_roba::F_SIFRA_GRUPA, 0}, {f_roba::F_SIFRA_ROBE, 0},
        {f_kupci::F_SIFRA_KUPCA, 0},
    };
    return chars.value(field, 16);
}

// The column of a grid that takes the spare width: its first name column.
bool isNameColumn(const QString& field) {
    static const QStringList names = {f_objekat::F_NAZIV_OBJEKTA, f_operateri::F_NAZIV_OPERATERA,
                                      f_por_stope::F_NAZIV_POR_STOPE, f_grupe_roba::F_NAZIV_GRUPA,
                                      f_roba::F_NAZIV_ROBE, f_kupci::F_NAZIV_KUPCA,
                                      f_nivelacija::F_NAZIV_ROBE};
    return names.contains(field);
}

void sizeColumns(CodeListGrid& grid, const CodeListTab& tab) {
    QHeaderView* h = grid.horizontalHeader();
    const QFontMetrics titles = h->fontMetrics();
    const QFontMetrics cells = grid.fontMetrics();
    int spare = -1;
    for (int c = 0; c < tab.columns.size(); ++c) {
        const QString& field = tab.columns[c].field;
        int width = titles.horizontalAdvance(tab.columns[c].title) + 20;
        // Bar codes are figures, wider than the average letter: the column
        // holds a whole EAN-13 or a 14-figure code without cutting it.
        const int chars = field == f_roba::F_BAR_CODE
                              ? cells.horizontalAdvance(QString(columnChars(field), u'0'))
                              : cells.averageCharWidth() * columnChars(field);
        width = qMax(width, chars + 16);
        h->resizeSection(c, qMax(60, width));
        if (spare < 0 && isNameColumn(field)) spare = c;
    }
    grid.setSpareColumn(spare);
}

}  // namespace

QLocale collationLocale(int fontCharset) {
    switch (fontCharset) {
    case 204: return QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia);
    case 238: return QLocale(QLocale::Croatian, QLocale::Croatia);
    default: return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

TF_Sifarnici::TF_Sifarnici(const QString& programFolder, const QString& logFolder,
                           std::unique_ptr<Clock> clock, QWidget* parent)
    : TF_Sifarnici(programFolder, logFolder, std::move(clock), {}, parent) {}

TF_Sifarnici::TF_Sifarnici(const QString& programFolder, const QString& logFolder,
                           std::unique_ptr<Clock> clock,
                           const std::function<void(QtUi&)>& prepareUi, QWidget* parent)
    : QMainWindow(parent, kWindowFlags) {
    setObjectName(QStringLiteral("F_Sifarnici"));
    setWindowTitle(QStringLiteral("SIFARNICI"));
    setWindowIcon(applicationIcon());
    exit_ = [](int code) { QCoreApplication::exit(code); };

    // The core exists before the widgets only as objects: nothing is read,
    // sent or shown until the creation sequence below.
    context_ = std::make_unique<AppContext>(programFolder, ui_, logFolder, std::move(clock));
    language_ = new KeyboardLanguage(this);
    language_->setApp(&context_->app());
    tray_ = new TrayIcon(this);
    runner_ = new EntryRunner(context_->app(), this);

    // The status line watches the core's port: every exchange passes it.
    status_ = new StatusLine(statusBar(), programFolder);
    if (SerialPort* port = context_->app().port) {
        observedPort_ = std::make_unique<ObservedPort>(*port);
        observedPort_->onEvent = [this](ObservedPort::Event event, const QString& detail) {
            if (event == ObservedPort::Event::Opened)
                status_->showPort(context_->app().s.DeviceType, observedPort_->settings());
            status_->showExchange(event, detail);
        };
        context_->app().port = observedPort_.get();
    }

    buildWidgets();
    ui_.attach({this, bottom_.Memo1, bottom_.Memo2, bottom_.ProgressBar1, bottom_.cbMemoLog,
                bottom_.cbPLULog, tray_->icon(), bottom_.Image1});
    ui_.setKeyboardLabelFactory(
        [language = QPointer<KeyboardLanguage>(language_)](QWidget* parent) -> QWidget* {
            return language ? new KeyboardLanguageLabel(*language, parent) : nullptr;
        });
    ui_.setAfterProcessMessages([this] {
        // A stop asked for before a transfer loop began (during a question
        // or the exchanges ahead of it) must not be undone by the loop
        // clearing the flag at its start: while a stop waits, it stays set.
        if (pendingStop_ != PendingStop::None) context_->app().s.AbortFlag = true;
        refreshGrids();
    });
    ui_.setNoticeSink([this](const QString& text) { status_->note(text); });
    installDialogPresenters(ui_, *context_, this);
    buildFromRegistry();
    if (prepareUi) prepareUi(ui_);

    // The client area asked for, as far as the screen has room for it (a
    // small or scaled screen): no part of the window starts off the screen.
    QSize size(1016, 654);
    if (QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        // What the title bar and frame of a typical desktop take.
        size = size.boundedTo(room.size() - QSize(8, 36));
        move(room.topLeft());
    }
    resize(size);
    // Key preview: the window sees keys before the focused control.
    qApp->installEventFilter(this);

    // The start-up probe may wait for a silent device: the pointer says so.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        context_->create();
    } catch (const std::exception& e) {
        ui_.errorMessage(errorText(e));
    }
    QApplication::restoreOverrideCursor();
    redrawState();

#ifndef QT_NO_SESSIONMANAGER
    // Qt asks not to end the program here: a logout may still be cancelled.
    // If it is not, whatever way the session then ends the program, the
    // tables are on disk already.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { commitData(); });
#endif

    // Procedures that change a table while messages flow (Delay) show their
    // rows as they go.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(250);
    connect(refreshTimer_, &QTimer::timeout, this, &TF_Sifarnici::refreshGrids);
    refreshTimer_->start();
}

TF_Sifarnici::~TF_Sifarnici() {
    qApp->removeEventFilter(this);
    refreshTimer_->stop();
    // A row still in edit in a grid is kept, as leaving the row would keep it.
    for (TableModel* m : std::as_const(models_))
        if (m) m->postPending();
    for (CodeListPage& p : pages_) p.grid->setModel(nullptr);
    qDeleteAll(models_);
    models_.clear();
    try {
        context_->close();
    } catch (const Error& e) {
        ui_.message(e.text());
    }
    ui_.attach({});
    ui_.setNoticeSink({});
    ui_.setStopButtonSink({});
    if (observedPort_) observedPort_->onEvent = {};
    context_.reset();
}

void TF_Sifarnici::buildWidgets() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("F_SifarniciClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("PanelKeyboard"));
    strip->setFixedHeight(18);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    lblKeyboardLanguage_ = new KeyboardLanguageLabel(*language_, strip);
    stripRow->addWidget(lblKeyboardLanguage_);
    stripRow->addStretch(1);
    column->addWidget(strip);

    PageControl1_ = new QTabWidget(central);
    PageControl1_->setObjectName(QStringLiteral("PageControl1"));
    for (const CodeListTab& tab : codeListTabs()) {
        CodeListPage page = buildCodeListPage(tab, PageControl1_);
        page.grid->busy = [this] { return runner_->busy(); };
        if (page.navigator) {
            page.navigator->confirmDelete = [this] {
                return ui_.confirm(QStringLiteral("Delete record?"));
            };
            runner_->guard(page.navigator);
        }
        if (tab.table == &Tables::f_roba) {
            // The article grid: read-only whole rows, the cursor row yellow.
            page.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            page.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            QPalette p = page.grid->palette();
            p.setColor(QPalette::Highlight, QColor(255, 255, 0));
            p.setColor(QPalette::HighlightedText, Qt::black);
            p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(255, 255, 0));
            p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
            page.grid->setPalette(p);
        } else if (tab.table != &Tables::f_nivelacija) {
            setBackground(page.grid, QColor(169, 250, 250));
        }
        if (tab.table == &Tables::f_operateri) page.grid->deleteAllowed = true;
        const int pageIndex = int(pages_.size());
        connect(page.grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, pageIndex](int column) { sortByTitle(pageIndex, column); });
        if (tab.table == &Tables::f_nivelacija) {
            // The box that adds the comparison step to the leveling run.
            auto* compare = new QCheckBox(QStringLiteral("Uporedi artikle prije upisa"), page.page);
            compare->setObjectName(QStringLiteral("cbUporediArtikle"));
            page.top->addWidget(compare);
            ui_.addBox(kLevelingCompareBox, compare);
        }
        PageControl1_->addTab(page.page, tab.caption);
        pages_ << page;
        models_ << nullptr;
    }
    column->addWidget(PageControl1_, 1);

    // The articles page's search row with the abort button.
    CodeListPage& articles = pages_[kArticlesPage];
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(4);
    search_ = new ArticleSearch(context_->app(), articles.page, searchRow);
    search_->busy = [this] { return runner_->busy(); };
    search_->viewChanged = [this] {
        if (CodeListGrid* g = pages_[kArticlesPage].grid) g->refresh();
    };
    searchRow->addStretch(1);
    btnPrekid_ = new QPushButton(QStringLiteral("Prekid upisa"), articles.page);
    btnPrekid_->setObjectName(QStringLiteral("btnPrekid"));
    btnPrekid_->setEnabled(false);
    searchRow->addWidget(btnPrekid_);
    articles.top->insertLayout(0, searchRow);
    connect(btnPrekid_, &QPushButton::clicked, this, &TF_Sifarnici::btnPrekidClick);

    bottom_ = buildBottomPanel(central);
    column->addWidget(bottom_.panel);
    setCentralWidget(central);

    connect(PageControl1_, &QTabWidget::currentChanged, this, [this] { tabGuard(); });
    connect(bottom_.tipKase, &QButtonGroup::idClicked, this, &TF_Sifarnici::rgTipKaseClick);
    connect(bottom_.Button2, &QPushButton::clicked, this, &TF_Sifarnici::Button2Click);
    connect(bottom_.Button3, &QToolButton::clicked, this, &TF_Sifarnici::Button3Click);
    connect(tray_, &TrayIcon::restoreRequested, this, &TF_Sifarnici::restoreFromTray);
    connect(tray_, &TrayIcon::stopRequested, this, &TF_Sifarnici::Zatvori1Click);
}

void TF_Sifarnici::buildFromRegistry() {
    pageButtons_.resize(pages_.size());
    menus_ = buildMainMenus(context_->registry(), *runner_, this);
    setMenuWidget(menus_.strip);

    for (const Entry& e : context_->registry()) {
        if (isMenuRow(e)) continue;
        const qsizetype slash = e.path.indexOf(u'/');
        const QString tab = e.path.left(slash);
        const QString caption = e.path.mid(slash + 1);
        if (tab == QStringLiteral("Panel")) {
            QPushButton* b = caption == QStringLiteral("Import ")           ? bottom_.osve
                             : caption == QStringLiteral("Export")          ? bottom_.Button23
                             : caption == QStringLiteral("Isprazni tabele") ? bottom_.Button24
                                                                            : nullptr;
            if (b) runner_->bind(b, e);
            continue;
        }
        if (e.path == QStringLiteral("Robe - Atrikli/Prekid upisa")) continue;  // btnPrekid
        for (int i = 0; i < codeListTabs().size(); ++i) {
            if (codeListTabs()[i].caption != tab) continue;
            auto* b = new QPushButton(caption, pages_[i].page);
            b->setObjectName(e.path);
            addPageButton(pages_[i], b);
            pageButtons_[i] << b;
            runner_->bind(b, e);
        }
    }
    runner_->guard(bottom_.rgTipKase);
    runner_->guard(bottom_.Button2);
    // A layout chosen mid-transfer would rewrite settings.ini and switch the
    // device texts' character set under the procedure. An entry form's own
    // indicator stays live: the procedure waits for its form.
    runner_->guard(lblKeyboardLanguage_);
    runner_->setAbortControl(btnPrekid_);
    ui_.setStopButtonSink([this](bool enabled) { runner_->stopButton(enabled); });
    runner_->showError = [this](const QString& text) { ui_.errorMessage(text); };
    runner_->beforeRun = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        status_->note(QStringLiteral("radim..."));
        // A row typed into a grid is stored before a procedure reads the table.
        for (TableModel* m : std::as_const(models_))
            if (m) m->postPending();
    };
    runner_->afterRun = [this] {
        QApplication::restoreOverrideCursor();
        if (autoLogonPending_)
            QMetaObject::invokeMethod(this, &TF_Sifarnici::runPendingAutoLogon, Qt::QueuedConnection);
        if (status_->bar()->currentMessage() == QStringLiteral("radim...")) status_->bar()->clearMessage();
        redrawState();
        // Queued, so that whoever started the step finishes with it first.
        if (pendingStop_ != PendingStop::None)
            QMetaObject::invokeMethod(this, &TF_Sifarnici::finishPendingStop, Qt::QueuedConnection);
    };
    orderFocus();
}

void TF_Sifarnici::orderFocus() {
    // Tab follows the page as it is laid out: the search row above the grid,
    // the grid, its navigator, then the page's buttons (made last, from the
    // registry), and after the pages the bottom panel.
    for (int i = 0; i < pages_.size(); ++i) {
        QList<QWidget*> order;
        if (i == kArticlesPage)
            order << search_->barCodeBox() << search_->numberBox() << search_->clearButton() << btnPrekid_;
        order << pages_[i].grid;
        if (pages_[i].navigator)
            for (QAbstractButton* b : pages_[i].navigator->findChildren<QAbstractButton*>()) order << b;
        order << pageButtons_.value(i);
        for (int k = 1; k < order.size(); ++k) QWidget::setTabOrder(order[k - 1], order[k]);
    }
    const QList<QWidget*> bottom = {bottom_.osve,     bottom_.Button23, bottom_.Button24,
                                    bottom_.cbMemoLog, bottom_.cbPLULog, bottom_.vnt,
                                    bottom_.fav,      bottom_.leIBFM,   bottom_.Button2,
                                    bottom_.cbAutoLogin, bottom_.Memo1, bottom_.Button3,
                                    bottom_.Memo2};
    for (int k = 1; k < bottom.size(); ++k) QWidget::setTabOrder(bottom[k - 1], bottom[k]);
}

void TF_Sifarnici::openMenuBar() {
    QMenuBar* bar = menus_.fav->isVisible() ? menus_.fav : menus_.vnt;
    for (QAction* a : bar->actions()) {
        if (!a->isVisible()) continue;
        bar->setFocus(Qt::ShortcutFocusReason);
        bar->setActiveAction(a);
        return;
    }
}

void TF_Sifarnici::bindGrids() {
    if (!context_->window().tablesOpen || !context_->app().db) return;
    Tables& db = *context_->app().db;
    for (int i = 0; i < codeListTabs().size(); ++i) {
        if (models_[i]) continue;
        const CodeListTab& tab = codeListTabs()[i];
        auto* model = new TableModel(db.*tab.table, tab.columns, tab.editable, this);
        if (tab.table == &Tables::f_roba) model->setColouring(TableModel::Colouring::ByNewFlag);
        model->setErrorSink([this](const QString& text) { ui_.message(text); });
        model->setBusyCheck([this] { return runner_->busy(); });
        Table* table = &(db.*tab.table);
        model->setInsertRegisterNumber([&db, table] { return db.registerNumberOf(*table); });
        models_[i] = model;
        pages_[i].grid->bind(model);
        sizeColumns(*pages_[i].grid, tab);
    }
}

void TF_Sifarnici::sortByTitle(int page, int column) {
    CodeListGrid* grid = pages_.value(page).grid;
    if (!grid) return;
    if (page == kArticlesPage) {
        // The same orders as Ctrl+F1..F6, with the same checks.
        search_->sortByColumn(column);
    } else if (TableModel* model = models_.value(page);
               model && context_->app().db && context_->app().db->databaseOpen && !runner_->busy()) {
        // A grid whose table has no index on the column keeps its order.
        const QString index = model->indexForColumn(column);
        Table& t = model->table();
        if (!index.isEmpty() && t.active() && model->postPending()) {
            try {
                t.setIndexName(index);
            } catch (const Error& e) {
                ui_.message(e.text());
            }
        }
        grid->refresh();
    }
    // The header turned its arrow on the click: it shows the order in force.
    grid->showSortColumn();
}

void TF_Sifarnici::applyCollation() {
    if (!context_->window().tablesOpen || !context_->app().db) return;
    const int charset = context_->app().s.FontCharset;
    if (charset == collationCharset_) return;
    collationCharset_ = charset;
    // Names sort as the layout's language sorts them ("Čokolada" among the
    // C words), in the grids and in the name orders of Ctrl+F1..F6.
    auto collator = std::make_shared<QCollator>(collationLocale(charset));
    const Table::TextOrder order = [collator](const QString& a, const QString& b) {
        return collator->compare(a, b);
    };
    Tables& db = *context_->app().db;
    for (const CodeListTab& tab : codeListTabs()) (db.*tab.table).setTextOrder(order);
}

void TF_Sifarnici::refreshGrids() {
    applyCollation();
    for (int i = 0; i < pages_.size(); ++i)
        if (models_.value(i)) pages_[i].grid->refresh();
}

void TF_Sifarnici::drawFamily() {
    const MainWindowState& w = context_->window();
    {
        const QSignalBlocker block(bottom_.tipKase);
        bottom_.tipKase->setExclusive(false);
        bottom_.vnt->setChecked(w.tipKaseItem == 0);
        bottom_.fav->setChecked(w.tipKaseItem == 1);
        bottom_.tipKase->setExclusive(true);
    }
    bottom_.leIBFM->setText(w.leIBFM);
    bottom_.leIBFM->setVisible(w.favAddressShown);
    bottom_.leIBFMLabel->setVisible(w.favAddressShown);
    bottom_.Button2->setVisible(w.favAddressShown);
    showFamilyMenu(menus_, w.mainMenu);
}

void TF_Sifarnici::redrawState() {
    const Session& s = context_->app().s;
    drawFamily();
    runner_->familyChanged();
    applyMenuVisibility(menus_, s.menus);
    bottom_.cbMemoLog->setEnabled(s.menus.memoLogEnabled);
    // A box the user may no longer change must not keep the request dumps
    // going for whoever logs on next.
    if (!s.menus.memoLogEnabled) bottom_.cbMemoLog->setChecked(false);
    bottom_.cbAutoLogin->setChecked(s.autoLoginTicked);
    applyLevelTips(menus_, s.userName, s.userLevel);
    if (const SerialPort* port = context_->app().port) status_->showPort(s.DeviceType, port->settings());
    if (context_->window().tablesOpen) bindGrids();
    refreshGrids();
}

void TF_Sifarnici::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring from the task bar is no new showing.
    if (event->spontaneous() || showing_) return;
    showing_ = true;
    runShowing();
    showing_ = false;
}

void TF_Sifarnici::runShowing() {
    App& app = context_->app();
    MainWindowState& w = context_->window();
    runner_->run([&] {
        if (app.s.FirstShow) {
            QPointer<Tstartup> splash = new Tstartup(this);
            struct Destroy {
                QtUi& ui;
                QPointer<Tstartup>& splash;
                ~Destroy() {
                    ui.setSplashProgress(nullptr);
                    delete splash.data();
                }
            } destroy{ui_, splash};
            splash->show();
            ++splashCount_;
            if (onSplashShown) onSplashShown(*splash);
            QCoreApplication::processEvents();
            if (splash) {
                splash->progressBar()->setValue(0);
                ui_.setSplashProgress(splash->progressBar());
            }
            firstShowing(app, w);
            try {
                language_->setUpFromFontCharset(app.s.FontCharset);
            } catch (...) {
                // The keyboard-language step gives no message of its own.
            }
        }
        bindGrids();
        tabGuard();
    });
    // The automatic logon (and its greeting) once the window is on the
    // screen: a show event comes before the window is mapped, and a box
    // asked here would stand alone on the desktop.
    autoLogonPending_ = true;
    QMetaObject::invokeMethod(this, &TF_Sifarnici::runPendingAutoLogon, Qt::QueuedConnection);
}

void TF_Sifarnici::runPendingAutoLogon() {
    // Something still runs (a procedure started in the meantime): the logon
    // follows its end (afterRun).
    if (!autoLogonPending_ || runner_->busy()) return;
    // Closed during the showing's run: no logon questions over no window.
    if (!isVisible()) {
        autoLogonPending_ = false;
        return;
    }
    autoLogonPending_ = false;
    runner_->run([this] { AutoLogon(context_->app()); });
}

void TF_Sifarnici::tabGuard() {
    if (context_->app().s.userLevel > 99 && PageControl1_->currentIndex() == kOperatorsPage)
        PageControl1_->setCurrentIndex(kArticlesPage);
}

bool TF_Sifarnici::showTab(const QString& caption) {
    for (int i = 0; i < codeListTabs().size(); ++i) {
        if (codeListTabs()[i].caption.trimmed() != caption.trimmed()) continue;
        PageControl1_->setCurrentIndex(i);
        tabGuard();
        return true;
    }
    return false;
}

void TF_Sifarnici::rgTipKaseClick(int item) {
    runner_->run([&] { kovra::rgTipKaseClick(context_->app(), context_->window(), item); });
    // A refused switch (or one refused while busy) puts the radio back.
    drawFamily();
}

void TF_Sifarnici::Button2Click() {
    runner_->run([&] {
        const QString text = StoreFavAddress(context_->app(), bottom_.leIBFM->text());
        context_->window().leIBFM = text;
        bottom_.leIBFM->setText(text);
    });
}

void TF_Sifarnici::Button3Click() {
    QtUi::clearMemo(bottom_.Memo1);
    QtUi::clearMemo(bottom_.Memo2);
}

void TF_Sifarnici::btnPrekidClick() {
    // Outside the guard on purpose: it is the one control live during a run.
    const Entry* e = findEntry(context_->registry(), QStringLiteral("Robe - Atrikli/Prekid upisa"),
                               context_->app().s.DeviceType);
    if (e && e->built())
        e->run(context_->app());
    else
        context_->app().s.AbortFlag = true;
}

void TF_Sifarnici::Zatvori1Click() {
    if (runner_->busy()) {
        // No box now: it would hold the exchange under way past its read
        // time-out. The run stops after that exchange and the question
        // comes when it has ended.
        stopAfterRun(PendingStop::Zatvori);
        return;
    }
    if (!ui_.confirm(QStringLiteral("Da li stvarno zelis da zaustavis program "))) return;
    App& app = context_->app();
    try {
        app.log.LogWrite(QStringLiteral("Regularano zaustavljanje programa"));
    } catch (const Error& e) {
        ui_.message(e.text());
    }
    app.clock.delay(100);
    saveTables();
    if (exit_) exit_(0);
}

void TF_Sifarnici::closeEvent(QCloseEvent* event) {
    if (runner_->busy()) {
        // Closing now would leave the procedure running unseen, its next
        // question answered "no" by the vanished window, the port and the
        // single-instance lock held.
        event->ignore();
        stopAfterRun(PendingStop::Close);
        return;
    }
    if (saving_) {
        // Asked again (a second signal) while a box of the save is up: the
        // first close goes on when the box is answered.
        event->ignore();
        return;
    }
    saveTables();
    QMainWindow::closeEvent(event);
}

void TF_Sifarnici::commitData() {
    if (runner_->busy()) {
        stopAfterRun(PendingStop::Save);
        return;
    }
    saveTables();
}

void TF_Sifarnici::stopAfterRun(PendingStop stop) {
    if (stop > pendingStop_) pendingStop_ = stop;
    // What "Prekid upisa" does: a transfer loop ends after its current exchange.
    context_->app().s.AbortFlag = true;
}

void TF_Sifarnici::finishPendingStop() {
    // Delivered while a later run waits for its device (the window's
    // messages flow during its reads): that run's own end brings it back.
    // Saving or closing now would write the tables in the middle of it.
    if (runner_->busy()) return;
    const PendingStop stop = std::exchange(pendingStop_, PendingStop::None);
    // The run the flag was meant for has ended; a stop declined below must
    // not cut the next one short.
    context_->app().s.AbortFlag = false;
    if (stop == PendingStop::Close) {
        close();
    } else if (stop != PendingStop::None) {
        // Written before the stop's question too: a commit request outranked
        // by a stop that is then declined is not lost.
        saveTables();
        if (stop == PendingStop::Zatvori) Zatvori1Click();
    }
}

void TF_Sifarnici::saveTables() {
    saving_ = true;
    // A row still in edit in a grid is kept, as leaving the row would keep it.
    for (TableModel* m : std::as_const(models_))
        if (m) m->postPending();
    try {
        context_->saveTables();
    } catch (const Error& e) {
        ui_.message(e.text());
    }
    saving_ = false;
}

void TF_Sifarnici::restoreFromTray() {
    showMaximized();
    raise();
    activateWindow();
}

void TF_Sifarnici::focusOnArticlesPage(QWidget* target) {
    if (PageControl1_->currentIndex() != kArticlesPage) {
        ui_.message(QStringLiteral("Cannot focus a disabled or invisible window"));
        return;
    }
    target->setFocus(Qt::ShortcutFocusReason);
}

bool TF_Sifarnici::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_F1 && key <= Qt::Key_F6) {
        if (PageControl1_->currentIndex() != kArticlesPage) return false;
        search_->sortByColumn(key - Qt::Key_F1);
        return true;
    }
    if (modifiers != Qt::NoModifier) return false;
    switch (key) {
        case Qt::Key_F4:
            focusOnArticlesPage(search_->barCodeBox());
            return true;
        case Qt::Key_F7:
            focusOnArticlesPage(search_->numberBox());
            return true;
        case Qt::Key_F8:
            focusOnArticlesPage(pages_[kArticlesPage].grid);
            return true;
        case Qt::Key_F9:
            search_->clearSearch();
            return true;
        case Qt::Key_F10:
            // The desktop's usual key for the menu bar.
            openMenuBar();
            return true;
        default:
            return false;
    }
}

bool TF_Sifarnici::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys of this window only; a dialog open over it keeps its own.
        if (w && w->window() == this && !QApplication::activeModalWidget()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (FormKeyDown(key->key(), key->modifiers())) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kovra

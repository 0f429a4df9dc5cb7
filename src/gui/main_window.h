#pragma once
#include <QList>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "appcore/app_context.h"
#include "gui/bottom_panel.h"
#include "gui/code_list_pages.h"
#include "gui/main_menus.h"
#include "gui/qt_ui.h"
#include "shell/clock.h"

class QPushButton;
class QTabWidget;
class QTimer;

namespace kovra {

// The collation of the program's layout language, from FontCharset (204
// Serbian Cyrillic, 238 Latin of the region, otherwise English).
QLocale collationLocale(int fontCharset);

class ArticleSearch;
class EntryRunner;
class KeyboardLanguage;
class KeyboardLanguageLabel;
class ObservedPort;
class StatusLine;
class Tstartup;
class TrayIcon;

// The main window: the keyboard-language strip, the seven code-list tabs,
// the bottom panel with the memos, both main menus, the tray icon. It draws
// what the application core leaves in MainWindowState and Session and runs
// every menu item and button through one busy guard.
class TF_Sifarnici : public QMainWindow {
    Q_OBJECT
public:
    // Builds the widgets, then the application core over them (AppContext with
    // the QtUi), then runs the creation sequence and draws what it left
    // (menus, radio, address field).
    TF_Sifarnici(const QString& programFolder, const QString& logFolder,
                 std::unique_ptr<Clock> clock = std::make_unique<RealClock>(),
                 QWidget* parent = nullptr);
    // The same, with a step that prepares the Ui before the creation sequence
    // runs (tests set QtUi's automatic answers and presenters there).
    TF_Sifarnici(const QString& programFolder, const QString& logFolder,
                 std::unique_ptr<Clock> clock, const std::function<void(QtUi&)>& prepareUi,
                 QWidget* parent = nullptr);
    ~TF_Sifarnici() override;  // writes changed tables (AppContext::close)

    AppContext& context() { return *context_; }
    QtUi& qtUi() { return ui_; }

    // How the confirmed stop ends the program; QCoreApplication::exit by
    // default. Tests put their own here.
    void setExitHandler(std::function<void(int code)> handler) { exit_ = std::move(handler); }
    // Set before the window is shown, to answer the splash's own needs in
    // tests: called with the splash once it is up.
    std::function<void(Tstartup&)> onSplashShown;
    // How many times the splash was shown (once per run).
    int splashShownCount() const { return splashCount_; }

    // The window's handlers, callable as the events would call them.
    void rgTipKaseClick(int item);
    void Button2Click();
    void Button3Click();
    void btnPrekidClick();
    void Zatvori1Click();
    void restoreFromTray();  // CoolTrayIcon1Click, CoolTrayIcon1DblClick, Maximize1Click
    // The session manager's commit request (the desktop session is ending
    // unless someone cancels the logout): what is typed and changed is
    // written now and the program stays; the session's end then closes the
    // window as usual. While a procedure runs, the run is stopped after its
    // current exchange and the writing follows its end.
    void commitData();
    // The tab guard: above level 99 the operators page gives way to the articles page.
    void tabGuard();
    // Brings the tab with this caption (blanks around it aside) to the front;
    // false when there is none.
    bool showTab(const QString& caption);
    // Redraws everything the core may have changed: menus, family controls,
    // check boxes, grids.
    void redrawState();

    EntryRunner& runner() { return *runner_; }
    KeyboardLanguage& keyboardLanguage() { return *language_; }
    TrayIcon& tray() { return *tray_; }
    StatusLine& statusLine() { return *status_; }

protected:
    void showEvent(QShowEvent* event) override;
    // The close box, the system's stop requests and the session's end: the
    // pending grid rows are posted and the changed tables written before the
    // window goes. While a procedure runs the close is put off: the run is
    // asked to stop after its current exchange, and the window closes as
    // soon as it has ended.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What was asked for while a procedure ran, carried out once it ends. A
    // close outranks the tray's stop, which outranks the commit request;
    // each writes the tables.
    enum class PendingStop { None, Save, Zatvori, Close };
    void stopAfterRun(PendingStop stop);
    void finishPendingStop();
    // Posts what is typed into the grids and writes the tables that changed;
    // a failure is shown and the rest still written.
    void saveTables();

    void buildWidgets();
    void buildFromRegistry();
    void bindGrids();
    void refreshGrids();
    // A click on a column title: the view's index for that column, if any.
    void sortByTitle(int page, int column);
    void drawFamily();
    void runShowing();
    void runPendingAutoLogon();
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void focusOnArticlesPage(QWidget* target);
    void orderFocus();
    void applyCollation();
    void openMenuBar();

    QtUi ui_;
    std::unique_ptr<AppContext> context_;
    std::function<void(int)> exit_;

    KeyboardLanguage* language_ = nullptr;
    KeyboardLanguageLabel* lblKeyboardLanguage_ = nullptr;
    QTabWidget* PageControl1_ = nullptr;
    QList<CodeListPage> pages_;
    QList<TableModel*> models_;
    ArticleSearch* search_ = nullptr;
    QPushButton* btnPrekid_ = nullptr;
    BottomPanel bottom_;
    MainMenus menus_;
    TrayIcon* tray_ = nullptr;
    StatusLine* status_ = nullptr;
    // The port the core talks through, watched for the status line.
    std::unique_ptr<ObservedPort> observedPort_;
    QList<QList<QWidget*>> pageButtons_;
    int collationCharset_ = -1;
    bool autoLogonPending_ = false;
    EntryRunner* runner_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    int splashCount_ = 0;
    bool showing_ = false;
    PendingStop pendingStop_ = PendingStop::None;
    bool saving_ = false;
};

}  // namespace kovra

#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "shell/registry.h"

class QAbstractButton;
class QAction;
class QWidget;

namespace kovra {

struct App;

// Runs menu items, buttons and the window's own device steps one at a time.
// While one runs, every other bound control is disabled and a second start
// is refused, because a procedure started inside another one's Delay would
// share the answer buffer and the done flag with it. The abort control is
// live only while a run asks for it (stopButton): a multi-article write
// between its start and its end. A button bound to a row of one family rests
// disabled while the other family is selected. Every error a step raises is
// shown with its text; nothing reaches the event loop.
class EntryRunner : public QObject {
    Q_OBJECT
public:
    EntryRunner(App& app, QObject* parent = nullptr);

    // Binds a control to a registry row: clicking runs it through the guard.
    // A row not built yet leaves the control disabled with a hint.
    void bind(QAbstractButton* button, const Entry& entry);
    void bind(QAction* action, const Entry& entry);
    // Controls of the window's own that must rest while something runs.
    void guard(QWidget* widget);
    void guard(QAction* action);
    // The abort control: enabled only while a step runs and has asked for it.
    void setAbortControl(QWidget* widget);
    // A running step enables (or disables) the abort control; outside a run,
    // and once the run has ended, it stays disabled.
    void stopButton(bool enabled);
    // The selected family changed: buttons of rows bound to one family follow
    // it. While a step runs this waits for the run's end.
    void familyChanged();

    bool busy() const { return busy_; }
    // Runs a step through the guard; false when refused because another runs.
    bool run(const std::function<void()>& step);
    // Runs a row: its rights level, then its procedure. Refused when another
    // step runs or the rights check refused; Failed when a step raised.
    Outcome run(const Entry& entry);

    // Called before each step (post pending grid edits) and after it
    // (refresh grids, menus, check boxes), also after a failed step.
    std::function<void()> beforeRun;
    std::function<void()> afterRun;
    // Shows the error a step raised (unset: the plain box of the Ui port).
    std::function<void(const QString& text)> showError;

    static QString notBuiltHint();

private:
    void setRestingState(bool resting);
    bool offered(const QObject* object, const Entry* entry) const;

    App& app_;
    bool busy_ = false;
    struct Guarded {
        QPointer<QObject> object;
        bool builtEntry = true;
        bool wasEnabled = true;
        const Entry* entry = nullptr;  // the row a bound control runs
    };
    QList<Guarded> guarded_;
    QPointer<QWidget> abort_;
    bool stopWanted_ = false;
};

}  // namespace kovra

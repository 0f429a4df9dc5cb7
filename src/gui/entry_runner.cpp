#include "gui/entry_runner.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>
#include <exception>

#include "shell/app.h"
#include "shell/errors.h"
#include "shell/registry.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {

EntryRunner::EntryRunner(App& app, QObject* parent) : QObject(parent), app_(app) {}

QString EntryRunner::notBuiltHint() { return QStringLiteral("Ova funkcija jos nije ugradjena"); }

void EntryRunner::bind(QAbstractButton* button, const Entry& entry) {
    guarded_.append({button, entry.built(), true, &entry});
    if (!entry.built()) {
        button->setEnabled(false);
        button->setToolTip(notBuiltHint());
        return;
    }
    button->setEnabled(offered(button, &entry));
    const Entry* e = &entry;
    connect(button, &QAbstractButton::clicked, this, [this, e] { run(*e); });
}

void EntryRunner::bind(QAction* action, const Entry& entry) {
    guarded_.append({action, entry.built()});
    if (!entry.built()) {
        action->setEnabled(false);
        action->setToolTip(notBuiltHint());
        action->setStatusTip(notBuiltHint());
        return;
    }
    const Entry* e = &entry;
    connect(action, &QAction::triggered, this, [this, e] { run(*e); });
}

void EntryRunner::guard(QWidget* widget) { guarded_.append({widget, true}); }
void EntryRunner::guard(QAction* action) { guarded_.append({action, true}); }

void EntryRunner::setAbortControl(QWidget* widget) {
    abort_ = widget;
    if (abort_) abort_->setEnabled(busy_ && stopWanted_);
}

void EntryRunner::stopButton(bool enabled) {
    stopWanted_ = enabled;
    if (abort_) abort_->setEnabled(busy_ && stopWanted_);
}

bool EntryRunner::offered(const QObject* object, const Entry* entry) const {
    // Menu items live in the menu bar of their family, which is shown only
    // while that family is selected; only buttons share one page.
    if (!entry || !qobject_cast<const QWidget*>(object)) return true;
    return entry->servesDeviceType(app_.s.DeviceType);
}

void EntryRunner::familyChanged() {
    if (busy_) return;
    for (const Guarded& g : guarded_) {
        if (!g.object || !g.builtEntry || !g.entry || g.entry->family == Family::Both) continue;
        if (auto* w = qobject_cast<QWidget*>(g.object.data())) w->setEnabled(offered(w, g.entry));
    }
}

void EntryRunner::setRestingState(bool resting) {
    for (Guarded& g : guarded_) {
        if (!g.object || !g.builtEntry) continue;
        auto* w = qobject_cast<QWidget*>(g.object.data());
        auto* a = qobject_cast<QAction*>(g.object.data());
        if (!resting) {
            // A hidden action reports itself disabled, and a logon may show it
            // meanwhile: built menu items are enabled whenever nothing runs.
            g.wasEnabled = w ? w->isEnabled() : true;
            if (w) w->setEnabled(false);
            if (a) a->setEnabled(false);
        } else {
            // A run may have switched the family: a one-family button takes
            // the state of the family selected now, not the one it had.
            const bool bound = g.entry && g.entry->family != Family::Both;
            if (w) w->setEnabled(bound ? offered(w, g.entry) : g.wasEnabled);
            if (a) a->setEnabled(g.wasEnabled);
        }
    }
    // A run that ended without taking the stop button back (an error) must
    // not leave it live for the next one.
    stopWanted_ = false;
    if (abort_) abort_->setEnabled(false);
}

bool EntryRunner::run(const std::function<void()>& step) {
    if (busy_) return false;
    busy_ = true;
    setRestingState(false);
    auto showing = [this](const QString& text) {
        try {
            if (showError)
                showError(text);
            else
                app_.ui.message(text);
        } catch (...) {
            // A box that cannot be shown must not take the window down.
        }
    };
    try {
        if (beforeRun) beforeRun();
        step();
    } catch (const std::exception& e) {
        showing(errorText(e));
    } catch (...) {
        showing(QStringLiteral("Unknown error"));
    }
    setRestingState(true);
    busy_ = false;
    try {
        if (afterRun) afterRun();
    } catch (const std::exception& e) {
        showing(errorText(e));
    }
    return true;
}

Outcome EntryRunner::run(const Entry& entry) {
    if (!entry.built()) return Outcome::Failed;
    // A step that raised an error was shown its text and ended: failed.
    Outcome outcome = Outcome::Failed;
    if (!run([this, &entry, &outcome] { outcome = runEntry(app_, entry); })) return Outcome::Refused;
    return outcome;
}

}  // namespace kovra

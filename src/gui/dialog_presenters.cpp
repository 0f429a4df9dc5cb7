/*
 * Gives QtUi its dialogs: entry forms, live import dialogs and one progress window. The hooks hold
 * the window through a QPointer, so after it is deleted they pass a null parent instead of a
 * dangling one, and they hold ui and context by reference, so both must outlive the hooks.
 */
#include "gui/dialog_presenters.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "appcore/app_context.h"
#include "gui/dialogs/form_dialogs.h"
#include "gui/dialogs/import_dialogs.h"
#include "gui/dialogs/progress_window.h"
#include "gui/qt_ui.h"
#include "shell/app.h"
#include "shell/session.h"

namespace kovra {

FormContext formContext(QtUi& ui, AppContext& context) {
    App& app = context.app();
    // Read from the app on each show, so a changed device type or charset reaches the next dialog.
    FormContext c{app.s.DeviceType, app.s.FontCharset, app.folder, ui.keyboardLabelFactory()};
    c.app = &app;
    c.window = &context.window();
    return c;
}

void installDialogPresenters(QtUi& ui, AppContext& context, QWidget* window) {
    QPointer<QWidget> owner(window);
    ui.setFormPresenter([&ui, &context, owner](Form& form) {
        return showFormDialog(form, formContext(ui, context), owner.data());
    });
    ui.setLiveDialogPresenter([owner](LiveDialog& dialog) { showImportDialog(dialog, owner.data()); });
    // One progress window at a time, created when a long read first reports
    // and freed when it ends.
    auto current = std::make_shared<QPointer<ProgressWindow>>();
    // The shared pointer lets every copy of this hook see the same window.
    ui.setProgressPresenter([owner, current, &context](bool shown, int position, int maximum) {
        if (!shown) {
            // Deleting a null window does nothing; after a delete the QPointer reads null, so the
            // next report creates a fresh window.
            delete current->data();
            return;
        }
        if (!*current) {
            *current = new ProgressWindow(owner.data());
            // The loops test the stop flag after every request.
            QObject::connect(current->data(), &ProgressWindow::stopRequested, current->data(),
                             [&context] { context.app().s.AbortFlag = true; });
        }
        (*current)->setProgress(position, maximum);
        (*current)->show();
        // Lets the window paint and its stop button be clicked while the read loop holds the
        // thread.
        QCoreApplication::processEvents();
    });
}

}  // namespace kovra

/*
 * Shows a modal print preview of a Printout, with the printer's document name, page layout and
 * window title taken from it. Each repaint the preview asks for calls printout.paint on the
 * printer it is given. An extra toolbar button asks for a path and writes a PDF through
 * writePrintoutPdf. Exceptions from painting or writing reach `error` as text from errorText. The
 * lambdas capture locals by reference, which holds only because exec() keeps the dialog running
 * until this function returns.
 */
#include "gui/print_preview.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <exception>

#include "report/printed_list.h"
#include "shell/errors.h"

namespace kovra {

void showPrintPreview(QWidget* parent, const Printout& printout,
                      const std::function<void(const QString& text)>& error) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(printout.title);
    printer.setPageLayout(pageLayoutOf(printout));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(printout.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        try {
            // With no paint function set, the preview pages stay blank.
            if (printout.paint) printout.paint(*target);
        } catch (const std::exception& e) {
            error(errorText(e));
        }
    });
    // The desktop's print dialog may offer no PDF printer; this button
    // always writes one.
    if (QToolBar* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        // When the preview has no toolbar child, no PDF button is added; the object name lets the
        // action be found by name.
        QAction* save = bar->addAction(QStringLiteral("Snimi kao PDF"));
        save->setObjectName(QStringLiteral("actSnimiPdf"));
        QObject::connect(save, &QAction::triggered, &dialog, [&] {
            const QString path = QFileDialog::getSaveFileName(
                &dialog, QStringLiteral("Snimi kao PDF"),
                QDir::home().filePath(printout.title + QStringLiteral(".pdf")), QStringLiteral("PDF (*.pdf)"));
            // An empty path means the save dialog was cancelled, so nothing is written.
            if (path.isEmpty()) return;
            try {
                writePrintoutPdf(printout, path);
            } catch (const std::exception& e) {
                error(errorText(e));
            }
        });
    }
    dialog.exec();
}

}  // namespace kovra

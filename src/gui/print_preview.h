#pragma once
#include <QString>
#include <functional>

#include "shell/ui.h"

class QWidget;

namespace kovra {

// The print preview of a printed list: page through it, print it on any
// printer of the desktop, or save it as a PDF file. A failure to paint or to
// write the file goes to `error` as its text; nothing escapes to the event
// loop.
void showPrintPreview(QWidget* parent, const Printout& printout,
                      const std::function<void(const QString& text)>& error);

}  // namespace kovra

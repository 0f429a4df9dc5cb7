#pragma once
#include <QList>

#include "shell/ui.h"

namespace kovra {

// Every entry form a procedure may show, with its fields as the procedures
// fill and read them (empty texts; check boxes "0"). kovra-cli lists them so
// that a script knows which names its form answers may use.
QList<Form> entryForms();

}  // namespace kovra

#pragma once
#include <QList>
#include <QString>

#include "shell/ui.h"

namespace kovra {

// What one entry form holds: its name, its fields by the widgets' component
// names, and each field's text as the form opens. The procedure that shows a
// form, the dialog that draws it and kovra-cli's list of forms all take the
// form from here, so a field is named once.
struct FormField {
    QString name;
    QString defaultText;
};

struct FormSpec {
    QString name;
    QList<FormField> fields;

    Form make() const;  // every field at its default
};

// "TF_Logon": both logons. "Caption" is the dialog's title, no widget text.
struct LogonForm {
    static inline const QString Name = QStringLiteral("TF_Logon");
    static inline const QString Caption = QStringLiteral("Caption");
    static inline const QString Ime = QStringLiteral("Ime");
    static inline const QString Lozinka = QStringLiteral("Lozinka");
    static inline const QString AutoLogin = QStringLiteral("Auto Login");
    static const FormSpec& spec();
};

// "TF_Comm": the serial settings. leBRReadOnly is no widget text: "1" tells
// the dialog that the line speed cannot be changed (the FAV family).
struct CommForm {
    static inline const QString Name = QStringLiteral("TF_Comm");
    static inline const QString lePort = QStringLiteral("lePort");
    static inline const QString leBR = QStringLiteral("leBR");
    static inline const QString leSB = QStringLiteral("leSB");
    static inline const QString lePAR = QStringLiteral("lePAR");
    static inline const QString leDB = QStringLiteral("leDB");
    static inline const QString leBRReadOnly = QStringLiteral("leBRReadOnly");
    static const FormSpec& spec();
};

// Every form a procedure may show, for kovra-cli's list.
QList<FormSpec> allFormSpecs();

}  // namespace kovra

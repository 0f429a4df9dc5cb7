#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <map>
#include <optional>

namespace kovra {

// One entry form, by its class name ("Tf_unos_sifre_robe", "TF_Logon", ...),
// as a list of field texts keyed by the widget's component name. Check boxes
// hold "1" or "0".
struct Form {
    QString name;
    QList<QPair<QString, QString>> fields;

    QString field(const QString& objectName) const;
    void setField(const QString& objectName, const QString& text);
};

// Everything a procedure may show or ask. Procedures never touch widgets:
// the window, kovra-cli and the tests each give their own Ui.
class Ui {
public:
    virtual ~Ui() = default;
    virtual void message(const QString& text) = 0;  // plain box, OK
    virtual void information(const QString& text) = 0;
    virtual bool confirm(const QString& text, bool warning = false) = 0;  // Yes -> true
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& proposed) = 0;  // nullopt = Cancel
    virtual bool showForm(Form& form) = 0;  // OK -> true, fields updated
    virtual std::optional<QString> saveFile(const QString& filter, const QString& proposed) = 0;
    virtual std::optional<QString> openFile(const QString& filter, const QString& folder) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& start) = 0;
    virtual void memo1(const QString& text) = 0;  // MemoNote and request dumps
    virtual void memo2(const QString& text) = 0;  // one addition to the result memo
    virtual void clearMemo2() = 0;
    virtual void progress(int position, int maximum) = 0;  // main window's bar
    virtual void progressWindow(bool shown, int position, int maximum) = 0;  // "MOLIM SACEKAJTE"
    virtual void balloon(const QString& title, const QString& text) = 0;
    virtual void processMessages() = 0;
    virtual bool memoLogTicked() const = 0;     // "Pisi memo log"
    virtual bool pluLogTicked() const = 0;      // "Pisi PLU memo log"

    // The entry forms that exist. The window creates a form on first use and
    // keeps it, so an answer that arrives while a procedure holds one open
    // (the tax rates read just before the rate form is shown) fills its
    // fields; a form nobody created is left alone.
    Form& createForm(const QString& name);    // the existing one, or a new empty one
    Form* existingForm(const QString& name);  // nullptr while none was created

private:
    std::map<QString, Form> forms_;
};

}  // namespace kovra

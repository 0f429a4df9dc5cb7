#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPagedPaintDevice;

namespace kovra {

// One entry form, by its class name ("Tf_unos_sifre_robe", "TF_Logon", ...),
// as a list of field texts keyed by the widget's component name. Check boxes
// hold "1" or "0". A form is made from its spec (shell/forms.h), so it holds
// every field of that form; naming a field it does not have is a programming
// error and raises one, rather than reading as "" or adding a field.
struct Form {
    QString name;
    QList<QPair<QString, QString>> fields;

    bool has(const QString& objectName) const;
    QString field(const QString& objectName) const;
    void setField(const QString& objectName, const QString& text);
};

// The window's own check boxes that procedures read, by their paths as
// registry paths are written. kovra-cli ticks them with --tick PATH.
inline const QString kMemoLogBox = QStringLiteral("Panel/Pisi memo log");
inline const QString kPluLogBox = QStringLiteral("Panel/Pisi PLU memo log");
inline const QString kLevelingCompareBox = QStringLiteral("Nivelacija/Uporedi artikle prije upisa");
QStringList windowBoxes();  // every path above, in the window's order

// A printable list made by a procedure: its title and how its pages are
// painted, so that one layout serves the print preview, a printer and a PDF
// file alike. `paint` draws every page on the device it is given, starting
// with the first.
struct Printout {
    QString title;
    bool landscape = false;  // the page turned: for lists too wide for A4 upright
    std::function<void(QPagedPaintDevice&)> paint;
};

// A dialog that stays open while its buttons run steps of a procedure (the
// import dialogs). Its fields are a Form made from its spec; lists are fields
// too, one item per line. A button is pressed by its caption with the fields
// as the user left them; the step may ask through the same Ui and changes the
// fields, which the dialog then shows again.
class LiveDialog {
public:
    virtual ~LiveDialog() = default;
    virtual Form& form() = 0;
    virtual QStringList buttons() const = 0;  // captions, in the dialog's order
    virtual bool enabled(const QString& button) const = 0;
    virtual void press(const QString& button) = 0;  // a disabled or unknown button does nothing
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
    // Whether the window's check box at `path` (kMemoLogBox, ...) is ticked;
    // a path the window does not have reads as not ticked.
    virtual bool ticked(const QString& path) const = 0;
    // The main window's picture box (Image1) shows a logo: the bytes of a
    // bitmap file. A Ui without a picture box ignores it.
    virtual void showLogo(const QByteArray& bmpBytes) { (void)bmpBytes; }
    // "Prekid upisa" is live only while a multi-article write runs: the
    // write enables it at its start and disables it at its end.
    virtual void stopButton(bool enabled) { (void)enabled; }
    // A printable list to show for printing (the window's print preview);
    // a Ui that cannot show one ignores it.
    virtual void showPrintout(const Printout& printout) { (void)printout; }
    // Shows `dialog` until the user closes it. A Ui that cannot show one
    // closes it at once, with no button pressed.
    virtual void showLiveDialog(LiveDialog& dialog) { (void)dialog; }
};

}  // namespace kovra

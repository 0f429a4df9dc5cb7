#pragma once
#include <QList>
#include <QObject>
#include <QString>

namespace kovra {

struct App;

// One keyboard layout the program offers: its three-letter abbreviated
// language name, its localized name, and the X11 layout that types it.
struct KeyboardLayout {
    QString abbreviation;   // "ENU", "SRL", "SRB", ...
    QString localizedName;  // "English (United States)", ...
    QString xkbLayout;      // "us", "rs", ...
    QString xkbVariant;     // "" or "latin", ...
};

// The program's own list of keyboard layouts and the one it treats as active.
// The program cannot switch the desktop's keyboard: activating a layout
// changes the program's choice (and so the text tables for the device and the
// indicator); on X11 the layout the system reports is read when
// `setxkbmap -query` can run, to prefer a matching entry.
class KeyboardLayouts {
public:
    KeyboardLayouts();

    static const QList<KeyboardLayout>& builtIn();
    const QList<KeyboardLayout>& layouts() const { return builtIn(); }
    const KeyboardLayout& active() const { return builtIn()[active_]; }

    // By abbreviated name or by localized name; false (and no change) for a
    // name the list does not hold.
    bool activate(const QString& abbreviationOrName);

    // The font character set a layout's abbreviated name stands for: "ENU" or
    // "EN" 1; "SRB", "BSC", "SRN" 204; "SRL", "SR", "BSB", "HRV", "HRB" 238;
    // anything else 1.
    static int fontCharsetFor(const QString& abbreviation);
    // The layout chosen for a stored font character set at the first
    // showing: 204 "SRB", 238 "SRL", anything else "ENU" — or the system's
    // layout when it is one of the same character set.
    void activateForCharset(int fontCharset);

    // The entry matching an X11 layout and variant; -1 when none.
    static int indexForXkb(const QString& layout, const QString& variant);
    // The system's layout as an index of the list; -1 off X11, when
    // setxkbmap cannot run, or when the layout is not in the list.
    static int systemLayout();
    // The index for what `setxkbmap -query` printed ("layout:" and "variant:"
    // lines, the first group of each); -1 when it names none of the list.
    static int parseXkbQuery(const QByteArray& output);

    // The desktop's layout group (0-based) that types `layout`, from what
    // `setxkbmap -query` printed ("layout: us,rs", "variant: ,latin"); -1
    // when the desktop has no such group configured.
    static int xkbGroupFor(const QByteArray& query, const KeyboardLayout& layout);
    // Locks the X11 keyboard to a layout group; false off X11 or when the
    // server refused.
    static bool lockDesktopGroup(int group);

    // The indicator's text: the abbreviation's first three letters, upper case.
    QString labelText() const { return active().abbreviation.left(3).toUpper(); }

private:
    int active_ = 0;
};

// ChangeFont and the keyboard-language state shared by the window and every
// entry form: the forms' indicators listen to changed().
class KeyboardLanguage : public QObject {
    Q_OBJECT
public:
    explicit KeyboardLanguage(QObject* parent = nullptr) : QObject(parent) {}

    void setApp(App* app) { app_ = app; }
    KeyboardLayouts& layouts() { return layouts_; }

    // The first showing: the layout from F_FONT_CHARSET (Session::FontCharset).
    void setUpFromFontCharset(int fontCharset);
    // The pop-up's choice: activate by localized name, then ChangeFont.
    void choose(const QString& localizedName);
    // Maps the active layout to FontCharset, stores F_FONT_CHARSET, sets the
    // session's FontCharset and tells every indicator and open form.
    void ChangeFont();
    // Empty when the last choice switched the desktop's keyboard too; else
    // what the user must do (the desktop's own layout switcher).
    QString desktopHint() const { return desktopHint_; }
    static QString switcherHint();

Q_SIGNALS:
    void changed();

private:
    // Switches the desktop to the chosen layout where the desktop has it.
    void applyToDesktop();

    App* app_ = nullptr;
    KeyboardLayouts layouts_;
    QString desktopHint_;
};

}  // namespace kovra

/*
 * Keeps a fixed list of six layouts and the index of the active one, maps layout abbreviations to
 * font character set values, and on X11 only talks to the desktop by running setxkbmap -query.
 * KeyboardLayouts holds the lookup and parsing. KeyboardLanguage owns one KeyboardLayouts, writes
 * the chosen character set to the settings and the session, and emits changed so the indicators
 * resync. Both X11 paths start a blocking process with a two-second limit, so they can hold up the
 * GUI thread for that long.
 */
#include "gui/keyboard_layouts.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#ifdef KOVRA_HAVE_X11
#include <X11/XKBlib.h>
#endif

#include "shell/app.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"
#include "shell/ui.h"

namespace kovra {

KeyboardLayouts::KeyboardLayouts() = default;

const QList<KeyboardLayout>& KeyboardLayouts::builtIn() {
    // A function-local static built once; active_ is an index into it, so the entries must keep
    // their order.
    static const QList<KeyboardLayout> list = {
        {QStringLiteral("ENU"), QStringLiteral("English (United States)"), QStringLiteral("us"),
         QString()},
        {QStringLiteral("SRL"), QStringLiteral("Srpski (latinica)"), QStringLiteral("rs"),
         QStringLiteral("latin")},
        {QStringLiteral("SRB"), QStringLiteral("Српски (ћирилица)"), QStringLiteral("rs"),
         QString()},
        {QStringLiteral("HRV"), QStringLiteral("Hrvatski"), QStringLiteral("hr"), QString()},
        {QStringLiteral("BSB"), QStringLiteral("Bosanski (latinica)"), QStringLiteral("ba"),
         QString()},
        {QStringLiteral("BSC"), QStringLiteral("Босански (ћирилица)"), QStringLiteral("ba"),
         QStringLiteral("cyrillic")},
    };
    return list;
}

bool KeyboardLayouts::activate(const QString& name) {
    const QList<KeyboardLayout>& list = builtIn();
    for (int i = 0; i < list.size(); ++i) {
        // Either name matches. The first matching entry wins, and a miss changes nothing.
        if (list[i].abbreviation == name || list[i].localizedName == name) {
            active_ = i;
            return true;
        }
    }
    return false;
}

int KeyboardLayouts::fontCharsetFor(const QString& abbreviation) {
    static const QStringList cyrillic = {QStringLiteral("SRB"), QStringLiteral("BSC"),
                                         QStringLiteral("SRN")};
    static const QStringList centralEuropean = {QStringLiteral("SRL"), QStringLiteral("SR"),
                                                QStringLiteral("BSB"), QStringLiteral("HRV"),
                                                QStringLiteral("HRB")};
    // Abbreviations outside the built-in list (SRN, SR, HRB) are accepted as well. Anything
    // unlisted, ENU included, gives 1.
    if (cyrillic.contains(abbreviation)) return 204;
    if (centralEuropean.contains(abbreviation)) return 238;
    return 1;
}

void KeyboardLayouts::activateForCharset(int fontCharset) {
    // The default for the stored value comes first; the system layout can then replace it only
    // with a layout of the same character set. Example: 238 activates SRL; if setxkbmap reports
    // hr, HRV also maps to 238 and becomes active.
    activate(fontCharset == 204   ? QStringLiteral("SRB")
             : fontCharset == 238 ? QStringLiteral("SRL")
                                  : QStringLiteral("ENU"));
    // A system layout of the same script names the language better (a
    // Croatian keyboard stays "HRV" rather than "SRL").
    const int system = systemLayout();
    // systemLayout gives -1 off X11 or for a layout the list lacks, which leaves the default in
    // place.
    if (system >= 0 &&
        fontCharsetFor(builtIn()[system].abbreviation) == fontCharsetFor(active().abbreviation))
        active_ = system;
}

// Tries three matches in order: an exact layout and variant; otherwise the first entry whose
// non-empty variant is a prefix of the given variant; otherwise the entry for that layout with no
// variant. Examples: rs with latin is SRL exactly; rs with no variant is SRB; ba with latin
// matches neither BSB nor BSC directly and falls back to BSB.
int KeyboardLayouts::indexForXkb(const QString& layout, const QString& variant) {
    const QList<KeyboardLayout>& list = builtIn();
    int byLayout = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].xkbLayout != layout) continue;
        if (list[i].xkbVariant == variant) return i;
        if (byLayout < 0 && !variant.isEmpty() && variant.startsWith(list[i].xkbVariant) &&
            !list[i].xkbVariant.isEmpty())
            byLayout = i;
    }
    if (byLayout >= 0) return byLayout;
    // An unknown variant of a known layout counts as its plain form.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].xkbLayout == layout && list[i].xkbVariant.isEmpty()) return i;
    return -1;
}

int KeyboardLayouts::systemLayout() {
    // setxkbmap can describe the session's keyboard only under the xcb platform.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return -1;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (tool.isEmpty()) return -1;
    QProcess p;
    p.start(tool, {QStringLiteral("-query")});
    // A run that hangs past two seconds or fails counts as no answer; kill ends a process that is
    // still running.
    if (!p.waitForFinished(2000) || p.exitCode() != 0) {
        p.kill();
        return -1;
    }
    return parseXkbQuery(p.readAllStandardOutput());
}

int KeyboardLayouts::parseXkbQuery(const QByteArray& output) {
    QString layout, variant;
    for (const QString& line : QString::fromLocal8Bit(output).split(u'\n')) {
        // Lines without a colon are skipped, and a repeated key keeps its last value.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QString key = line.left(colon).trimmed();
        // The first group is the one in use when the desktop does not switch.
        const QString value = line.mid(colon + 1).trimmed().section(u',', 0, 0).trimmed();
        if (key == QStringLiteral("layout"))
            layout = value;
        else if (key == QStringLiteral("variant"))
            variant = value;
    }
    // Without a layout line there is nothing to look up.
    return layout.isEmpty() ? -1 : indexForXkb(layout, variant);
}

int KeyboardLayouts::xkbGroupFor(const QByteArray& query, const KeyboardLayout& layout) {
    QStringList layouts, variants;
    for (const QString& line : QString::fromLocal8Bit(query).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QString key = line.left(colon).trimmed();
        // Unlike parseXkbQuery, this keeps every comma group, so positions line up with group
        // numbers.
        const QStringList values = line.mid(colon + 1).trimmed().split(u',');
        if (key == QStringLiteral("layout"))
            layouts = values;
        else if (key == QStringLiteral("variant"))
            variants = values;
    }
    // X11 knows at most four groups.
    for (int g = 0; g < layouts.size() && g < 4; ++g) {
        if (layouts[g].trimmed() != layout.xkbLayout) continue;
        // value() yields an empty variant when the variant line is shorter or absent. Example:
        // layout us,rs with variant ,latin gives group 1 for SRL and 0 for ENU, but -1 for SRB,
        // whose plain rs is not configured.
        if (variants.value(g).trimmed() == layout.xkbVariant) return g;
    }
    return -1;
}

bool KeyboardLayouts::lockDesktopGroup(int group) {
#ifdef KOVRA_HAVE_X11
    // A negative group means xkbGroupFor found none, so nothing is sent to the server.
    if (group < 0 || QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    const bool locked = XkbLockGroup(display, XkbUseCoreKbd, unsigned(group));
    // Flushes so the request goes out at once instead of waiting in Xlib's output queue.
    XFlush(display);
    return locked;
#else
    Q_UNUSED(group);
    return false;
#endif
}

QString KeyboardLanguage::switcherHint() {
    return QStringLiteral("Raspored tastature radne povrsine nije promijenjen: izaberite ga "
                          "prekidacem rasporeda na radnoj povrsini");
}

void KeyboardLanguage::applyToDesktop() {
    // The hint is set first and cleared only when the lock succeeds, so every early return leaves
    // the user told to switch by hand.
    desktopHint_ = switcherHint();
    // Only X11 lets a program switch the keyboard; on Wayland the
    // compositor decides, and the hint is all the program can give.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (tool.isEmpty()) return;
    QProcess p;
    p.start(tool, {QStringLiteral("-query")});
    if (!p.waitForFinished(2000) || p.exitCode() != 0) {
        p.kill();
        return;
    }
    // Runs setxkbmap again instead of reusing systemLayout's result, because the group number
    // needs every configured layout, not only the first.
    const int group = KeyboardLayouts::xkbGroupFor(p.readAllStandardOutput(), layouts_.active());
    if (KeyboardLayouts::lockDesktopGroup(group)) desktopHint_.clear();
}

void KeyboardLanguage::setUpFromFontCharset(int fontCharset) {
    // Changes only the in-program choice and sends a signal. Unlike choose, it writes no setting
    // and leaves the desktop alone.
    layouts_.activateForCharset(fontCharset);
    Q_EMIT changed();
}

void KeyboardLanguage::choose(const QString& localizedName) {
    // An unknown name stops here: no desktop change, no write and no changed signal.
    if (!layouts_.activate(localizedName)) return;
    applyToDesktop();
    ChangeFont();
}

void KeyboardLanguage::ChangeFont() {
    const int charset = KeyboardLayouts::fontCharsetFor(layouts_.active().abbreviation);
    // Without an App, only the signal is sent.
    if (app_) {
        try {
            app_->settings.SettingWrite(keys::F_FONT_CHARSET, QString::number(charset));
        } catch (const Error& e) {
            // The choice still holds for this run; the user learns it was not kept.
            app_->ui.message(e.text());
        }
        app_->s.FontCharset = charset;
    }
    // Every indicator resyncs on this signal and re-emits languageChanged with the new value.
    Q_EMIT changed();
}

}  // namespace kovra

#include "gui/keyboard_layouts.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "shell/app.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/settings_keys.h"
#include "shell/ui.h"

namespace kovra {

KeyboardLayouts::KeyboardLayouts() = default;

const QList<KeyboardLayout>& KeyboardLayouts::builtIn() {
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
    if (cyrillic.contains(abbreviation)) return 204;
    if (centralEuropean.contains(abbreviation)) return 238;
    return 1;
}

void KeyboardLayouts::activateForCharset(int fontCharset) {
    activate(fontCharset == 204   ? QStringLiteral("SRB")
             : fontCharset == 238 ? QStringLiteral("SRL")
                                  : QStringLiteral("ENU"));
    // A system layout of the same script names the language better (a
    // Croatian keyboard stays "HRV" rather than "SRL").
    const int system = systemLayout();
    if (system >= 0 &&
        fontCharsetFor(builtIn()[system].abbreviation) == fontCharsetFor(active().abbreviation))
        active_ = system;
}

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
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return -1;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (tool.isEmpty()) return -1;
    QProcess p;
    p.start(tool, {QStringLiteral("-query")});
    if (!p.waitForFinished(2000) || p.exitCode() != 0) {
        p.kill();
        return -1;
    }
    return parseXkbQuery(p.readAllStandardOutput());
}

int KeyboardLayouts::parseXkbQuery(const QByteArray& output) {
    QString layout, variant;
    for (const QString& line : QString::fromLocal8Bit(output).split(u'\n')) {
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
    return layout.isEmpty() ? -1 : indexForXkb(layout, variant);
}

void KeyboardLanguage::setUpFromFontCharset(int fontCharset) {
    layouts_.activateForCharset(fontCharset);
    Q_EMIT changed();
}

void KeyboardLanguage::choose(const QString& localizedName) {
    if (!layouts_.activate(localizedName)) return;
    ChangeFont();
}

void KeyboardLanguage::ChangeFont() {
    const int charset = KeyboardLayouts::fontCharsetFor(layouts_.active().abbreviation);
    if (app_) {
        try {
            app_->settings.SettingWrite(keys::F_FONT_CHARSET, QString::number(charset));
        } catch (const Error& e) {
            // The choice still holds for this run; the user learns it was not kept.
            app_->ui.message(e.text());
        }
        app_->s.FontCharset = charset;
    }
    Q_EMIT changed();
}

}  // namespace kovra

/*
 * Builds the two main menu bars, one per device family, from six fixed top-level captions and the
 * registry's rows. It then lets the window choose which bar shows, which top items show and which
 * status tips explain missing rights. Each registry path is split on slashes: the first part picks
 * a top-level menu, middle parts become nested submenus created on demand, and the last part
 * becomes an action bound to the entry through EntryRunner. The per-bar hashes from caption to
 * action, filled while building, are what applyMenuVisibility later switches.
 */
#include "gui/main_menus.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>

#include "gui/code_list_pages.h"
#include "gui/entry_runner.h"

namespace kovra {
namespace {

struct TopItem {
    QString caption;
    // The object names given to the top-level menu in the VNT bar and the FAV bar respectively.
    const char* vntName;
    const char* favName;
    int mnemonic;  // the letter Alt opens the menu with; no two alike
};

const QList<TopItem>& topItems() {
    static const QList<TopItem> items = {
        {QStringLiteral("Sistem"), "MenuItem173", "MenuItem39", 0},
        {QStringLiteral("Sifarnici"), "MenuItem221", "MenuItem62", 1},
        {QStringLiteral("Artikli"), "MenuItem306", "MenuItem138", 0},
        {QStringLiteral("Fiskalne Funkcije"), "MenuItem316", "OstaleFunkcije2", 0},
        {QStringLiteral("Komunikacija"), "Komunikacija1", "Komunikacija2", 0},
        {QStringLiteral("Logovanje"), "Logovanje1", "Logovanje2", 0},
    };
    return items;
}

// The caption shown in the bar: the registry keeps the bare caption.
QString shownCaption(const TopItem& t) {
    QString shown = t.caption;
    shown.insert(t.mnemonic, u'&');
    return shown;
}

QMenu* submenu(QMenu* parent, const QString& title, const QString& path) {
    // A submenu with the same title is reused, so rows that share a path share one menu; a new
    // submenu is named by the path up to and including itself.
    for (QAction* a : parent->actions())
        if (a->menu() && a->text() == title) return a->menu();
    QMenu* m = parent->addMenu(title);
    m->setObjectName(path);
    return m;
}

void buildBar(QMenuBar* bar, Family family, const Registry& registry, EntryRunner& runner,
              QHash<QString, QAction*>& top) {
    QHash<QString, QMenu*> menus;
    for (const TopItem& t : topItems()) {
        const QString name = QString::fromLatin1(family == Family::Vnt ? t.vntName : t.favName);
        if (t.caption == QStringLiteral("Komunikacija")) {
            // An item of the bar itself: it opens the serial settings dialog.
            QAction* a = bar->addAction(shownCaption(t));
            a->setObjectName(name);
            top.insert(t.caption, a);
            continue;
        }
        QMenu* m = bar->addMenu(shownCaption(t));
        m->setObjectName(name);
        // The bar's entry for the menu carries the same object name as the menu itself.
        m->menuAction()->setObjectName(name);
        menus.insert(t.caption, m);
        top.insert(t.caption, m->menuAction());
    }
    for (const Entry& e : registry) {
        if (!isMenuRow(e) || !(e.family == family || e.family == Family::Both)) continue;
        const QStringList parts = e.path.split(u'/');
        // A one-part path binds the top-level entry itself, whether it is the plain Komunikacija
        // action or a menu's own entry.
        if (parts.size() == 1) {
            if (QAction* a = top.value(parts[0])) {
                runner.bind(a, e);
                if (e.built()) a->setProperty(kLevelProperty, e.level);
            }
            continue;
        }
        QMenu* m = menus.value(parts[0]);
        // Rows whose first part is not a menu of this bar are dropped, including deeper
        // Komunikacija paths, since Komunikacija has no menu.
        if (!m) continue;
        QString path = parts[0];
        // Example: Sistem/A/B/Item nests submenus A and B, named Sistem/A and Sistem/A/B, and adds
        // Item under B, named with the full path.
        for (int i = 1; i + 1 < parts.size(); ++i) {
            path += u'/' + parts[i];
            m = submenu(m, parts[i], path);
        }
        // Leaves are not deduplicated: two rows with the same path give two actions.
        QAction* a = m->addAction(parts.last());
        a->setObjectName(e.path);
        runner.bind(a, e);
        // Only a built entry carries a level, which applyLevelTips reads; an unbuilt entry gets no
        // property.
        if (e.built()) a->setProperty(kLevelProperty, e.level);
    }
}

}  // namespace

bool isMenuRow(const Entry& entry) {
    // A tab's button stays on its tab when it serves one family only.
    const QString first = entry.path.section(u'/', 0, 0);
    for (const CodeListTab& tab : codeListTabs())
        if (tab.caption == first) return false;
    // Rows of one family go to the menus; rows for both families go there only when they are
    // Komunikacija or lie under Logovanje.
    if (entry.family != Family::Both) return true;
    return entry.path == QStringLiteral("Komunikacija") ||
           entry.path.startsWith(QStringLiteral("Logovanje/"));
}

MainMenus buildMainMenus(const Registry& registry, EntryRunner& runner, QWidget* parent) {
    MainMenus m;
    m.strip = new QWidget(parent);
    m.strip->setObjectName(QStringLiteral("MainMenus"));
    auto* row = new QHBoxLayout(m.strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m.vnt = new QMenuBar(m.strip);
    m.vnt->setObjectName(QStringLiteral("MainMenu3"));
    // A non-native bar stays inside the strip instead of moving to a desktop-wide menu.
    m.vnt->setNativeMenuBar(false);
    m.fav = new QMenuBar(m.strip);
    m.fav->setObjectName(QStringLiteral("MainMenu2"));
    m.fav->setNativeMenuBar(false);
    // Both bars get equal stretch; the hidden one takes no room, because the layout skips hidden
    // widgets.
    row->addWidget(m.vnt, 1);
    row->addWidget(m.fav, 1);
    buildBar(m.vnt, Family::Vnt, registry, runner, m.vntTop);
    buildBar(m.fav, Family::Fav, registry, runner, m.favTop);
    // As the window is created: only "Logovanje".
    applyMenuVisibility(m, Session::MenuVisibility{});
    showFamilyMenu(m, Family::Vnt);
    return m;
}

void showFamilyMenu(MainMenus& menus, Family family) {
    // Any family other than Fav, Both included, shows the VNT bar.
    menus.vnt->setVisible(family != Family::Fav);
    menus.fav->setVisible(family == Family::Fav);
}

void applyLevelTips(MainMenus& menus, const QString& userName, int userLevel) {
    for (QMenuBar* bar : {menus.vnt, menus.fav}) {
        // findChildren searches the bar's whole object tree, so it also reaches actions created
        // inside submenus.
        for (QAction* a : bar->findChildren<QAction*>()) {
            const QVariant level = a->property(kLevelProperty);
            if (!level.isValid() || level.toInt() < 0) continue;
            // A lower number means wider rights. An item of level 50 is allowed to a user of level
            // 10 but not to one of level 99, whose tip reads "Potreban nivo prava 50", then the
            // user's name and level 99.
            const bool allowed = level.toInt() >= userLevel;
            a->setStatusTip(allowed ? QString()
                                    : QStringLiteral("Potreban nivo prava ") + QString::number(level.toInt()) +
                                          QStringLiteral(" (prijavljen: ") + userName +
                                          QStringLiteral(", nivo ") + QString::number(userLevel) +
                                          u')');
        }
    }
}

void applyMenuVisibility(MainMenus& menus, const Session::MenuVisibility& v) {
    for (QHash<QString, QAction*>* top : {&menus.vntTop, &menus.favTop}) {
        // value() returns null for a caption the hash lacks, and that caption is skipped; hiding a
        // top-level action hides its whole menu in the bar.
        auto set = [top](const char* caption, bool on) {
            if (QAction* a = top->value(QString::fromLatin1(caption))) a->setVisible(on);
        };
        set("Sistem", v.sistem);
        set("Sifarnici", v.sifarnici);
        set("Artikli", v.artikli);
        set("Fiskalne Funkcije", v.fiskalneFunkcije);
        set("Komunikacija", v.komunikacija);
        set("Logovanje", true);
    }
}

}  // namespace kovra

#pragma once
#include <QHash>
#include <QString>

#include "shell/registry.h"
#include "shell/session.h"

class QAction;
class QMenuBar;
class QWidget;

namespace kovra {

class EntryRunner;

// The two main menus, built from the registry: MainMenu3 for the VNT family,
// MainMenu2 for the FAV family, one shown at a time in a strip above the
// window's contents. "Komunikacija" and "Logovanje" are in both.
struct MainMenus {
    QWidget* strip = nullptr;
    QMenuBar* vnt = nullptr;  // MainMenu3
    QMenuBar* fav = nullptr;  // MainMenu2
    // Top-level items by caption ("Sistem", "Sifarnici", "Artikli",
    // "Fiskalne Funkcije", "Komunikacija", "Logovanje").
    QHash<QString, QAction*> vntTop;
    QHash<QString, QAction*> favTop;
};

// Whether a registry row belongs to a main menu (rather than a tab or the
// bottom panel).
bool isMenuRow(const Entry& entry);

MainMenus buildMainMenus(const Registry& registry, EntryRunner& runner, QWidget* parent);
void showFamilyMenu(MainMenus& menus, Family family);
// The status tip of every built item whose level the logged-on user lacks:
// the level it needs and who is logged on.
void applyLevelTips(MainMenus& menus, const QString& userName, int userLevel);
// The property holding a built item's rights level (-1: none); unset on an
// item not built yet.
inline constexpr const char* kLevelProperty = "kovraLevel";
// Top-level visibility from the logon state; "Logovanje" always shows.
void applyMenuVisibility(MainMenus& menus, const Session::MenuVisibility& visibility);

}  // namespace kovra

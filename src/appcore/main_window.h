#pragma once
#include <QString>

#include "shell/registry.h"

namespace kovra {

struct App;

// What the creation, the showings and the family switch leave for the window
// to draw: the radio item, the FAV address controls, the main menu shown and
// whether the grids may be bound to the tables. The window reads it; kovra-cli
// and the tests look at it.
struct MainWindowState {
    int tipKaseItem = 0;            // rgTipKase: 0 "VNT", 1 "FAV", -1 none
    bool favAddressShown = false;   // leIBFM and Button2
    QString leIBFM = QStringLiteral("000000");
    Family mainMenu = Family::Vnt;  // MainMenu3 (VNT) or MainMenu2 (FAV)
    bool tablesOpen = false;        // the local tables opened at the first showing
    QString PLU_IMP_EXP_FORMAT;  // the article file format key, as read
};

// The window's creation sequence, without drawing. The rights check is
// installed first, so every guarded procedure of this App asks for a logon.
// A failure from the family selection on is shown with its own text and ends
// the sequence; the user "Nepoznat" at level 104 holds whatever happens.
void createMainWindow(App& app, MainWindowState& window);

// Every showing: the first-showing steps while FirstShow is set (log line,
// font choice, local tables), then the automatic logon.
void showMainWindow(App& app, MainWindowState& window);

// The first showing alone; FirstShow is cleared even when a step throws, and
// the failure travels on.
void firstShowing(App& app, MainWindowState& window);

// The family switch of the radio group: item 0 "VNT", item 1 "FAV".
void rgTipKaseClick(App& app, MainWindowState& window, int item);

}  // namespace kovra

#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace kovra {

struct App;

// Which main menu an entry belongs to. Tab and panel buttons and the
// "Komunikacija" and "Logovanje" items work in either family.
enum class Family { Vnt, Fav, Both };

// How a run of a menu item or button ended, so that scripts and the busy
// guard need not read texts: Failed where a step showed a message and ended,
// Cancelled where the user cancelled a question, form or file dialog,
// Refused where the rights check or the busy guard turned the run away.
enum class Outcome { Done, Failed, Cancelled, Refused };

// One menu item or button. The window builds its menus and binds its buttons
// from these rows; kovra-cli finds them by their path. `level` is checked
// once, by whoever runs the row (runEntry), before the procedure starts:
// procedures do not check it again.
struct Entry {
    Family family = Family::Both;
    QString path;   // "Sifarnici/Citanje poreskih stopa", "Robe - Atrikli/Upisi sve"
    int level = -1;  // required rights level; -1 = none
    std::function<Outcome(App&)> run;  // empty while not built: shown disabled

    bool built() const { return bool(run); }
    // Whether the entry is offered while `deviceType` (3 = VNT, 2 = FAV) is
    // selected.
    bool servesDeviceType(int deviceType) const {
        if (family == Family::Both) return true;
        return family == (deviceType == 2 ? Family::Fav : Family::Vnt);
    }
};

using Registry = QList<Entry>;

// The one way a row is run: its rights level first (a refusal opens the
// service logon once, then shows the refusal), then the procedure.
Outcome runEntry(App& app, const Entry& entry);

inline QString outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Done: return QStringLiteral("done");
    case Outcome::Failed: return QStringLiteral("failed");
    case Outcome::Cancelled: return QStringLiteral("cancelled");
    case Outcome::Refused: break;
    }
    return QStringLiteral("refused");
}

inline QString familyName(Family family) {
    switch (family) {
    case Family::Vnt: return QStringLiteral("VNT");
    case Family::Fav: return QStringLiteral("FAV");
    case Family::Both: break;
    }
    return QStringLiteral("VNT+FAV");
}

}  // namespace kovra

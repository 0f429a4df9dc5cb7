#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace kovra {

struct App;

// Which main menu an entry belongs to. Tab and panel buttons and the
// "Komunikacija" and "Logovanje" items work in either family.
enum class Family { Vnt, Fav, Both };

// One menu item or button. The window builds its menus and binds its buttons
// from these rows; kovra-cli finds them by their path. The rights check is
// the procedure's own first step, so `level` is what the row shows, not a
// gate the caller applies.
struct Entry {
    Family family = Family::Both;
    QString path;   // "Sifarnici/Citanje poreskih stopa", "Robe - Atrikli/Upisi sve"
    int level = -1;  // required rights level; -1 = none
    std::function<void(App&)> run;  // empty while not built: shown disabled

    bool built() const { return bool(run); }
    // Whether the entry is offered while `deviceType` (3 = VNT, 2 = FAV) is
    // selected.
    bool servesDeviceType(int deviceType) const {
        if (family == Family::Both) return true;
        return family == (deviceType == 2 ? Family::Fav : Family::Vnt);
    }
};

using Registry = QList<Entry>;

inline QString familyName(Family family) {
    switch (family) {
    case Family::Vnt: return QStringLiteral("VNT");
    case Family::Fav: return QStringLiteral("FAV");
    case Family::Both: break;
    }
    return QStringLiteral("VNT+FAV");
}

}  // namespace kovra

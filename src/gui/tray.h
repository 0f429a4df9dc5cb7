#pragma once
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace kovra {

// The notification-area icon CoolTrayIcon1 with its pop-up menu PopupMenu1
// ("Maximize", "Zatvori"). It is shown whenever the desktop has a tray; on
// one without (offscreen), the object and its menu stay and balloons go
// nowhere.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon* icon() const { return icon_; }
    QMenu* menu() const { return menu_; }
    QAction* maximizeAction() const { return maximize_; }
    QAction* closeAction() const { return close_; }

Q_SIGNALS:
    // A click, a double click or "Maximize".
    void restoreRequested();
    // "Zatvori".
    void stopRequested();

private:
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* maximize_ = nullptr;
    QAction* close_ = nullptr;
};

}  // namespace kovra

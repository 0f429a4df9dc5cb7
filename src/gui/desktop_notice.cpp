#include "gui/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace kovra {

bool sendDesktopNotice(const QString& appName, const QString& title, const QString& text,
                       int timeoutMs) {
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(service).value()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"), service, QStringLiteral("Notify"));
    call << appName << uint(0) << QStringLiteral("dialog-warning") << title << text << QStringList()
         << QVariantMap() << timeoutMs;
    // Not waited for: an error balloon comes from inside an exchange, which
    // must not stall on a slow notification daemon.
    return bus.send(call);
}

}  // namespace kovra

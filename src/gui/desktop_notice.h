#pragma once
#include <QString>

namespace kovra {

// A notification through the desktop's notification service (the
// freedesktop one on the session bus), for desktops that show no tray icon
// and so no balloons. False when there is no session bus or nobody serves
// notifications on it.
bool sendDesktopNotice(const QString& appName, const QString& title, const QString& text,
                       int timeoutMs);

}  // namespace kovra

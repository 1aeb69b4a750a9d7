#pragma once

#include <QString>

// A notification through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). Sent only when the service runs: nothing is started for it, and without a session bus
// or a service nothing happens. The text's first line is the summary, the rest the body. True when the
// service took it.
bool SendDesktopNotification(const QString& text);

#pragma once

#include <QString>
#include <functional>

// A notification through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). Sent only when the service runs: nothing is started for it, and without a session bus
// or a service nothing happens. The text's first line is the summary, the rest the body.
//
// Returns at once: the service is asked without waiting for it, so a service that hangs never holds up
// the windows. done, when given, is called on the event loop once it is over: true when the service
// took the notification, false when there was none, it refused, or it did not answer within a second.
//
// An action, when given and when the service offers actions, is a button of the notification; picking
// it runs invoked on the event loop. The program listens for it until the notification is closed, the
// action is picked, or a later notification with an action takes its place.
struct NotificationAction
{
    QString label; // "Open Link"; none when empty
    std::function<void()> invoked;
};
void SendDesktopNotification(const QString& text, std::function<void(bool)> done = nullptr,
                             NotificationAction action = {});

// Notifications sent and not yet answered (nor given up on).
int DesktopNotificationsInFlight();

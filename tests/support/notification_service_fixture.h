#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private session bus (dbus-daemon) for one test, named in DBUS_SESSION_BUS_ADDRESS while the
// fixture lives, with the notification service's stand-in (tests/fixtures/notification_service.py) on
// it or not. The stand-in records every Notify call; the old address comes back with the fixture's end.
class NotificationServiceFixture
{
public:
    enum class Service
    {
        Running, // the stand-in owns org.freedesktop.Notifications
        RunningWithMarkup, // ...and says it reads markup in the body
        RunningWithActions, // ...says it offers actions, and picks the first action of each notification
        Absent, // the bus runs, nobody owns the name
        Hanging, // the stand-in owns the name and never answers
    };

    explicit NotificationServiceFixture(Service service = Service::Running);
    ~NotificationServiceFixture();
    NotificationServiceFixture(const NotificationServiceFixture&) = delete;
    NotificationServiceFixture& operator=(const NotificationServiceFixture&) = delete;

    bool Start();
    const QString& ErrorText() const { return errorText; }
    const QString& Address() const { return address; }
    // Each Notify call the stand-in took, in order: app_name, summary, body, hints and the rest.
    QList<QJsonObject> Notifications() const;

private:
    void Stop();

    Service service;
    QTemporaryDir dir;
    QProcess bus;
    QProcess standIn;
    QString address;
    QString errorText;
    bool hadAddress = false;
    QByteArray oldAddress;
    bool addressSet = false;
};

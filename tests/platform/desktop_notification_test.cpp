// Notifications through a real session bus (a dbus-daemon of the test's own) to a stand-in for the
// desktop's notification service, which records what it is sent.

#include "platform/desktop_notification.h"
#include "support/notification_service_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Sends and lets the event loop run until the notification is over; true when the service took it.
// The bound only keeps a broken send from hanging the test.
bool SendAndWait(const QString& text)
{
    std::optional<bool> taken;
    SendDesktopNotification(text, [&taken](bool took) { taken = took; });
    EXPECT_TRUE(QTest::qWaitFor([&taken] { return taken.has_value(); }, 20000));
    EXPECT_EQ(DesktopNotificationsInFlight(), 0);
    return taken.value_or(false);
}
} // namespace

TEST(DesktopNotification, GoesToTheServiceWithItsFirstLineAsTheSummary)
{
    using Service = NotificationServiceFixture::Service;
    const struct
    {
        const char* name;
        Service service;
        QString text;
        QString summary;
        QString body;
    } cases[] = {
        {"one line", Service::Running, QStringLiteral("12 files uploaded to ftp.example.org"),
         QStringLiteral("12 files uploaded to ftp.example.org"), QString()},
        {"a message in paragraphs", Service::Running,
         QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup!"),
         QStringLiteral("Connection was not successful!"), QStringLiteral("Check your server profile setup!")},
        {"a body with markup characters, to a service without markup", Service::Running,
         QStringLiteral("Not sent\r\n/home/a&b/<x>.txt"), QStringLiteral("Not sent"),
         QStringLiteral("/home/a&b/<x>.txt")},
        {"a body with markup characters, to a service that reads markup", Service::RunningWithMarkup,
         QStringLiteral("Not sent\r\n/home/a&b/<x>.txt"), QStringLiteral("Not sent"),
         QStringLiteral("/home/a&amp;b/&lt;x&gt;.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationServiceFixture service(c.service);
        ASSERT_TRUE(service.Start()) << service.ErrorText().toStdString();
        EXPECT_TRUE(SendAndWait(c.text));
        const QList<QJsonObject> sent = service.Notifications();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0][QLatin1String("app_name")].toString(), QStringLiteral("Dropvane"));
        EXPECT_EQ(sent[0][QLatin1String("app_icon")].toString(), QStringLiteral("dropvane"));
        EXPECT_EQ(sent[0][QLatin1String("summary")].toString(), c.summary);
        EXPECT_EQ(sent[0][QLatin1String("body")].toString(), c.body);
        EXPECT_EQ(sent[0][QLatin1String("replaces_id")].toInt(), 0);
        EXPECT_EQ(sent[0][QLatin1String("expire_timeout")].toInt(), -1);
        EXPECT_TRUE(sent[0][QLatin1String("actions")].toArray().isEmpty());
        EXPECT_EQ(sent[0][QLatin1String("hints")].toObject()[QLatin1String("desktop-entry")].toString(),
                  QStringLiteral("dropvane"));
    }
}

// Nothing is started for a notification: a bus without the service, or no bus at all, gets nothing.
TEST(DesktopNotification, IsNotSentWhenNoServiceRuns)
{
    {
        SCOPED_TRACE("a bus without the service");
        NotificationServiceFixture service(NotificationServiceFixture::Service::Absent);
        ASSERT_TRUE(service.Start()) << service.ErrorText().toStdString();
        EXPECT_FALSE(SendAndWait(QStringLiteral("1 file uploaded to 127.0.0.1")));
    }
    {
        SCOPED_TRACE("no session bus");
        const QByteArray oldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_FALSE(SendAndWait(QStringLiteral("1 file uploaded to 127.0.0.1")));
        if (hadAddress)
            qputenv("DBUS_SESSION_BUS_ADDRESS", oldAddress);
    }
    {
        SCOPED_TRACE("a bus whose service has stopped since the last notification");
        NotificationServiceFixture first;
        ASSERT_TRUE(first.Start()) << first.ErrorText().toStdString();
        EXPECT_TRUE(SendAndWait(QStringLiteral("first")));
    }
    NotificationServiceFixture second;
    ASSERT_TRUE(second.Start()) << second.ErrorText().toStdString();
    EXPECT_TRUE(SendAndWait(QStringLiteral("second")));
    ASSERT_EQ(second.Notifications().size(), 1);
    EXPECT_EQ(second.Notifications()[0][QLatin1String("summary")].toString(), QStringLiteral("second"));
}

// A service that takes the name and never answers: the send returns at once, the event loop keeps
// turning (a 10 ms timer keeps firing) while the service is waited for, and the notification is then
// given up on.
TEST(DesktopNotification, AHungServiceHoldsUpNothing)
{
    NotificationServiceFixture service(NotificationServiceFixture::Service::Hanging);
    ASSERT_TRUE(service.Start()) << service.ErrorText().toStdString();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();

    std::optional<bool> taken;
    int ticksWhenDone = -1;
    SendDesktopNotification(QStringLiteral("1 file uploaded to 127.0.0.1"), [&](bool took) {
        taken = took;
        ticksWhenDone = ticks;
    });
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(taken.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&taken] { return taken.has_value(); }, 20000));
    EXPECT_FALSE(*taken);
    // The service is waited for a second: the timer fires many times meanwhile, not once at the end.
    EXPECT_GE(ticksWhenDone, 20);
    EXPECT_TRUE(service.Notifications().isEmpty());
    EXPECT_EQ(DesktopNotificationsInFlight(), 0);
}

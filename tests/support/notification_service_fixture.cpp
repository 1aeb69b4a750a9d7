#include "support/notification_service_fixture.h"

#include "support/private_bus_config.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>

namespace {
constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;

// Waits for the process's first line of output.
bool ReadFirstLine(QProcess& process, QByteArray& line)
{
    QDeadlineTimer deadline(kStartMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() != QProcess::Running)
            return false;
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
    }
    line = process.readLine().trimmed();
    return true;
}

void StopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kStopMs)) {
        process.kill();
        process.waitForFinished(kStopMs);
    }
}
} // namespace

NotificationServiceFixture::NotificationServiceFixture(Service service)
    : service(service)
{
}

NotificationServiceFixture::~NotificationServiceFixture()
{
    Stop();
}

bool NotificationServiceFixture::Start()
{
    if (!dir.isValid()) {
        errorText = QStringLiteral("no temporary folder");
        return false;
    }
    const QString config = WritePrivateBusConfig(dir.path());
    if (config.isEmpty()) {
        errorText = QStringLiteral("cannot write the bus configuration");
        return false;
    }

    // Run as root, the bus says on its error stream that it may not raise its file limit.
    bus.setStandardErrorFile(QProcess::nullDevice());
    bus.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QByteArray line;
    if (!bus.waitForStarted(kStartMs) || !ReadFirstLine(bus, line) || line.isEmpty()) {
        errorText = QStringLiteral("dbus-daemon did not start: ") + bus.errorString();
        Stop();
        return false;
    }
    address = QString::fromUtf8(line);
    hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    oldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", line);
    addressSet = true;

    if (service == Service::Absent)
        return true;
    QStringList arguments{QStringLiteral(DROPVANE_FIXTURES_DIR "/notification_service.py"), QStringLiteral("--address"),
                          address, QStringLiteral("--record"), dir.filePath(QStringLiteral("notifications.jsonl"))};
    if (service == Service::RunningWithMarkup)
        arguments << QStringLiteral("--markup");
    if (service == Service::Hanging)
        arguments << QStringLiteral("--hang");
    if (service == Service::RunningWithActions)
        arguments << QStringLiteral("--actions") << QStringLiteral("--pick-first-action");
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!standIn.waitForStarted(kStartMs) || !ReadFirstLine(standIn, line) || line != "READY") {
        errorText = QStringLiteral("the notification service stand-in did not start");
        Stop();
        return false;
    }
    return true;
}

void NotificationServiceFixture::Stop()
{
    StopProcess(standIn);
    StopProcess(bus);
    if (addressSet) {
        if (hadAddress)
            qputenv("DBUS_SESSION_BUS_ADDRESS", oldAddress);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        addressSet = false;
    }
}

QList<QJsonObject> NotificationServiceFixture::Notifications() const
{
    QList<QJsonObject> notifications;
    QFile record(dir.filePath(QStringLiteral("notifications.jsonl")));
    if (!record.open(QIODevice::ReadOnly))
        return notifications;
    while (!record.atEnd()) {
        const QByteArray line = record.readLine().trimmed();
        if (!line.isEmpty())
            notifications << QJsonDocument::fromJson(line).object();
    }
    return notifications;
}

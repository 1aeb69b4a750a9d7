#include "platform/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kConnectionName = QStringLiteral("dropvane-desktop-notification");

// A service that does not answer at once is not waited for: the session's end must not hang on it.
constexpr int kCallTimeoutMs = 1000;

// A connection of its own for each notification, to the address the environment names now, dropped
// afterwards: the session bus the process saw first may be gone by the next one (the bus library would
// keep the first address for good), and nothing is kept from one session's end to the next.
class BusConnection
{
public:
    explicit BusConnection(const QString& address)
        : connection(QDBusConnection::connectToBus(address, kConnectionName))
    {
    }
    ~BusConnection() { QDBusConnection::disconnectFromBus(kConnectionName); }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    QDBusConnection connection;
};

// The session bus as the environment names it, or the user's bus in the runtime folder; empty when
// there is neither (the bus library would then launch a bus of its own for the display).
QString SessionBusAddress()
{
    const QString named = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!named.isEmpty())
        return named;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    if (runtime.isEmpty() || !QFileInfo::exists(socket))
        return {};
    return QStringLiteral("unix:path=") + socket;
}

QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// The body may hold markup where the service reads it; a path or a server's name is shown as it is.
QString BodyFor(QDBusConnection& connection, const QString& body)
{
    const QDBusReply<QStringList> capabilities
        = connection.call(Call(QStringLiteral("GetCapabilities")), QDBus::Block, kCallTimeoutMs);
    if (capabilities.isValid() && capabilities.value().contains(QStringLiteral("body-markup")))
        return body.toHtmlEscaped();
    return body;
}
} // namespace

bool SendDesktopNotification(const QString& text)
{
    const QString address = SessionBusAddress();
    if (address.isEmpty())
        return false;
    BusConnection bus(address);
    if (!bus.connection.isConnected())
        return false;
    QDBusConnectionInterface* busInterface = bus.connection.interface();
    if (!busInterface)
        return false;
    busInterface->setTimeout(kCallTimeoutMs);
    if (!busInterface->isServiceRegistered(kService).value())
        return false;

    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype lineEnd = normalised.indexOf(QLatin1Char('\n'));
    const QString summary = normalised.left(lineEnd).trimmed();
    const QString body = lineEnd < 0 ? QString() : normalised.mid(lineEnd + 1).trimmed();

    QDBusMessage notify = Call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("dropvane")}};
    notify << QStringLiteral("Dropvane") << quint32(0) << QStringLiteral("dropvane") << summary
           << BodyFor(bus.connection, body) << QStringList() << hints << qint32(-1);
    const QDBusMessage reply = bus.connection.call(notify, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

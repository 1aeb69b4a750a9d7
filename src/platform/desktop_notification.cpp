#include "platform/desktop_notification.h"

#include "platform/process_state.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>
#include <set>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kConnectionPrefix = QStringLiteral("dropvane-desktop-notification-");

// A service that does not answer within this is given up on.
constexpr int kCallTimeoutMs = 1000;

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
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    // A service that is not running is not started for a notification.
    call.setAutoStartService(false);
    return call;
}

// One notification on its way: its own connection to the address the environment names now, dropped
// once it is over. The session bus the process saw first may be gone by the next one (the bus library
// would keep the first address for good), and nothing is kept from one session's end to the next but
// the one notification whose action is still listened for.
class NotificationCall : public QObject
{
    Q_OBJECT
public:
    NotificationCall(const QString& address, std::function<void(bool)> done, NotificationAction action);
    ~NotificationCall() override;

    void Send(const QString& summary, const QString& body);
    static std::set<NotificationCall*>& InFlight();
    // Taken with an action, and listening for it.
    static std::set<NotificationCall*>& Listening();

private slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnNotificationClosed(uint id, uint reason);

private:
    void Listen(uint id);
    void StopListening();
    void Ask(const QDBusMessage& message, void (NotificationCall::*answered)(const QDBusMessage&));
    void SendNotify(const QDBusMessage& capabilities);
    void Finish(const QDBusMessage& reply);
    void End(bool taken);

    QString name;
    QDBusConnection connection;
    std::function<void(bool)> done;
    QString summary;
    QString body;
    NotificationAction action;
    bool actionOffered = false;
    uint notificationId = 0;
};

const QString kActionKey = QStringLiteral("open");

std::set<NotificationCall*>& NotificationCall::Listening()
{
    static std::set<NotificationCall*> calls;
    return calls;
}

std::set<NotificationCall*>& NotificationCall::InFlight()
{
    static std::set<NotificationCall*> calls;
    return calls;
}

QString NextConnectionName()
{
    static quint64 serial = 0;
    return kConnectionPrefix + QString::number(++serial);
}

NotificationCall::NotificationCall(const QString& address, std::function<void(bool)> done, NotificationAction action)
    : name(NextConnectionName())
    // Without an address nothing is connected, and the bus library launches no bus of its own.
    , connection(address.isEmpty() ? QDBusConnection(name) : QDBusConnection::connectToBus(address, name))
    , done(std::move(done))
    , action(std::move(action))
{
    InFlight().insert(this);
}

NotificationCall::~NotificationCall()
{
    InFlight().erase(this);
    Listening().erase(this);
    QDBusConnection::disconnectFromBus(name);
}

void NotificationCall::Send(const QString& summaryText, const QString& bodyText)
{
    if (!connection.isConnected()) {
        End(false);
        return;
    }
    summary = summaryText;
    body = bodyText;
    // The body may hold markup where the service reads it; a path or a server's name is shown as it is.
    Ask(Call(QStringLiteral("GetCapabilities")), &NotificationCall::SendNotify);
}

void NotificationCall::Ask(const QDBusMessage& message, void (NotificationCall::*answered)(const QDBusMessage&))
{
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, answered] {
        watcher->deleteLater();
        (this->*answered)(watcher->reply());
    });
}

void NotificationCall::SendNotify(const QDBusMessage& capabilities)
{
    if (capabilities.type() == QDBusMessage::ErrorMessage) {
        // No service on the bus, or one that does not answer: nothing more is asked of it.
        const QDBusError::ErrorType error = QDBusError(capabilities).type();
        if (error == QDBusError::ServiceUnknown || error == QDBusError::NoReply || error == QDBusError::Timeout
            || error == QDBusError::Disconnected) {
            End(false);
            return;
        }
    }
    const QStringList offered = capabilities.arguments().value(0).toStringList();
    QDBusMessage notify = Call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("dropvane")}};
    // A service without actions shows the notification without its button.
    actionOffered = !action.label.isEmpty() && offered.contains(QStringLiteral("actions"));
    const QStringList actions = actionOffered ? QStringList{kActionKey, action.label} : QStringList();
    notify << QStringLiteral("Dropvane") << quint32(0) << QStringLiteral("dropvane") << summary
           << (offered.contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body) << actions << hints
           << qint32(-1);
    Ask(notify, &NotificationCall::Finish);
}

void NotificationCall::Finish(const QDBusMessage& reply)
{
    const bool taken = reply.type() == QDBusMessage::ReplyMessage;
    if (taken && actionOffered) {
        Listen(reply.arguments().value(0).toUInt());
        return;
    }
    End(taken);
}

// Only the newest notification's action is listened for: an older one's button does nothing more.
void NotificationCall::Listen(uint id)
{
    notificationId = id;
    const std::set<NotificationCall*> older = Listening();
    for (NotificationCall* call : older)
        call->StopListening();
    Listening().insert(this);
    connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                       SLOT(OnActionInvoked(uint, QString)));
    connection.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                       SLOT(OnNotificationClosed(uint, uint)));
    // Taken: whoever waits hears so now, and the call stays only to listen.
    InFlight().erase(this);
    QMetaObject::invokeMethod(
        this,
        [this] {
            const std::function<void(bool)> whenDone = std::move(done);
            if (whenDone)
                whenDone(true);
        },
        Qt::QueuedConnection);
}

void NotificationCall::StopListening()
{
    Listening().erase(this);
    deleteLater();
}

void NotificationCall::OnActionInvoked(uint id, const QString& key)
{
    if (id != notificationId || key != kActionKey || !Listening().count(this))
        return;
    const std::function<void()> invoked = action.invoked;
    StopListening();
    if (invoked)
        invoked();
}

void NotificationCall::OnNotificationClosed(uint id, uint /*reason*/)
{
    if (id == notificationId && Listening().count(this))
        StopListening();
}

// Called on the event loop, never from inside SendDesktopNotification, so that the caller sees the same
// order whatever happened. The call is no longer in flight when done runs.
void NotificationCall::End(bool taken)
{
    QMetaObject::invokeMethod(
        this,
        [this, taken] {
            InFlight().erase(this);
            const std::function<void(bool)> whenDone = std::move(done);
            deleteLater();
            if (whenDone)
                whenDone(taken);
        },
        Qt::QueuedConnection);
}

// What is on its way goes with the test that sent it.
[[maybe_unused]] const bool registered = RegisterProcessStateReset([] {
    const std::set<NotificationCall*> calls = NotificationCall::InFlight();
    for (NotificationCall* call : calls)
        delete call;
    const std::set<NotificationCall*> listening = NotificationCall::Listening();
    for (NotificationCall* call : listening)
        delete call;
});
} // namespace

void SendDesktopNotification(const QString& text, std::function<void(bool)> done, NotificationAction action)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype lineEnd = normalised.indexOf(QLatin1Char('\n'));
    const QString summary = normalised.left(lineEnd).trimmed();
    const QString body = lineEnd < 0 ? QString() : normalised.mid(lineEnd + 1).trimmed();

    auto* call = new NotificationCall(SessionBusAddress(), std::move(done), std::move(action));
    call->Send(summary, body);
}

int DesktopNotificationsInFlight()
{
    return static_cast<int>(NotificationCall::InFlight().size());
}

#include "desktop_notification.moc"

/*
 * Gives a test its own gnome-keyring service on a private D-Bus session bus. The first
 * KeyringDaemon starts the bus, which later ones share; the constructor points
 * DBUS_SESSION_BUS_ADDRESS at it, starts the keyring and waits until a default collection exists.
 * Stall() replaces the keyring with an object that holds the same service name but does not reply,
 * until StartKeyring() or the destructor ends it. The destructor stops the service and restores
 * the variable, while the bus runs on until the process exits.
 */
#include "support/keyring_daemon.h"

#include "settings/keyring_password.h"
#include "support/private_bus_config.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
// Qt keeps bus connections by name, so connectToBus with this name returns the same connection
// until disconnectFromBus drops it.
const QString kFixtureConnection = QStringLiteral("keyring-fixture");
const QByteArray kKeyringPassword = "fixture keyring password";

// One session bus for the whole test process, stopped when the process ends. GLib ends a process whose
// session bus goes away while it holds a connection to it, and the keychain library's connection is not
// always let go when it is told to, so the bus outlives every case; each case gets a keyring service of
// its own on it.
class ProcessBus
{
public:
    static ProcessBus& Get()
    {
        static ProcessBus bus;
        return bus;
    }
    ~ProcessBus()
    {
        // The pid is not positive when the bus failed to start, and kill with pid 0 would signal
        // this process's own group.
        if (pid <= 0)
            return;
        // Gone before its folder is removed.
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        // The forked daemon is not a child that could be waited for, so signal 0 tests whether it
        // still exists, for at most 200 x 10 ms = 2 s.
        for (int i = 0; i < 200 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i)
            QThread::msleep(10);
    }
    ProcessBus(const ProcessBus&) = delete;
    ProcessBus& operator=(const ProcessBus&) = delete;

    QString address;
    // Empty when the bus is up. Otherwise each fixture copies it and starts no keyring.
    QString error;

private:
    ProcessBus();

    QTemporaryDir dir;
    qint64 pid = 0;
};

ProcessBus::ProcessBus()
{
    const QString config = WritePrivateBusConfig(dir.path());
    if (config.isEmpty()) {
        error = QStringLiteral("cannot write the bus configuration in ") + dir.path();
        return;
    }
    // The daemon forks once it listens; its first process prints the address and its pid, then ends.
    QProcess start;
    start.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--fork"), QStringLiteral("--config-file=") + config,
                 QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!start.waitForFinished(10'000) || start.exitCode() != 0) {
        error = QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(start.readAllStandardError());
        return;
    }
    // value() gives an empty string for a missing line, so output that is too short ends as an
    // empty address or a pid of 0, and the check below catches both.
    const QStringList lines = QString::fromUtf8(start.readAllStandardOutput()).split(QLatin1Char('\n'));
    address = lines.value(0).trimmed();
    pid = lines.value(1).trimmed().toLongLong();
    if (address.isEmpty() || pid <= 0)
        error = QStringLiteral("dbus-daemon gave no address");
}

// Separate from the fixture's connection, so that dropping it gives up the silent service's name
// and leaves the other usable.
const QString kStallConnection = QStringLiteral("keyring-fixture-stall");

// Takes every call on every path and never replies.
class NeverAnswers : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return QString(); }
    // True tells Qt that the message was handled, so Qt sends no error reply either and the caller
    // waits until its own timeout.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

// Leaves the pointer null, so a second call does nothing.
void Stop(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
    process.reset();
}

} // namespace

// qgetenv gives the same empty result for an unset and an empty variable; hadAddress tells the
// destructor which of the two to restore.
KeyringDaemon::KeyringDaemon()
    : oldAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    , hadAddress(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
{
    for (const QString& folder : {QStringLiteral("home/data"), QStringLiteral("run")})
        QDir().mkpath(dir.filePath(folder));
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    address = ProcessBus::Get().address;
    error = ProcessBus::Get().error;
    if (!error.isEmpty())
        return;
    // For code in this process that opens the session bus; StartKeyring() sets the variable for
    // the keyring itself.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    StartKeyring();
}

KeyringDaemon::~KeyringDaemon()
{
    // The next case's connection goes to its own keyring service.
    ForgetKeyringConnection();
    // Must come before StopKeyring(), which waits for the service name to go and would spend its
    // full 5 seconds while the silent service still held it.
    EndStall();
    StopKeyring();
    QDBusConnection::disconnectFromBus(kFixtureConnection);
    if (hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool KeyringDaemon::StartKeyring()
{
    // The silent service was registered without allowing replacement, so it has to give up the
    // name before the daemon can take it.
    EndStall();
    Stop(keyring);
    keyring = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // Home and the XDG folders lie in the temporary folder, which keeps the daemon away from the
    // keyrings of the user who runs the tests.
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home/data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    environment.remove(QStringLiteral("DISPLAY"));
    keyring->setProcessEnvironment(environment);
    keyring->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    keyring->start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--replace"), QStringLiteral("--unlock"),
                    QStringLiteral("--components=secrets")});
    if (!keyring->waitForStarted(10'000)) {
        error = QStringLiteral("gnome-keyring-daemon did not start: ") + keyring->errorString();
        return false;
    }
    // --unlock reads the login keyring's password up to the end of its input.
    keyring->write(kKeyringPassword);
    keyring->waitForBytesWritten(5000);
    keyring->closeWriteChannel();
    return WaitForKeyring();
}

// Until the service is on the bus with a default collection to store into.
bool KeyringDaemon::WaitForKeyring()
{
    QDBusConnection connection = QDBusConnection::connectToBus(address, kFixtureConnection);
    const QDeadlineTimer deadline(10'000);
    while (!deadline.hasExpired()) {
        if (connection.isConnected() && connection.interface()->isServiceRegistered(kSecrets).value()) {
            const QDBusMessage alias
                = QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                                 QStringLiteral("org.freedesktop.Secret.Service"),
                                                 QStringLiteral("ReadAlias"))
                << QStringLiteral("default");
            const QDBusReply<QDBusObjectPath> collection = connection.call(alias);
            // The alias answers "/" while no collection is set as default, so the service name
            // being present is not enough.
            if (collection.isValid() && collection.value().path() != QStringLiteral("/"))
                return true;
        }
        QThread::msleep(50);
    }
    error = QStringLiteral("the keyring service did not come up on ") + address;
    return false;
}

void KeyringDaemon::StopKeyring()
{
    Stop(keyring);
    QDBusConnection connection = QDBusConnection::connectToBus(address, kFixtureConnection);
    const QDeadlineTimer deadline(5000);
    // The bus frees the name when it notices the closed connection, which can be a little after
    // the process has ended. The next owner needs the name free.
    while (connection.isConnected() && connection.interface()->isServiceRegistered(kSecrets).value()
           && !deadline.hasExpired())
        QThread::msleep(20);
}

bool KeyringDaemon::Lock()
{
    QDBusConnection connection = QDBusConnection::connectToBus(address, kFixtureConnection);
    const QDBusMessage lock
        = QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                         QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"))
        << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")});
    const QDBusMessage reply = connection.call(lock);
    // True means that the service replied without a D-Bus error; the contents of the reply are not
    // examined.
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString KeyringDaemon::KeyringFolder() const
{
    return dir.filePath(QStringLiteral("home/data/keyrings"));
}

bool KeyringDaemon::Stall()
{
    // Frees the service name, as registerService below fails while another owner has it.
    StopKeyring();
    QDBusConnection connection = QDBusConnection::connectToBus(address, kStallConnection);
    stalled = std::make_unique<NeverAnswers>();
    // SubPath lets the one object at "/" take calls for all paths below it. It is registered
    // before the name, so a caller that finds the service also finds the object.
    return connection.registerVirtualObject(QStringLiteral("/"), stalled.get(), QDBusConnection::SubPath)
        && connection.registerService(kSecrets);
}

void KeyringDaemon::EndStall()
{
    if (!stalled)
        return;
    // Dropping the connection releases the name and the object's registration, and has to happen
    // before the object is deleted.
    QDBusConnection::disconnectFromBus(kStallConnection);
    stalled.reset();
}

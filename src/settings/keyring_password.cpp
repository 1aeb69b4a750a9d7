#include "settings/keyring_password.h"

#include "platform/process_state.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

const QString kSecretsService = QStringLiteral("org.freedesktop.secrets");
// Plasma's own wallet service, which the keychain library speaks to there instead of the Secret Service.
const QStringList kKeyringServices
    = {kSecretsService, QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd6")};
const QString kProbeConnection = QStringLiteral("dropvane-keyring-probe");

// Long enough for the user to type the keyring's password into the service's unlock prompt.
constexpr std::chrono::milliseconds kJobTimeout{60'000};
std::chrono::milliseconds jobTimeout = kJobTimeout;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] {
    ForgetKeyringConnection();
    jobTimeout = kJobTimeout;
});

// The session bus as the environment names it now. QDBusConnection::sessionBus() and libdbus both keep
// the address they saw first, so the probe connects by address, on a connection of its own that it
// closes again.
QString SessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtimeBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QFileInfo(runtimeBus).exists())
        return QStringLiteral("unix:path=") + runtimeBus;
    return QString();
}

class ProbeConnection
{
public:
    ProbeConnection()
        : bus(SessionBusAddress().isEmpty() ? QDBusConnection(kProbeConnection)
                                            : QDBusConnection::connectToBus(SessionBusAddress(), kProbeConnection))
    {
    }
    ~ProbeConnection() { QDBusConnection::disconnectFromBus(kProbeConnection); }
    ProbeConnection(const ProbeConnection&) = delete;
    ProbeConnection& operator=(const ProbeConnection&) = delete;

    QDBusConnection bus;
};

bool ServiceAnswers(QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    for (const QString& service : kKeyringServices) {
        if (bus.interface()->isServiceRegistered(service).value())
            return true;
        if (activatable.isValid() && activatable.value().contains(service))
            return true;
    }
    return false;
}

// The keychain library reports a read from a locked Secret Service collection as a missing entry, and a
// delete there as done although nothing went. Asking the service whether its default collection is
// locked tells those apart.
bool DefaultCollectionLocked()
{
    ProbeConnection probe;
    if (!probe.bus.isConnected() || !probe.bus.interface()
        || !probe.bus.interface()->isServiceRegistered(kSecretsService).value())
        return false;
    const QDBusMessage alias
        = QDBusMessage::createMethodCall(kSecretsService, QStringLiteral("/org/freedesktop/secrets"),
                                         QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"))
        << QStringLiteral("default");
    const QDBusReply<QDBusObjectPath> collection = probe.bus.call(alias);
    if (!collection.isValid() || collection.value().path() == QStringLiteral("/"))
        return false;
    const QDBusMessage locked
        = QDBusMessage::createMethodCall(kSecretsService, collection.value().path(),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
        << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusReply<QDBusVariant> reply = probe.bus.call(locked);
    return reply.isValid() && reply.value().variant().toBool();
}

KeyringResult Result(KeyringResult::Status status, const QString& detail = QString())
{
    return KeyringResult{status, detail};
}

// Runs the job to its end. The profile routines that call this run inside button handlers, where the
// program's own waits refuse to nest, so a local event loop does the waiting. It leaves out user input,
// so the window cannot be used meanwhile; the service's unlock prompt is another program's window and
// stays usable. A job still running at the time-out deletes itself when it ends.
KeyringResult RunOnce(std::unique_ptr<QKeychain::Job> job)
{
    if (!KeyringServiceAnswers())
        return Result(KeyringResult::Status::NoService);
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(jobTimeout);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        QObject::disconnect(job.get(), &QKeychain::Job::finished, nullptr, nullptr);
        job.release()->setAutoDelete(true);
        return Result(KeyringResult::Status::TimedOut);
    }

    switch (job->error()) {
    case QKeychain::NoError:
        return Result(KeyringResult::Status::Done);
    case QKeychain::EntryNotFound:
        return Result(DefaultCollectionLocked() ? KeyringResult::Status::Locked : KeyringResult::Status::NotFound);
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return Result(KeyringResult::Status::Locked, job->errorString());
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Result(KeyringResult::Status::NoService, job->errorString());
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    // The service may have gone between the probe and the job.
    if (!KeyringServiceAnswers())
        return Result(KeyringResult::Status::NoService, job->errorString());
    return Result(KeyringResult::Status::Failed, job->errorString());
}

using JobMaker = std::function<std::unique_ptr<QKeychain::Job>()>;

// libsecret keeps its session with the service that answered first, and a keyring service started again
// since does not know it; a fresh connection reaches the service as it is now.
KeyringResult Run(const JobMaker& make)
{
    KeyringResult result = RunOnce(make());
    if (result.status == KeyringResult::Status::Failed) {
        ForgetKeyringConnection();
        result = RunOnce(make());
    }
    return result;
}

} // namespace

bool KeyringServiceAnswers()
{
    ProbeConnection probe;
    return ServiceAnswers(probe.bus);
}

KeyringResult WriteKeyringPassword(const QString& key, const QString& password)
{
    return Run([&] {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(kKeyringService);
        job->setKey(key);
        job->setTextData(password);
        return job;
    });
}

KeyringResult ReadKeyringPassword(const QString& key, QString* password)
{
    QString text;
    const KeyringResult result = Run([&] {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(kKeyringService);
        job->setKey(key);
        QKeychain::ReadPasswordJob* reader = job.get();
        // Disconnected with the loop's other connections when the job outlives its time-out.
        QObject::connect(reader, &QKeychain::Job::finished, reader, [reader, &text] { text = reader->textData(); });
        return job;
    });
    if (result.Ok() && password)
        *password = text;
    return result;
}

KeyringResult DeleteKeyringPassword(const QString& key)
{
    // A locked collection would report the delete as done and keep the entry.
    if (KeyringServiceAnswers() && DefaultCollectionLocked())
        return Result(KeyringResult::Status::Locked);
    const KeyringResult result = Run([&] {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(kKeyringService);
        job->setKey(key);
        return job;
    });
    if (result.status == KeyringResult::Status::NotFound)
        return Result(KeyringResult::Status::Done);
    return result;
}

void SetKeyringTimeout(std::chrono::milliseconds timeout)
{
    jobTimeout = timeout;
}

void ForgetKeyringConnection()
{
    // On the Secret Service the keychain library goes through libsecret, which keeps one connection to
    // the session bus for the whole process, with GLib's default of ending the process when the bus
    // closes it. Only libsecret can let it go; it is asked only when it is loaded already.
    void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    using Disconnect = void (*)();
    if (auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "secret_service_disconnect")))
        disconnect();
    dlclose(library);
}

#include "sftp/ssh_log_in.h"

#include "sftp/ssh_connection.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <libssh2.h>

namespace {

bool IsConnectionFailure(int code)
{
    return code == LIBSSH2_ERROR_SOCKET_DISCONNECT || code == LIBSSH2_ERROR_SOCKET_SEND
        || code == LIBSSH2_ERROR_SOCKET_RECV || code == LIBSSH2_ERROR_TIMEOUT || code == LIBSSH2_ERROR_SOCKET_TIMEOUT;
}

// What the server lets this user log in with; empty when it took the user without any (the "none"
// method), which libssh2 then reports as authenticated.
QString OfferedMethods(SshConnection& connection, const QByteArray& user, bool& failed)
{
    LIBSSH2_SESSION* session = connection.Session();
    const char* list = connection.RunForPointer<char>(
        [&] { return libssh2_userauth_list(session, user.constData(), static_cast<unsigned>(user.size())); });
    failed = !list && !libssh2_userauth_authenticated(session) && IsConnectionFailure(connection.LastErrorCode());
    return list ? QString::fromLatin1(list) : QString();
}

// Every identity the agent holds, until the server takes one. Nothing tried when no agent answers.
enum class Outcome
{
    LoggedIn,
    Refused,
    NotTried,
    ConnectionLost,
};

Outcome TryAgent(SshConnection& connection, const QByteArray& user)
{
    if (qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK"))
        return Outcome::NotTried;
    LIBSSH2_SESSION* session = connection.Session();
    LIBSSH2_AGENT* agent = libssh2_agent_init(session);
    if (!agent)
        return Outcome::NotTried;
    Outcome outcome = Outcome::NotTried;
    if (libssh2_agent_connect(agent) == 0 && libssh2_agent_list_identities(agent) == 0) {
        libssh2_agent_publickey* identity = nullptr;
        libssh2_agent_publickey* previous = nullptr;
        while (libssh2_agent_get_identity(agent, &identity, previous) == 0) {
            outcome = Outcome::Refused;
            const int result
                = connection.Run([&] { return libssh2_agent_userauth(agent, user.constData(), identity); });
            if (result == 0) {
                outcome = Outcome::LoggedIn;
                break;
            }
            if (IsConnectionFailure(result)) {
                outcome = Outcome::ConnectionLost;
                break;
            }
            previous = identity;
        }
        libssh2_agent_disconnect(agent);
    }
    libssh2_agent_free(agent);
    return outcome;
}

int TryKeyFileWith(SshConnection& connection, const QByteArray& user, const QByteArray& keyFile,
                   const QString& passphrase)
{
    const QByteArray phrase = passphrase.toUtf8();
    return connection.Run([&] {
        return libssh2_userauth_publickey_fromfile_ex(connection.Session(), user.constData(),
                                                      static_cast<unsigned>(user.size()), nullptr, keyFile.constData(),
                                                      phrase.isEmpty() ? nullptr : phrase.constData());
    });
}

Outcome TryKeyFile(SshConnection& connection, const QByteArray& user, const SshLogInCredentials& credentials)
{
    QString path = credentials.keyFile.trimmed();
    // Typed as a shell would take it.
    if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (path.isEmpty() || !QFile::exists(path))
        return Outcome::NotTried;
    const QByteArray keyFile = QFile::encodeName(path);
    int result = TryKeyFileWith(connection, user, keyFile, credentials.keyPassphrase);
    // A file that cannot be opened without a passphrase: the user is asked for one.
    if (result == LIBSSH2_ERROR_FILE && credentials.keyPassphrase.isEmpty() && credentials.askPassphrase) {
        const QString asked = credentials.askPassphrase(path);
        if (!asked.isEmpty())
            result = TryKeyFileWith(connection, user, keyFile, asked);
    }
    if (result == 0)
        return Outcome::LoggedIn;
    return IsConnectionFailure(result) ? Outcome::ConnectionLost : Outcome::Refused;
}

// Every prompt of a keyboard-interactive log-in is answered with the password.
void AnswerWithPassword(const char*, int, const char*, int, int prompts, const LIBSSH2_USERAUTH_KBDINT_PROMPT*,
                        LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract)
{
    const auto* password = static_cast<const QByteArray*>(*abstract);
    for (int k = 0; k < prompts; ++k) {
        responses[k].text = static_cast<char*>(std::malloc(static_cast<size_t>(password->size()) + 1));
        std::memcpy(responses[k].text, password->constData(), static_cast<size_t>(password->size()) + 1);
        responses[k].length = static_cast<unsigned>(password->size());
    }
}

Outcome TryPassword(SshConnection& connection, const QByteArray& user, const QString& password, const QString& offered)
{
    LIBSSH2_SESSION* session = connection.Session();
    QByteArray secret = password.toUtf8();
    int result = LIBSSH2_ERROR_AUTHENTICATION_FAILED;
    if (offered.contains(QLatin1String("password"))) {
        result = connection.Run([&] {
            return libssh2_userauth_password_ex(session, user.constData(), static_cast<unsigned>(user.size()),
                                                secret.constData(), static_cast<unsigned>(secret.size()), nullptr);
        });
    }
    if (result != 0 && !IsConnectionFailure(result) && offered.contains(QLatin1String("keyboard-interactive"))) {
        void** abstract = libssh2_session_abstract(session);
        void* before = *abstract;
        *abstract = &secret;
        result = connection.Run([&] {
            return libssh2_userauth_keyboard_interactive_ex(session, user.constData(),
                                                            static_cast<unsigned>(user.size()), &AnswerWithPassword);
        });
        *abstract = before;
    }
    secret.fill('\0');
    if (result == 0)
        return Outcome::LoggedIn;
    return IsConnectionFailure(result) ? Outcome::ConnectionLost : Outcome::Refused;
}

} // namespace

QString ShownKeyPath(const QString& path)
{
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != QLatin1String("/") && path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

SshLogInResult LogInOverSsh(SshConnection& connection, const SshLogInCredentials& credentials)
{
    SshLogInResult result;
    const QByteArray user = credentials.userName.toUtf8();
    bool failed = false;
    const QString offered = OfferedMethods(connection, user, failed);
    if (failed) {
        result.connectionLost = true;
        return result;
    }
    if (libssh2_userauth_authenticated(connection.Session())) {
        result.loggedIn = true;
        result.how = QStringLiteral("without credentials");
        return result;
    }
    const bool publicKey = offered.contains(QLatin1String("publickey"));
    const QString keyPath = ShownKeyPath(credentials.keyFile.trimmed());
    struct Attempt
    {
        QString name;
        QString how;
        std::function<Outcome()> run;
    };
    const Attempt attempts[] = {
        {QStringLiteral("SSH agent"), QStringLiteral("with the SSH agent"),
         [&] { return publicKey ? TryAgent(connection, user) : Outcome::NotTried; }},
        {QStringLiteral("key file ") + keyPath, QStringLiteral("with the key ") + keyPath,
         [&] { return publicKey ? TryKeyFile(connection, user, credentials) : Outcome::NotTried; }},
        {QStringLiteral("password"), QStringLiteral("with the password"),
         [&] {
             const bool passwordOffered = offered.contains(QLatin1String("password"))
                 || offered.contains(QLatin1String("keyboard-interactive"));
             return passwordOffered ? TryPassword(connection, user, credentials.password, offered) : Outcome::NotTried;
         }},
    };
    for (const Attempt& attempt : attempts) {
        switch (attempt.run()) {
        case Outcome::LoggedIn:
            result.loggedIn = true;
            result.how = attempt.how;
            return result;
        case Outcome::ConnectionLost:
            result.tried << attempt.name;
            result.connectionLost = true;
            return result;
        case Outcome::Refused:
            result.tried << attempt.name;
            break;
        case Outcome::NotTried:
            break;
        }
    }
    return result;
}

#include "ftp/connect_to_server.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/ipv6_host.h"
#include "ftp/socket_error.h"
#include "ftp/tear_down_session.h"
#include "platform/process_state.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <atomic>

namespace {
constexpr int kGreetingCode = 220;
constexpr int kCountdownTickMs = 1000;
constexpr int kAnyFamily = 0;

std::atomic<bool> connectionSupportLoaded{false};

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { connectionSupportLoaded = false; });

void ConfigureControlConnection(SocketControl& socket, const QString& port, const QString& host)
{
    socket.SetOptionB(false);
    socket.SetAddressFamily(2);
    socket.SetProtocol(0);
    socket.SetSocketType(1);
    socket.SetLocalPort(0);
    socket.SetRemotePort(port);
    socket.SetRemoteHost(host);
    socket.SetOptionA(false);
    socket.SetBufferSize(1024);
    socket.SetBlocking(true);
}

// The greeting the server gave instead of 220, or why none came, is the connect's failure.
bool ReadGreeting(FtpClient& client)
{
    try {
        QString text;
        if (ReadReply(client, text) == kGreetingCode)
            return true;
        client.connectFailure = client.lastReplyLine;
        return false;
    } catch (const ReplyBoundsError&) {
        // A greeting begun and never ended, or without end: the session ends saying so.
        throw;
    } catch (const ServerClosingError& closing) {
        client.connectFailure = closing.Reason();
        return false;
    } catch (const SocketError& error) {
        // A server that closes or goes silent before its greeting is a failed connection.
        client.connectFailure
            = error.Reason().isEmpty() ? error.Message() : error.Message() + QLatin1Char(' ') + error.Reason();
        return false;
    }
}

// A connect that timed out says after how long.
QString ConnectFailureOf(const SocketControl& socket, int result)
{
    if (result == kSocketTimedOut)
        return QStringLiteral("No connection within %1 seconds.").arg((socket.Timeout() + 999) / 1000);
    return socket.LastError();
}
} // namespace

bool ConnectToServer(FtpClient& client, const QString& host)
{
    client.Events().ConnectStarted();
    client.connectFailure.clear();
    if (host.isEmpty())
        return false;
    client.Events().StatusChanged(QStringLiteral("Attempting To Find Server And Port"), StatusPaint::AtNextFrame);
    client.dataConnections = DataConnectionSessionRecord{};

    SocketControl& socket = client.Control();
    ConfigureControlConnection(socket, client.Config().portText, host);
    // EPRT and EPSV give an IPv6 connection its data connections. An IPv6 address is connected to as
    // written; a name is tried over IPv4 first, as ever, and over IPv6 only when it has no IPv4 address.
    const bool ipv6Address = IsIPv6AddressText(host);
    if (ipv6Address) {
        socket.SetAddressFamily(kAnyFamily);
        socket.SetRemoteHost(WithoutBrackets(host));
    }
    const int seconds = client.Config().connectTimeoutSeconds;
    client.Record().ConnectSecondsLeft = seconds;
    socket.SetTimeout(seconds * 1000);
    socket.SetTimerInterval(kCountdownTickMs);

    int result = socket.Connect();
    if (result == kSocketFailed && !ipv6Address && ResolvesToIPv6Only(host, socket.Timeout())) {
        socket.SetAddressFamily(kAnyFamily);
        result = socket.Connect();
    }
    if (result != kSocketOk) {
        client.connectFailure = ConnectFailureOf(socket, result);
        socket.Disconnect();
        return false;
    }
    if (ReadGreeting(client))
        return true;
    socket.Disconnect();
    return false;
}

ConnectionSupportLoad::ConnectionSupportLoad()
{
    if (connectionSupportLoaded.load())
        return;
    loading = std::thread([] {
        // The backend and the default configuration are what the first socket waits for.
        QSslSocket::supportsSsl();
        QSslConfiguration::defaultConfiguration();
        connectionSupportLoaded = true;
    });
}

ConnectionSupportLoad::~ConnectionSupportLoad()
{
    if (loading.joinable())
        loading.join();
}

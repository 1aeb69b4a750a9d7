#include "ftp/connect_to_server.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_sockets.h"
#include "ftp/ipv6_host.h"
#include "ftp/profile_editor_view.h"
#include "ftp/session_state.h"
#include "ftp/session_windows.h"
#include "ftp/socket_error.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"
#include "settings/connect_timeout.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

namespace {
constexpr int kGreetingCode = 220;
constexpr int kCountdownTickMs = 1000;

void ConfigureControlConnection(SocketControl& socket, const QString& host)
{
    const ProfileEditorView* editor = CurrentProfileEditor();
    socket.SetOptionB(false);
    socket.SetAddressFamily(2);
    socket.SetProtocol(0);
    socket.SetSocketType(1);
    socket.SetLocalPort(0);
    socket.SetRemotePort(editor ? editor->port() : QString());
    socket.SetRemoteHost(host);
    socket.SetOptionA(false);
    socket.SetBufferSize(1024);
    socket.SetBlocking(true);
}

int ConnectTimeoutSecondsSetting()
{
    const SettingsStore store;
    return ConnectTimeoutSeconds(store.GetValue(kSetupSection, kConnectTimeoutKey, kConnectTimeoutDefault));
}

bool ReadGreeting()
{
    try {
        QString text;
        return ReadReply(text) == kGreetingCode;
    } catch (const SocketError&) {
        // A server that closes or goes silent before its greeting is a failed connection.
        return false;
    }
}
} // namespace

bool ConnectToServer(const QString& host)
{
    if (SessionWindows* windows = CurrentSessionWindows())
        windows->ShowStatusWindow();
    if (host.isEmpty())
        return false;
    SetStatusText(QStringLiteral("Attempting To Find Server And Port"));
    if (IsIPv6AddressText(host)) {
        TearDownSession(IPv6OnlyHostMessage(host));
        return false;
    }

    SocketControl& socket = Socket1();
    ConfigureControlConnection(socket, host);
    const int seconds = ConnectTimeoutSecondsSetting();
    SessionState.ConnectSecondsLeft = seconds;
    socket.SetTimeout(seconds * 1000);
    socket.SetTimerInterval(kCountdownTickMs);

    const int result = socket.Connect();
    if (result != kSocketOk) {
        socket.Disconnect();
        // The IPv4-only connect reports a name without IPv4 addresses as not found; say why instead.
        if (result == kSocketFailed && ResolvesToIPv6Only(host, socket.Timeout())) {
            TearDownSession(IPv6OnlyHostMessage(host));
            return false;
        }
        return false;
    }
    if (ReadGreeting())
        return true;
    socket.Disconnect();
    return false;
}

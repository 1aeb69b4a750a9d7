/*
 * Gives tests a control or data socket set up as the FTP client's own steps do it, without running
 * those steps. The configuring functions only write settings, so they have to run before Connect()
 * or Listen(); ConnectControl() does both for the control connection.
 */
#include "control_socket_setup.h"

void ConfigureControl(SocketControl& socket, const QString& port, int timeoutMs, const QString& host)
{
    socket.SetOptionB(false);
    // Family 2 keeps a connection IPv4; an IPv6 server is reached with any family.
    socket.SetAddressFamily(host.contains(QLatin1Char(':')) ? 0 : 2);
    socket.SetProtocol(0);
    socket.SetSocketType(1);
    socket.SetLocalPort(0);
    socket.SetRemotePort(port);
    socket.SetRemoteHost(host);
    socket.SetOptionA(false);
    socket.SetBufferSize(1024);
    socket.SetBlocking(true);
    socket.SetTimeout(timeoutMs);
}

void ConfigureData(SocketControl& socket, const QString& reportedAddress)
{
    socket.SetReportedAddress(reportedAddress);
    socket.SetAddressFamily(2);
    socket.SetOptionA(true);
    socket.SetBlocking(true);
    socket.SetBufferSize(4096);
    // Listens on every IPv4 interface; the address to report is set separately above.
    socket.SetBindAddress(QStringLiteral("0.0.0.0"));
    socket.SetLocalPort(0);
    socket.SetProtocol(6);
    // 0 means no time-out, so a test that needs one sets it after this call.
    socket.SetTimeout(0);
    socket.SetSocketType(1);
}

::testing::AssertionResult ConnectControl(SocketControl& socket, const QString& port, int timeoutMs,
                                          const QString& host)
{
    // Writing the settings anew keeps an earlier test's port or time-out from carrying over on a
    // shared socket.
    ConfigureControl(socket, port, timeoutMs, host);
    const int result = socket.Connect();
    if (result == kSocketOk)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Connect() gave " << result << ": " << socket.LastError().toStdString();
}

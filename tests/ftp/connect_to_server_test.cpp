#include "ftp/connect_countdown.h"
#include "ftp/connect_to_server.h"
#include "ftp/ipv6_host.h"
#include "ftp_client_fixture.h"
#include "platform/unwind.h"
#include "settings/connect_timeout.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSslSocket>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <thread>

namespace {

using ConnectToServerTest = FtpClientTest;

// A port that nobody listens on.
QString ClosedPort()
{
    // Port 0 lets the system pick a free port. The probe stops listening when it goes out of
    // scope, so the returned number belongs to a port that was free a moment ago.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return QString::number(probe.serverPort());
}

TEST_F(ConnectToServerTest, ConnectsOnTheEditorsPortAndReadsThe220Greeting)
{
    FtpServerFixture server;
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    ASSERT_TRUE(Connect(server.PortText()));

    EXPECT_TRUE(client.Control().Active());
    EXPECT_EQ(events.Steps.value(0), QStringLiteral("ConnectStarted"));
    EXPECT_EQ(events.statuses.value(0), QStringLiteral("Attempting To Find Server And Port"));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\n220 Dropvane test server ready."));
    // The default of 30 seconds bounds this and every later wait; the countdown ticks each second.
    EXPECT_EQ(client.Control().Timeout(), 30000);
    EXPECT_EQ(client.Control().TimerInterval(), 1000);
    EXPECT_EQ(client.Control().AddressFamily(), 2);
    EXPECT_EQ(client.Control().BufferSize(), 1024);
    EXPECT_TRUE(client.Control().Blocking());
    EXPECT_FALSE(client.Control().OptionA());
    EXPECT_FALSE(client.Control().OptionB());
    EXPECT_TRUE(server.Commands().isEmpty());
}

// The greeting comes late, so the countdown ticks while the read waits for it.
TEST_F(ConnectToServerTest, TheCountdownStartsFromTheSettingAndTicksWhileTheGreetingIsAwaited)
{
    struct Case
    {
        const char* setting; // nullptr: not stored, the default applies
        int timeoutMs;
        int firstTick;
    } cases[] = {
        {nullptr, 30000, 29},
        {"30", 30000, 29},
        // Above 32 seconds (too long for the old 16-bit milliseconds) it is used as it is.
        {"45", 45000, 44},
        {"99999", kMaxConnectTimeoutSeconds * 1000, kMaxConnectTimeoutSeconds - 1},
        // No number: no time-out, and the countdown runs below 0.
        {"abc", 0, -1},
        {"-7", 0, -1},
    };
    FtpServerFixture server(FtpServerOptions().DelayGreeting(1.6));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        if (c.setting)
            SetConnectTimeout(QString::fromLatin1(c.setting));
        events.statuses.clear();
        ASSERT_TRUE(Connect(server.PortText()));
        EXPECT_EQ(client.Control().Timeout(), c.timeoutMs);
        const QStringList ticks = events.CountdownTexts();
        ASSERT_FALSE(ticks.isEmpty());
        EXPECT_EQ(ticks.first(), ConnectCountdownText(c.firstTick));
        EXPECT_EQ(record.ConnectSecondsLeft, c.firstTick - (ticks.size() - 1));
        client.Control().Disconnect();
    }
    EXPECT_EQ(ConnectCountdownText(29), QStringLiteral("Connecting - Timeout in 29 seconds"));
    EXPECT_EQ(ConnectCountdownText(-1), QStringLiteral("Connecting - Timeout in -1 seconds"));
}

TEST_F(ConnectToServerTest, TheCountdownDoesNothingWhileTheControlConnectionIsIdle)
{
    record.ConnectSecondsLeft = 12;
    CountDownConnectTimeout(client);
    EXPECT_EQ(record.ConnectSecondsLeft, 12);
    EXPECT_TRUE(events.statuses.isEmpty());
}

TEST_F(ConnectToServerTest, AnEmptyHostReturnsFalseWithTheStatusWindowShownAndNoSocketTouched)
{
    client.Control().SetRemoteHost(QStringLiteral("untouched"));
    client.Control().SetTimeout(1234);
    record.ConnectSecondsLeft = 5;
    EXPECT_FALSE(ConnectToServer(client, QString()));
    EXPECT_EQ(events.Steps, QStringList{QStringLiteral("ConnectStarted")});
    EXPECT_TRUE(events.statuses.isEmpty());
    EXPECT_EQ(client.Control().Timeout(), 1234);
    EXPECT_EQ(client.Control().TimerInterval(), 0);
    EXPECT_EQ(record.ConnectSecondsLeft, 5);
    EXPECT_FALSE(client.Control().Active());
    EXPECT_EQ(record.SessionLog, QString());
}

TEST_F(ConnectToServerTest, ServersThatDoNotGreetWith220FailTheConnect)
{
    struct Case
    {
        const char* name;
        FtpServerOptions options;
        QString log;
    } cases[] = {
        {"a 120 greeting (ready later)", FtpServerOptions().GreetWith120(),
         QStringLiteral("\r\n120 Service ready in 5 minutes.")},
        {"a server that closes at once", FtpServerOptions().CloseAtOnce(), QString()},
        {"a 421 greeting", FtpServerOptions().Reply(QStringLiteral("GREETING"), QStringLiteral("421 Too busy.")),
         QStringLiteral("\r\n421 Too busy.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(c.options);
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        record.SessionLog.clear();
        config.portText = server.PortText();
        EXPECT_FALSE(ConnectToServer(client, server.Host()));
        EXPECT_FALSE(client.Control().Active());
        EXPECT_EQ(record.SessionLog, c.log);
        EXPECT_EQ(ErrorMessage(), QString()) << "a failed connect shows no message of its own";
    }
}

TEST_F(ConnectToServerTest, ARefusedConnectionOrABadPortFailsTheConnect)
{
    for (const QString& port : {ClosedPort(), QStringLiteral("not a port"), QString()}) {
        SCOPED_TRACE(port.toStdString());
        EXPECT_FALSE(Connect(port));
        EXPECT_FALSE(client.Control().Active());
    }
}

// The time-out bounds the wait for the greeting too: a server that never greets fails the connect
// after it, not later.
TEST_F(ConnectToServerTest, AGreetingThatNeverComesFailsTheConnectAfterTheTimeout)
{
    SetConnectTimeout(QStringLiteral("1"));
    FtpServerFixture server(FtpServerOptions().DelayGreeting(30));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Connect(server.PortText()));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(client.Control().Active());
}

// An IPv6 server is reached as written, brackets or not: EPRT and EPSV give it data connections.
TEST_F(ConnectToServerTest, AnIPv6AddressIsConnectedToAsWritten)
{
    FtpServerFixture server(FtpServerOptions().ListenOnIPv6Loopback());
    if (!server.Start())
        GTEST_SKIP() << "no IPv6 loopback here: " << server.ErrorText().toStdString();
    for (const QString& host : {QStringLiteral("::1"), QStringLiteral("[::1]")}) {
        SCOPED_TRACE(host.toStdString());
        ASSERT_TRUE(Connect(server.PortText(), host));
        EXPECT_EQ(client.Control().PeerAddress(), QHostAddress(QHostAddress::LocalHostIPv6));
        EXPECT_EQ(client.Control().LocalAddress(), QStringLiteral("::1"));
        client.Control().Disconnect();
    }
}

int ThreadsOfThisProcess()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Loaded ahead while the confirmation is open: once its owner is gone, the library is there and no thread
// of it is left, and a second load (the next session's) changes nothing.
TEST_F(ConnectToServerTest, TheConnectionSupportLoadedAheadLeavesNoThreadBehindAndTheConnectWorks)
{
    FtpServerFixture server;
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    // A sanitizer starts a thread of its own at the process's first thread start: not the load's.
    std::thread([] {}).join();
    const int threadsBefore = ThreadsOfThisProcess();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        {
            const ConnectionSupportLoad loading;
        }
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
        EXPECT_TRUE(QSslSocket::supportsSsl());
    }
    ASSERT_TRUE(Connect(server.PortText()));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\n220 Dropvane test server ready."));
}

// Brackets alone do not make an address: the text inside has to be one as well. An IPv4-mapped
// address counts as IPv6 here because it is written in IPv6 form.
TEST(IPv6Host, TellsIPv6AddressTextFromOtherHosts)
{
    struct Case
    {
        const char* host;
        bool ipv6;
    } cases[] = {
        {"::1", true},         {"[::1]", true},
        {"2001:db8::5", true}, {"::ffff:127.0.0.1", true},
        {"127.0.0.1", false},  {"10.0.0.5", false},
        {"localhost", false},  {"ftp.example.com", false},
        {"", false},           {"[not an address]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(IsIPv6AddressText(QString::fromLatin1(c.host)), c.ipv6);
    }
}

// A single IPv4 address among the results is enough for false, and so is an empty list: a name
// that resolved to nothing is not taken for IPv6.
TEST(IPv6Host, ANameIsIPv6OnlyWhenItHasNoIPv4Address)
{
    const QHostAddress v6(QStringLiteral("2001:db8::5"));
    const QHostAddress v4(QStringLiteral("192.0.2.7"));
    EXPECT_TRUE(AddressesAreIPv6Only({v6}));
    EXPECT_TRUE(AddressesAreIPv6Only({v6, QHostAddress(QStringLiteral("::1"))}));
    EXPECT_FALSE(AddressesAreIPv6Only({v6, v4}));
    EXPECT_FALSE(AddressesAreIPv6Only({v4}));
    EXPECT_FALSE(AddressesAreIPv6Only({}));
    // Names this machine resolves to IPv4.
    EXPECT_FALSE(ResolvesToIPv6Only(QStringLiteral("localhost"), 10000));
    EXPECT_FALSE(ResolvesToIPv6Only(QStringLiteral("127.0.0.1"), 10000));
}

} // namespace

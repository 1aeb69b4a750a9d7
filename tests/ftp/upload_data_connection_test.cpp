#include "ftp/data_connection.h"
#include "ftp/open_data_port.h"
#include "ftp/port_argument.h"
#include "ftp/upload_file.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool CanBindOtherLoopbackAddress()
{
    QTcpSocket probe;
    return probe.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
}

TEST_F(UploadFileTest, TheDataPortListensOnlyOnTheControlConnectionsAddressAndIsAnnounced)
{
    if (!CanBindOtherLoopbackAddress())
        GTEST_SKIP() << "cannot bind to 127.0.0.2 here";
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    ASSERT_TRUE(OpenDataPort(client));
    const quint16 port = client.Data().ListeningPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(server.Commands().last(), "PORT " + PortArgumentFor(QHostAddress::LocalHost, port));
    // Listening on every interface would take this connection too.
    QTcpSocket elsewhere;
    elsewhere.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), port);
    EXPECT_FALSE(elsewhere.waitForConnected(3000));
    EXPECT_EQ(elsewhere.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_TRUE(client.Data().Active());
}

// A blank bind address would mean every interface: without a control connection nothing listens.
TEST(OpenDataPort, WithoutAControlConnectionNothingListensAndNoPortIsSent)
{
    TestSession session;
    EXPECT_FALSE(OpenDataPort(session.client));
    EXPECT_FALSE(session.client.Data().Active());
    EXPECT_EQ(session.record.SessionLog,
              QStringLiteral("\r\nCould not open a data port: the control connection is closed."));
}

TEST_F(UploadFileTest, ARefusedPortLeavesTheDataSocketClosedAndTheNextOfferTriesAgain)
{
    FtpServerFixture server(FtpServerOptions().RefusePort());
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    EXPECT_FALSE(OpenDataPort(client));
    EXPECT_FALSE(client.Data().Active());
    EXPECT_FALSE(OfferDataConnection(client));
    EXPECT_FALSE(client.Data().Active());
    EXPECT_EQ(CommandsAfterLogin(server), QStringList({"PORT", "PORT"}));
}

TEST_F(UploadFileTest, AServerThatNeverConnectsEndsTheSessionAfterTheConnectionTimeOut)
{
    FtpServerFixture server(FtpServerOptions().NoDataConnection());
    constexpr int kTimeoutMs = 1000;
    ASSERT_TRUE(ConnectAndLogIn(client, server, kTimeoutMs));
    const QString local = tree.AddFile(QStringLiteral("waiting.bin"), PatternBytes(5000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(UploadFile(client, local, QStringLiteral("/waiting.bin")), SessionUnwind);
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, kTimeoutMs);
    EXPECT_LT(elapsed, kTimeoutMs + 3000);
    EXPECT_EQ(events.errorMessage, QStringLiteral("The server did not open the data connection."));
    EXPECT_TRUE(record.SessionLog.endsWith(QLatin1String("\r\nTransfer aborted\r\nConnection terminated")));
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_FALSE(client.Control().Active());
    EXPECT_FALSE(client.Data().Active());
    // The data socket keeps the time-out for its sends: each block must leave within it.
    EXPECT_EQ(client.Data().Timeout(), kTimeoutMs);
}

TEST_F(UploadFileTest, AbortEndsTheWaitForTheDataConnectionAtOnce)
{
    FtpServerFixture server(FtpServerOptions().NoDataConnection());
    ASSERT_TRUE(ConnectAndLogIn(client, server, 60000));
    const QString local = tree.AddFile(QStringLiteral("waiting.bin"), PatternBytes(5000));
    bool waitingWhenAborted = false;
    QTimer::singleShot(200, [&] {
        waitingWhenAborted = client.Data().Busy();
        PressAbort(client);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(UploadFile(client, local, QStringLiteral("/waiting.bin")), SessionUnwind);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(waitingWhenAborted);
    EXPECT_EQ(events.Steps.count(QStringLiteral("SessionTornDown")), 0);
    EXPECT_TRUE(record.SessionLog.endsWith(QLatin1String("\r\nTransfer aborted\r\nConnection terminated")));
}

// Someone else on the network connects to the listener before the server does.
TEST_F(UploadFileTest, AThirdPartyThatConnectsFirstGetsNothingAndTheServerGetsTheFile)
{
    if (!CanBindOtherLoopbackAddress())
        GTEST_SKIP() << "cannot bind to 127.0.0.2 here";
    FtpServerFixture server(FtpServerOptions().DelayDataConnection(0.5));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(50000, 9);
    const QString local = tree.AddFile(QStringLiteral("private.bin"), bytes);

    QTcpSocket stranger;
    bool strangerConnected = false;
    QByteArray strangerReceived;
    QObject::connect(&stranger, &QTcpSocket::connected, [&] { strangerConnected = true; });
    QObject::connect(&stranger, &QTcpSocket::readyRead, [&] { strangerReceived += stranger.readAll(); });
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (client.Data().ListeningPort() != 0) {
            watch.stop();
            ConnectFromOtherAddress(stranger, client.Data().ListeningPort());
        }
    });
    watch.start();
    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/private.bin")));
    EXPECT_EQ(StoredBytes(server, QStringLiteral("private.bin")), bytes);

    QElapsedTimer clock;
    clock.start();
    while (stranger.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < 5000)
        stranger.waitForDisconnected(100);
    EXPECT_TRUE(strangerConnected);
    EXPECT_EQ(stranger.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(strangerReceived.isEmpty());
    EXPECT_TRUE(record.SessionLog.contains(RefusedDataConnectionLogEntry(QStringLiteral("127.0.0.2"))))
        << record.SessionLog.toStdString();
}

TEST_F(UploadFileTest, RefusedAddressesAreLoggedAndNamedWhenTheServerNeverConnects)
{
    if (!CanBindOtherLoopbackAddress())
        GTEST_SKIP() << "cannot bind to 127.0.0.2 here";
    FtpServerFixture server(FtpServerOptions().NoDataConnection());
    ASSERT_TRUE(ConnectAndLogIn(client, server, 1000));
    const QString local = tree.AddFile(QStringLiteral("private.bin"), PatternBytes(5000));
    QTcpSocket stranger;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (client.Data().ListeningPort() != 0) {
            watch.stop();
            ConnectFromOtherAddress(stranger, client.Data().ListeningPort());
        }
    });
    watch.start();
    EXPECT_THROW(UploadFile(client, local, QStringLiteral("/private.bin")), SessionUnwind);
    EXPECT_EQ(events.errorMessage,
              QStringLiteral("The server did not open the data connection.\r\n\r\nData connections "
                             "from 127.0.0.2 were refused: they did not come from the server."));
    EXPECT_TRUE(record.SessionLog.contains(
        QLatin1String("\r\nRefused a data connection from 127.0.0.2: it did not come from the server.\r\nServer "
                      "127.0.0.1, port ")
        + server.PortText() + QLatin1String("\r\nTransfer aborted\r\nConnection terminated")))
        << record.SessionLog.toStdString();
}

TEST(DataConnectionTexts, TheMessageNamesEveryRefusedAddress)
{
    EXPECT_EQ(DataConnectionNotOpenedMessage({}), QStringLiteral("The server did not open the data connection."));
    EXPECT_EQ(DataConnectionNotOpenedMessage({"10.0.0.7", "10.0.0.9"}),
              QStringLiteral("The server did not open the data connection.\r\n\r\nData connections from 10.0.0.7, "
                             "10.0.0.9 were refused: they did not come from the server."));
}

} // namespace

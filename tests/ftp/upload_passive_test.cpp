// Uploads in passive mode and in Auto, against the test server with its data-connection faults: the
// commands the server received and the files it stored, byte for byte.

#include "ftp/data_connection.h"
#include "ftp/passive_data_connection.h"
#include "ftp/upload_file.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class UploadPassiveTest : public UploadFileTest
{
protected:
    // The commands after the login without the varying part of PORT and EPRT.
    static QStringList Commands(const FtpServerFixture& server)
    {
        QStringList commands = CommandsAfterLogin(server);
        for (QString& command : commands) {
            if (command.startsWith(QLatin1String("EPRT ")))
                command = QStringLiteral("EPRT");
        }
        return commands;
    }

    // Uploads two files, "one.bin" and "two.bin", and checks that both arrived whole.
    void UploadTwoFiles(const FtpServerFixture& server)
    {
        const QByteArray one = PatternBytes(300 * 1024 + 17, 3);
        const QByteArray two = PatternBytes(4096, 4);
        EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), one), QStringLiteral("/one.bin")));
        EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("two.bin"), two), QStringLiteral("/two.bin")));
        EXPECT_EQ(StoredBytes(server, QStringLiteral("one.bin")), one);
        EXPECT_EQ(StoredBytes(server, QStringLiteral("two.bin")), two);
        EXPECT_EQ(record.UploadedFileCount, 2);
        EXPECT_EQ(record.UploadedByteTotal, one.size() + two.size());
    }

    bool LogHolds(const QString& text) const { return record.SessionLog.contains(text); }
    qsizetype LogCount(const QString& text) const { return record.SessionLog.count(text); }
};

TEST_F(UploadPassiveTest, PassiveModeAsksEpsvAndConnectsBeforeStor)
{
    config.dataConnection = DataConnectionMode::Passive;
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    UploadTwoFiles(server);
    EXPECT_EQ(Commands(server), QStringList({"TYPE I", "EPSV", "STOR /one.bin", "TYPE I", "EPSV", "STOR /two.bin"}));
    EXPECT_EQ(events.errorMessage, QString());
}

// Once refused, EPSV is not asked again in the session.
TEST_F(UploadPassiveTest, ARefusedEpsvFallsBackToPasvForTheRestOfTheSession)
{
    config.dataConnection = DataConnectionMode::Passive;
    FtpServerFixture server(FtpServerOptions().RefuseEpsv());
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    UploadTwoFiles(server);
    EXPECT_EQ(Commands(server),
              QStringList({"TYPE I", "EPSV", "PASV", "STOR /one.bin", "TYPE I", "PASV", "STOR /two.bin"}));
    EXPECT_TRUE(client.dataConnections.extendedPassiveRefused);
}

// The reply names an address that is not the server's: only its port is used, the connection goes to
// the server, and the log says so once.
TEST_F(UploadPassiveTest, APasvReplyNamingAnotherAddressConnectsToTheServerInstead)
{
    config.dataConnection = DataConnectionMode::Passive;
    FtpServerFixture server(FtpServerOptions().RefuseEpsv().NamePassiveAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    UploadTwoFiles(server);
    const QString note = ForeignPassiveAddressNote(QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress::LocalHost);
    EXPECT_EQ(note,
              QStringLiteral("The server's PASV reply named the address 127.0.0.2; data connections go to the "
                             "server's own address, 127.0.0.1, instead."));
    EXPECT_EQ(LogCount(QStringLiteral("\r\n") + note), 1);
    EXPECT_TRUE(LogHolds(QStringLiteral("(127,0,0,2,")));
}

TEST_F(UploadPassiveTest, RefusedEpsvAndPasvSkipTheFileAndTheSessionGoesOn)
{
    config.dataConnection = DataConnectionMode::Passive;
    FtpServerFixture server(
        FtpServerOptions().RefuseEpsv().Reply(QStringLiteral("PASV"), QStringLiteral("502 PASV refused.")));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    EXPECT_FALSE(
        UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), PatternBytes(5000)), QStringLiteral("/one.bin")));
    EXPECT_FALSE(
        UploadFile(client, tree.AddFile(QStringLiteral("two.bin"), PatternBytes(5000)), QStringLiteral("/two.bin")));
    EXPECT_EQ(Commands(server), QStringList({"TYPE I", "EPSV", "PASV", "TYPE I", "PASV"}));
    EXPECT_TRUE(client.Control().Active());
    EXPECT_FALSE(client.Data().Active());
    EXPECT_EQ(events.errorMessage, QString());
    EXPECT_EQ(record.UploadedFileCount, 0);
}

// A reply that cannot be trusted is no port; one that can but leads nowhere ends the session.
TEST_F(UploadPassiveTest, AHostileEpsvReplyIsNotUsedAndAPortThatRefusesEndsTheSession)
{
    config.dataConnection = DataConnectionMode::Passive;
    {
        FtpServerFixture server(FtpServerOptions().Reply(
            QStringLiteral("EPSV"), QStringLiteral("229 Entering Extended Passive Mode (|||99999|)")));
        ASSERT_TRUE(ConnectAndLogIn(client, server));
        const QByteArray bytes = PatternBytes(5000);
        EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), bytes), QStringLiteral("/one.bin")));
        EXPECT_EQ(Commands(server), QStringList({"TYPE I", "EPSV", "PASV", "STOR /one.bin"}));
        EXPECT_EQ(StoredBytes(server, QStringLiteral("one.bin")), bytes);
        client.Control().Disconnect();
    }
    client.dataConnections = DataConnectionSessionRecord{};
    FtpServerFixture server(
        FtpServerOptions().Reply(QStringLiteral("EPSV"), QStringLiteral("229 Entering Extended Passive Mode (|||1|)")));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    EXPECT_THROW(
        UploadFile(client, tree.AddFile(QStringLiteral("two.bin"), PatternBytes(5000)), QStringLiteral("/two.bin")),
        SessionUnwind);
    EXPECT_TRUE(events.errorMessage.startsWith(
        QStringLiteral("Could not open the data connection to 127.0.0.1, port 1:\r\n\r\n")))
        << events.errorMessage.toStdString();
    EXPECT_EQ(Commands(server), QStringList({"TYPE I", "EPSV"}));
    EXPECT_FALSE(client.Control().Active());
}

// On loopback the server can reach us: Auto stays active and sends exactly what Active sends.
TEST_F(UploadPassiveTest, AutoOnLoopbackUploadsInActiveMode)
{
    config.dataConnection = DataConnectionMode::Auto;
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    EXPECT_EQ(SessionDataConnectionKind(client), DataConnectionKind::Active);
    UploadTwoFiles(server);
    EXPECT_EQ(Commands(server), QStringList({"TYPE I", "PORT", "STOR /one.bin", "TYPE I", "PORT", "STOR /two.bin"}));
    EXPECT_FALSE(LogHolds(PassiveFallBackNote()));
}

TEST_F(UploadPassiveTest, AutoRetriesARefusedPortInPassiveModeAndStaysPassive)
{
    config.dataConnection = DataConnectionMode::Auto;
    FtpServerFixture server(FtpServerOptions().RefusePort());
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    UploadTwoFiles(server);
    EXPECT_EQ(Commands(server),
              QStringList({"TYPE I", "PORT", "EPSV", "STOR /one.bin", "TYPE I", "EPSV", "STOR /two.bin"}));
    EXPECT_EQ(LogCount(QStringLiteral("\r\n") + PassiveFallBackNote()), 1);
    EXPECT_EQ(PassiveFallBackNote(),
              QStringLiteral("The server could not use an active-mode data connection; this "
                             "session goes on in passive mode."));
    EXPECT_EQ(SessionDataConnectionKind(client), DataConnectionKind::Passive);
    EXPECT_EQ(events.errorMessage, QString());
}

// The server takes PORT and STOR but never connects: after the connection time-out the transfer is
// abandoned with ABOR and the whole file goes again, with a new STOR, over a passive connection.
TEST_F(UploadPassiveTest, AutoRetriesInPassiveModeWhenTheServerNeverConnectsBack)
{
    config.dataConnection = DataConnectionMode::Auto;
    FtpServerFixture server(FtpServerOptions().NoDataConnection());
    constexpr int kTimeoutMs = 1000;
    ASSERT_TRUE(ConnectAndLogIn(client, server, kTimeoutMs));
    QElapsedTimer clock;
    clock.start();
    const QByteArray one = PatternBytes(300 * 1024 + 17, 3);
    EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), one), QStringLiteral("/one.bin")));
    EXPECT_GE(clock.elapsed(), kTimeoutMs);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("one.bin")), one);
    const QByteArray two = PatternBytes(9000, 4);
    EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("two.bin"), two), QStringLiteral("/two.bin")));
    EXPECT_EQ(StoredBytes(server, QStringLiteral("two.bin")), two);
    EXPECT_EQ(Commands(server),
              QStringList({"TYPE I", "PORT", "STOR /one.bin", "ABOR", "EPSV", "STOR /one.bin", "TYPE I", "EPSV",
                           "STOR /two.bin"}));
    EXPECT_EQ(LogCount(QStringLiteral("\r\n") + PassiveFallBackNote()), 1);
    EXPECT_EQ(record.UploadedFileCount, 2);
    EXPECT_EQ(record.UploadedByteTotal, one.size() + two.size());
    EXPECT_EQ(events.errorMessage, QString());
}

// Active mode keeps its own behaviour against the same faults: no fall-back.
TEST_F(UploadPassiveTest, ActiveModeDoesNotFallBack)
{
    config.dataConnection = DataConnectionMode::Active;
    {
        FtpServerFixture server(FtpServerOptions().RefusePort());
        ASSERT_TRUE(ConnectAndLogIn(client, server));
        EXPECT_FALSE(UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), PatternBytes(5000)),
                                QStringLiteral("/one.bin")));
        EXPECT_EQ(Commands(server), QStringList({"TYPE I", "PORT"}));
        client.Control().Disconnect();
    }
    FtpServerFixture server(FtpServerOptions().NoDataConnection());
    ASSERT_TRUE(ConnectAndLogIn(client, server, 1000));
    EXPECT_THROW(
        UploadFile(client, tree.AddFile(QStringLiteral("two.bin"), PatternBytes(5000)), QStringLiteral("/two.bin")),
        SessionUnwind);
    EXPECT_EQ(events.errorMessage, QStringLiteral("The server did not open the data connection."));
    EXPECT_EQ(Commands(server), QStringList({"TYPE I", "PORT", "STOR /two.bin"}));
    EXPECT_FALSE(LogHolds(PassiveFallBackNote()));
}

// EPRT and EPSV carry the data of an IPv6 session, in either mode.
TEST_F(UploadPassiveTest, AnIPv6ServerGetsItsFilesInBothModes)
{
    for (const DataConnectionMode mode : {DataConnectionMode::Active, DataConnectionMode::Passive}) {
        const bool active = mode == DataConnectionMode::Active;
        SCOPED_TRACE(active ? "active" : "passive");
        config.dataConnection = mode;
        client.dataConnections = DataConnectionSessionRecord{};
        record = SessionRecord{};
        FtpServerFixture server(FtpServerOptions().ListenOnIPv6Loopback());
        if (!server.Start())
            GTEST_SKIP() << "no IPv6 loopback here: " << server.ErrorText().toStdString();
        ASSERT_TRUE(ConnectAndLogIn(client, server));
        ASSERT_EQ(client.Control().LocalAddress(), QStringLiteral("::1"));
        UploadTwoFiles(server);
        const QString offer = active ? QStringLiteral("EPRT") : QStringLiteral("EPSV");
        EXPECT_EQ(Commands(server), QStringList({"TYPE I", offer, "STOR /one.bin", "TYPE I", offer, "STOR /two.bin"}));
        if (active) {
            EXPECT_TRUE(server.Commands().value(3).startsWith(QLatin1String("EPRT |2|::1|")))
                << server.Commands().value(3).toStdString();
        }
        EXPECT_EQ(events.errorMessage, QString());
        client.Control().Disconnect();
    }
}

// Over IPv6 the active attempt is EPRT; refused, it is retried with EPSV like a refused PORT.
TEST_F(UploadPassiveTest, AutoOverIPv6RetriesARefusedEprtInPassiveMode)
{
    config.dataConnection = DataConnectionMode::Auto;
    FtpServerFixture server(FtpServerOptions().ListenOnIPv6Loopback().RefuseEprt());
    if (!server.Start())
        GTEST_SKIP() << "no IPv6 loopback here: " << server.ErrorText().toStdString();
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    UploadTwoFiles(server);
    EXPECT_EQ(Commands(server),
              QStringList({"TYPE I", "EPRT", "EPSV", "STOR /one.bin", "TYPE I", "EPSV", "STOR /two.bin"}));
    EXPECT_EQ(LogCount(QStringLiteral("\r\n") + PassiveFallBackNote()), 1);
}

} // namespace

// Uploads against vsftpd in each data-connection mode: the same files must arrive whole from a server of
// another make, whose passive replies and data-connection checks are its own.

#include "control_socket_setup.h"
#include "ftp/control_channel.h"
#include "ftp/upload_file.h"
#include "support/temp_tree.h"
#include "support/vsftpd_fixture.h"
#include "upload_test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class VsftpdUploadTest : public UploadFileTest
{
protected:
    void SetUp() override
    {
        const QString why = VsftpdFixture::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        ASSERT_TRUE(ConnectControl(client.Control(), server.PortText(), 10000, server.Host()));
        QString text;
        ASSERT_EQ(ReadReply(client, text), 220);
        ASSERT_EQ(Exchange(client, "USER " + server.User()), 331);
        ASSERT_EQ(Exchange(client, "PASS " + server.Password()), 230);
    }

    QByteArray Stored(const QString& name) const
    {
        QFile file(server.Root() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The commands after the login, PORT's argument left out.
    QStringList CommandsAfterLogin() const
    {
        QStringList commands = server.Commands().mid(2);
        for (QString& command : commands) {
            if (command.startsWith(QLatin1String("PORT ")))
                command = QStringLiteral("PORT");
        }
        return commands;
    }

    VsftpdFixture server;
};

TEST_F(VsftpdUploadTest, EveryModeStoresTheFilesWhole)
{
    struct Case
    {
        DataConnectionMode mode;
        const char* offer;
    } cases[] = {
        {DataConnectionMode::Active, "PORT"},
        {DataConnectionMode::Passive, "EPSV"},
        {DataConnectionMode::Auto, "PORT"}, // loopback: the server can reach us
    };
    int k = 0;
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        config.dataConnection = c.mode;
        const QString name = QStringLiteral("file%1.bin").arg(++k);
        const QByteArray bytes = PatternBytes(1024 * 1024 + 333, k);
        EXPECT_TRUE(UploadFile(client, tree.AddFile(name, bytes), QLatin1Char('/') + name));
        EXPECT_EQ(Stored(name), bytes);
        expected << QStringLiteral("TYPE I") << QString::fromLatin1(c.offer) << QStringLiteral("STOR /") + name;
    }
    EXPECT_EQ(CommandsAfterLogin(), expected);
    EXPECT_EQ(record.UploadedFileCount, 3);
    EXPECT_EQ(events.errorMessage, QString());
}

// vsftpd's PASV names 127.0.0.1, the control connection's peer: no note about another address.
TEST_F(VsftpdUploadTest, PasvIsUsedWhenEpsvIsNotAndNamesTheServersOwnAddress)
{
    config.dataConnection = DataConnectionMode::Passive;
    // As after a refused EPSV: vsftpd's own PASV reply is read.
    client.dataConnections.extendedPassiveRefused = true;
    const QByteArray bytes = PatternBytes(200 * 1024, 9);
    EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("p.bin"), bytes), QStringLiteral("/p.bin")));
    EXPECT_EQ(Stored(QStringLiteral("p.bin")), bytes);
    EXPECT_EQ(CommandsAfterLogin(), QStringList({"TYPE I", "PASV", "STOR /p.bin"}));
    EXPECT_FALSE(record.SessionLog.contains(QLatin1String("PASV reply named")));
}

} // namespace

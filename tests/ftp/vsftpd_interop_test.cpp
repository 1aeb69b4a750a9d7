// The connect, the login and the directory walk against vsftpd, a server of another make than the
// fixture's pyftpdlib.

#include "ftp/connect_to_server.h"
#include "ftp/log_in.h"
#include "ftp/remote_directory.h"
#include "ftp_client_fixture.h"
#include "platform/unwind.h"
#include "support/vsftpd_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class VsftpdInteropTest : public FtpClientTest
{
protected:
    void SetUp() override
    {
        FtpClientTest::SetUp();
        const QString why = VsftpdFixture::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    }

    VsftpdFixture server;
};

TEST_F(VsftpdInteropTest, ConnectsLogsInAndWalksTheStartDirectoryAndTheRemotePath)
{
    ASSERT_TRUE(server.AddFolder(QStringLiteral("pub")));
    ASSERT_TRUE(Connect(server.PortText(), server.Host()));
    ASSERT_TRUE(LogIn(client, server.User(), server.Password()));
    config.startDirectory = QStringLiteral("/pub");
    ChangeToStartDirectory(client);
    EnsureRemotePath(client, QStringLiteral("/pub/a/b"));

    EXPECT_EQ(server.Commands(),
              QStringList({"USER " + server.User(), "PASS <password>", "CWD /pub", "CWD /pub", "CWD /pub/a",
                           "MKD /pub/a", "CWD /pub/a/b", "MKD /pub/a/b"}));
    EXPECT_TRUE(QFileInfo(server.Root() + QStringLiteral("/pub/a/b")).isDir());
    EXPECT_EQ(record.SessionLog,
              "\r\n220 Dropvane vsftpd test server ready.\r\nUSER " + server.User()
                  + "\r\n331 Please specify the password.\r\n230 Login successful.\r\nCWD /pub"
                    "\r\n250 Directory successfully changed.\r\nMKD /pub/a\r\n257 /pub/a created"
                    "\r\nMKD /pub/a/b\r\n257 /pub/a/b created");
    EXPECT_FALSE(record.SessionLog.contains(server.Password()));
    EXPECT_EQ(ErrorMessage(), QString());
}

TEST_F(VsftpdInteropTest, ARefusedLoginAndARefusedStartDirectoryEndTheSessionWithTheirMessages)
{
    ASSERT_TRUE(Connect(server.PortText(), server.Host()));
    EXPECT_THROW(LogIn(client, server.User(), QStringLiteral("not the password")), SessionUnwind);
    EXPECT_EQ(ErrorMessage(), QStringLiteral("Invalid Username or Password!"));

    ASSERT_TRUE(Connect(server.PortText(), server.Host()));
    ASSERT_TRUE(LogIn(client, server.User(), server.Password()));
    config.startDirectory = QStringLiteral("/missing");
    EXPECT_THROW(ChangeToStartDirectory(client), SessionUnwind);
    EXPECT_EQ(ErrorMessage(),
              QStringLiteral("Could not change to directory:\r\n\r\n/missing\r\n\r\non remote server!\r\n\r\nMake sure "
                             "the remote directory exists and that you have spelled it correctly."));
}

// vsftpd answers a directory that exists already with 550 and no word of permission: let go.
TEST_F(VsftpdInteropTest, ADirectoryThatExistsIsLetGo)
{
    ASSERT_TRUE(server.AddFolder(QStringLiteral("pub")));
    ASSERT_TRUE(Connect(server.PortText(), server.Host()));
    ASSERT_TRUE(LogIn(client, server.User(), server.Password()));
    MakeRemoteDirectory(client, QStringLiteral("/pub"));
    EXPECT_EQ(ErrorMessage(), QString());
    EXPECT_TRUE(record.SessionLog.endsWith(QStringLiteral("\r\nMKD /pub\r\n550 Create directory operation failed.")));
}

} // namespace

#include "ftp/control_channel.h"
#include "ftp/upload_file.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "test_session.h"
#include "upload_test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Two sessions' clients, each logged in on a server of its own, upload in turns on one thread: every
// count, log line and byte stays with the client that made it.
TEST(FtpClient, TwoClientsUploadSideBySideEachIntoItsOwnRecord)
{
    TempTree tree;
    FtpServerFixture firstServer;
    FtpServerFixture secondServer;
    TestSession first;
    TestSession second;
    first.config.transferMode = TransferMode::Binary;
    second.config.transferMode = TransferMode::Binary;
    ASSERT_TRUE(ConnectAndLogIn(first.client, firstServer));
    ASSERT_TRUE(ConnectAndLogIn(second.client, secondServer));
    const QByteArray one = PatternBytes(70000, 1);
    const QByteArray two = PatternBytes(5000, 2);
    const QByteArray three = PatternBytes(9000, 3);

    EXPECT_TRUE(UploadFile(first.client, tree.AddFile(QStringLiteral("one.bin"), one), QStringLiteral("/one.bin")));
    EXPECT_TRUE(UploadFile(second.client, tree.AddFile(QStringLiteral("two.bin"), two), QStringLiteral("/two.bin")));
    EXPECT_TRUE(
        UploadFile(first.client, tree.AddFile(QStringLiteral("three.bin"), three), QStringLiteral("/three.bin")));

    EXPECT_EQ(StoredBytes(firstServer, QStringLiteral("one.bin")), one);
    EXPECT_EQ(StoredBytes(firstServer, QStringLiteral("three.bin")), three);
    EXPECT_EQ(StoredBytes(secondServer, QStringLiteral("two.bin")), two);
    EXPECT_FALSE(QFile::exists(secondServer.Root() + QStringLiteral("/one.bin")));
    EXPECT_FALSE(QFile::exists(firstServer.Root() + QStringLiteral("/two.bin")));
    EXPECT_EQ(first.record.UploadedFileCount, 2);
    EXPECT_EQ(first.record.UploadedByteTotal, one.size() + three.size());
    EXPECT_EQ(first.record.SentByteTotal, one.size() + three.size());
    EXPECT_EQ(second.record.UploadedFileCount, 1);
    EXPECT_EQ(second.record.UploadedByteTotal, two.size());
    EXPECT_EQ(second.record.SentByteTotal, two.size());
    EXPECT_EQ(first.record.SessionLog.count(QStringLiteral("\r\nSTOR ")), 2);
    EXPECT_TRUE(first.record.SessionLog.contains(QStringLiteral("\r\nSTOR /three.bin")));
    EXPECT_FALSE(first.record.SessionLog.contains(QStringLiteral("two.bin")));
    EXPECT_EQ(second.record.SessionLog.count(QStringLiteral("\r\nSTOR ")), 1);
    EXPECT_FALSE(second.record.SessionLog.contains(QStringLiteral("one.bin")));
    EXPECT_EQ(firstServer.Commands().filter(QStringLiteral("STOR ")),
              QStringList({"STOR /one.bin", "STOR /three.bin"}));
    EXPECT_EQ(secondServer.Commands().filter(QStringLiteral("STOR ")), QStringList{"STOR /two.bin"});
}

} // namespace

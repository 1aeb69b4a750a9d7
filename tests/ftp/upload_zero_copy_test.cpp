#include "file_send_probe.h"
#include "ftp/upload_file.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <gtest/gtest.h>

namespace {

// Over a mebibyte, and not a whole number of blocks: the last block is a short one.
constexpr qint64 kFileBytes = 3 * 1024 * 1024 + 1234;

qint64 BlockCount(qint64 bytes)
{
    return (bytes + 4095) / 4096;
}

struct ZeroCopyCase
{
    const char* name;
    DataConnectionMode dataConnection;
};

class UploadZeroCopyTest : public UploadFileTest, public ::testing::WithParamInterface<ZeroCopyCase>
{
};

// Every block still has its texts, the last one the whole file, and the server holds the file byte
// for byte, all of it sent by the system from the file.
TEST_P(UploadZeroCopyTest, APlainBinaryUploadGoesStraightFromTheFileAndArrivesWhole)
{
    config.dataConnection = GetParam().dataConnection;
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(kFileBytes);
    const QString local = tree.AddFile(QStringLiteral("large.bin"), bytes);
    record.QueuedFileCount = 1;
    const FileSendProbe probe(client.Data(), FileSendProbe::Kind::PassOn);

    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/large.bin")));

    EXPECT_EQ(StoredBytes(server, QStringLiteral("large.bin")), bytes);
    EXPECT_EQ(probe.BytesSent(), kFileBytes);
    EXPECT_GT(probe.Calls(), 0);
    EXPECT_EQ(events.bytesNow.size(), BlockCount(kFileBytes));
    EXPECT_EQ(events.bytesNow.value(0), QStringLiteral("4096 of 3146962 Bytes (0%)"));
    EXPECT_EQ(events.bytesNow.last(), QStringLiteral("3146962 of 3146962 Bytes (100%)"));
    EXPECT_EQ(record.UploadedByteTotal, kFileBytes);
    EXPECT_EQ(record.SentByteTotal, kFileBytes);
}

// A system that refuses to send from the file (a file system without it): the file is read and sent
// instead, whole, and the next file is tried again, since the next may be on another file system.
TEST_P(UploadZeroCopyTest, WhenTheSystemRefusesTheFileIsReadAndSentInstead)
{
    config.dataConnection = GetParam().dataConnection;
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray first = PatternBytes(kFileBytes, 2);
    const QByteArray second = PatternBytes(kFileBytes / 3, 3);
    const QString firstLocal = tree.AddFile(QStringLiteral("first.bin"), first);
    const QString secondLocal = tree.AddFile(QStringLiteral("second.bin"), second);
    record.QueuedFileCount = 2;
    const FileSendProbe probe(client.Data(), FileSendProbe::Kind::Refuse);

    EXPECT_TRUE(UploadFile(client, firstLocal, QStringLiteral("/first.bin")));
    EXPECT_TRUE(UploadFile(client, secondLocal, QStringLiteral("/second.bin")));

    EXPECT_EQ(StoredBytes(server, QStringLiteral("first.bin")), first);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("second.bin")), second);
    EXPECT_EQ(probe.Refusals(), 2);
    EXPECT_EQ(probe.Calls(), 2);
    EXPECT_EQ(events.bytesNow.size(), BlockCount(first.size()) + BlockCount(second.size()));
    EXPECT_EQ(record.UploadedByteTotal, first.size() + second.size());
}

INSTANTIATE_TEST_SUITE_P(DataConnections, UploadZeroCopyTest,
                         ::testing::Values(ZeroCopyCase{"active", DataConnectionMode::Active},
                                           ZeroCopyCase{"passive", DataConnectionMode::Passive}),
                         [](const ::testing::TestParamInfo<ZeroCopyCase>& info) { return info.param.name; });

// TYPE A keeps the copy through the program: the system is never asked to send from the file.
TEST_F(UploadFileTest, AnAsciiUploadIsReadAndSentByTheProgram)
{
    config.transferMode = TransferMode::ASCII;
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    // No CR: the server stores an ASCII transfer's CR LF as LF.
    const QByteArray bytes = PatternBytes(1024 * 1024 + 7, 4).replace('\r', 'x');
    const QString local = tree.AddFile(QStringLiteral("notes.txt"), bytes);
    const FileSendProbe probe(client.Data(), FileSendProbe::Kind::PassOn);

    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/notes.txt")));

    EXPECT_EQ(StoredBytes(server, QStringLiteral("notes.txt")), bytes);
    EXPECT_EQ(probe.Calls(), 0);
}

} // namespace

// The overall numbers an upload keeps for the status view: the files reached, every byte sent, and
// the queued byte total, corrected when a file has changed since the list was built or is not sent.

#include "ftp/upload_file.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST_F(UploadFileTest, EachBlockGivesTheViewTheFileNumberAndTheSessionsBytes)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QString local = tree.AddFile(QStringLiteral("second.bin"), PatternBytes(10000, 3));
    // As a session leaves it after a first file of 2000 bytes, with this one listed at its size.
    record.QueuedFileCount = 3;
    record.ReachedFileCount = 1;
    record.SentByteTotal = 2000;
    record.QueuedByteTotal = 2000 + 10000 + 500;
    ASSERT_TRUE(UploadFile(client, local, QStringLiteral("/second.bin"), 10000));

    EXPECT_EQ(events.overallUpdates, 3);
    EXPECT_EQ(events.overall.fileNumber, 2);
    EXPECT_EQ(events.overall.fileCount, 3);
    EXPECT_EQ(events.overall.bytesDone, 12000);
    EXPECT_EQ(events.overall.bytesTotal, 12500);
    EXPECT_EQ(record.ReachedFileCount, 2);
    EXPECT_EQ(record.SentByteTotal, 12000);
    EXPECT_EQ(record.QueuedByteTotal, 12500);
}

// Each row: the size the list recorded, what the file is by its turn, and the queued total after it.
TEST_F(UploadFileTest, TheQueuedTotalFollowsTheFileAsItIsFoundOrSkipped)
{
    const struct
    {
        const char* name;
        qint64 listed;
        qint64 size; // -1: the file has gone
        bool storeRefused;
        qint64 totalAfter; // from 1000 + listed
        qint64 sentAfter;
    } cases[] = {
        {"the same size", 5000, 5000, false, 6000, 5000},
        {"grown since the list was built", 5000, 9000, false, 10000, 9000},
        {"shrunk since the list was built", 5000, 3000, false, 4000, 3000},
        {"emptied", 5000, 0, false, 1000, 0},
        {"gone", 5000, -1, false, 1000, 0},
        {"refused by the server before any byte went", 5000, 5000, true, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerOptions options;
        if (c.storeRefused)
            options.Reply(QStringLiteral("STOR"), QStringLiteral("550 Not now."));
        FtpServerFixture server(options);
        ASSERT_TRUE(ConnectAndLogIn(client, server));
        const QString local = tree.Path(QString::fromLatin1(c.name));
        if (c.size >= 0)
            tree.AddFile(QString::fromLatin1(c.name), PatternBytes(c.size, 5));
        record.QueuedFileCount = 2;
        record.ReachedFileCount = 0;
        record.SentByteTotal = 0;
        record.QueuedByteTotal = 1000 + c.listed;
        UploadFile(client, local, QStringLiteral("/file.bin"), c.listed);
        EXPECT_EQ(record.ReachedFileCount, 1);
        EXPECT_EQ(record.QueuedByteTotal, c.totalAfter);
        EXPECT_EQ(record.SentByteTotal, c.sentAfter);
        client.CloseConnections();
    }
}

} // namespace

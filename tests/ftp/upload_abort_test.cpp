#include "file_send_probe.h"
#include "ftp/upload_file.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Large enough that the system's buffers on both ends fill long before the end, small enough to send
// whole in a moment afterwards. Sparse, with marks, so that misplaced bytes show.
constexpr qint64 kFileBytes = 64 * 1024 * 1024;

// Presses Abort once a send has waited for a while without the byte count moving: the server has
// stopped reading and the system's buffers are full.
class AbortWhenTheSendStalls
{
public:
    AbortWhenTheSendStalls(FtpClient& client, const RecordingSessionEvents& events)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, &client, &events] {
            const qint64 bar = events.LastBarValue();
            if (!client.Data().Busy() || bar <= 1 || bar != lastBar) {
                lastBar = bar;
                quietTicks = 0;
                return;
            }
            if (++quietTicks < 10)
                return;
            timer.stop();
            barWhenAborted = bar;
            filesOpenWhenAborted = OpenFilePaths();
            sinceAbort.start();
            PressAbort(client);
        });
        timer.start();
    }

    qint64 barWhenAborted = 0;
    QStringList filesOpenWhenAborted;
    QElapsedTimer sinceAbort;

private:
    QTimer timer;
    qint64 lastBar = 0;
    int quietTicks = 0;
};

// The abort of a stalled send, then an upload of the same file in the next session: whichever way the
// data connection was made.
void AbortAStalledSendThenUploadAgain(TestSession& session, TempTree& tree)
{
    const RecordingSessionEvents& events = session.events;
    FtpClient& client = session.client;
    const SessionRecord& record = session.record;
    const QString local = tree.AddMarkedSparseFile(QStringLiteral("large.bin"), kFileBytes);
    {
        FtpServerFixture stalling(FtpServerOptions().StallData());
        ASSERT_TRUE(ConnectAndLogIn(client, stalling));
        AbortWhenTheSendStalls abort(client, events);
        // A plain binary file: the send that stalls is the system's own from the file.
        const FileSendProbe probe(client.Data(), FileSendProbe::Kind::PassOn);
        EXPECT_THROW(UploadFile(client, local, QStringLiteral("/large.bin")), SessionUnwind);
        EXPECT_GT(probe.BytesSent(), 0);
        ASSERT_TRUE(abort.sinceAbort.isValid()) << "the send never came to wait";
        EXPECT_LT(abort.sinceAbort.elapsed(), 2000);
        EXPECT_GT(abort.barWhenAborted, 1);
        EXPECT_LT(abort.barWhenAborted, kFileBytes);
        EXPECT_TRUE(abort.filesOpenWhenAborted.contains(QFileInfo(local).canonicalFilePath()));
    }
    EXPECT_TRUE(record.SessionLog.endsWith(QLatin1String("\r\nTransfer aborted\r\nConnection terminated")))
        << record.SessionLog.right(300).toStdString();
    EXPECT_FALSE(record.SessionLog.contains(QLatin1String("*** Note")));
    EXPECT_EQ(events.Steps.count(QStringLiteral("SessionTornDown")), 0);
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_EQ(record.UploadedByteTotal, 0);
    EXPECT_FALSE(client.Control().Active());
    EXPECT_FALSE(client.Data().Active());
    // The abandoned upload's file is closed.
    EXPECT_FALSE(OpenFilePaths().contains(QFileInfo(local).canonicalFilePath()));

    // The next drop: a session of its own, with the same config.
    ClearSessionAbandoned();
    TestSession next;
    next.config = session.config;
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(next.client, server));
    EXPECT_TRUE(UploadFile(next.client, local, QStringLiteral("/large.bin")));
    QFile stored(server.Root() + "/large.bin");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.size(), kFileBytes);
    EXPECT_EQ(stored.read(5), QByteArray("start"));
    ASSERT_TRUE(stored.seek(kFileBytes - 3));
    EXPECT_EQ(stored.read(3), QByteArray("end"));
    EXPECT_EQ(next.record.UploadedFileCount, 1);
    EXPECT_EQ(next.record.UploadedByteTotal, kFileBytes);
}

TEST_F(UploadFileTest, AbortWhileASendWaitsOnAServerThatStopsReadingThenTheNextUploadWorks)
{
    AbortAStalledSendThenUploadAgain(session, tree);
}

TEST_F(UploadFileTest, AbortWhileAPassiveSendWaitsOnAServerThatStopsReadingThenTheNextUploadWorks)
{
    config.dataConnection = DataConnectionMode::Passive;
    AbortAStalledSendThenUploadAgain(session, tree);
}

} // namespace

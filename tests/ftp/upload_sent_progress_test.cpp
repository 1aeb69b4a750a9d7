#include "file_send_probe.h"
#include "ftp/upload_file.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The server's receive buffer as the system holds it: SO_RCVBUF of half that, which the system doubles.
constexpr qint64 kServerReceiveBufferBytes = 64 * 1024;
// What the program hands the system at once from its own buffer.
constexpr qint64 kProgramSendPieceBytes = 64 * 1024;
// Slow enough that the program's send buffer could hold much of the file, quick enough to take seconds.
constexpr qint64 kServerReadBytesPerSecond = 512 * 1024;
constexpr qint64 kFileBytes = 1536 * 1024;

// The count the server last wrote: what it had read of the file.
qint64 ServerReadCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

struct SlowServerCase
{
    const char* name;
    DataConnectionMode dataConnection;
    bool fromFile; // or, with the system refusing, read into the program's buffer and sent from there
};

class UploadSentProgressTest : public UploadFileTest, public ::testing::WithParamInterface<SlowServerCase>
{
};

// At every block's progress the count shown is compared with what the server had read by then: it may be
// ahead by no more than what the buffers between them hold, the server's receive buffer and the
// program's own piece, never by what waits in the program's send buffer in the system.
TEST_P(UploadSentProgressTest, TheCountIsNeverAheadOfWhatASlowServerReadByMoreThanTheBuffersBetween)
{
    config.dataConnection = GetParam().dataConnection;
    const QString countFile = tree.Path(QStringLiteral("received-count"));
    FtpServerFixture server(
        FtpServerOptions().ReadSlowlyThrough(kServerReadBytesPerSecond, kServerReceiveBufferBytes / 2, countFile));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(kFileBytes, 5);
    const QString local = tree.AddFile(QStringLiteral("slow.bin"), bytes);
    record.QueuedFileCount = 1;
    std::optional<FileSendProbe> refusal;
    if (!GetParam().fromFile)
        refusal.emplace(client.Data(), FileSendProbe::Kind::Refuse);

    int compared = 0;
    qint64 worstLead = std::numeric_limits<qint64>::min();
    qint64 shownBefore = 0;
    bool wentBack = false;
    events.onBarValue = [&](qint64 shown) {
        // The bar's own start (1) and end (the size plus one) are not counts of the file.
        if (shown <= 1 || shown > kFileBytes)
            return;
        wentBack = wentBack || shown < shownBefore;
        shownBefore = shown;
        worstLead = std::max(worstLead, shown - ServerReadCount(countFile));
        ++compared;
    };

    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/slow.bin")));

    EXPECT_EQ(StoredBytes(server, QStringLiteral("slow.bin")), bytes);
    EXPECT_EQ(compared, (kFileBytes + 4095) / 4096);
    EXPECT_LE(worstLead, kServerReceiveBufferBytes + kProgramSendPieceBytes);
    EXPECT_FALSE(wentBack);
    EXPECT_EQ(events.bytesNow.last(), QStringLiteral("1572864 of 1572864 Bytes (100%)"));
}

INSTANTIATE_TEST_SUITE_P(Paths, UploadSentProgressTest,
                         ::testing::Values(SlowServerCase{"active_from_the_file", DataConnectionMode::Active, true},
                                           SlowServerCase{"passive_from_the_file", DataConnectionMode::Passive, true},
                                           SlowServerCase{"active_through_the_buffer", DataConnectionMode::Active,
                                                          false}),
                         [](const ::testing::TestParamInfo<SlowServerCase>& info) { return info.param.name; });

// Notes what the session showed when each status came.
class StatusMoments : public RecordingSessionEvents
{
public:
    void StatusChanged(const QString& text, StatusPaint paint) override
    {
        RecordingSessionEvents::StatusChanged(text, paint);
        if (onStatus)
            onStatus(text);
    }
    std::function<void(const QString&)> onStatus;
};

// The whole file is out and the server holds back its closing reply: the status says what the upload
// waits for, with the file's whole count showing, until the reply comes.
TEST(UploadConfirmation, WaitingForTheServerToConfirmShowsUntilTheDelayedClosingReply)
{
    TempTree tree;
    SessionConfig config = TestSessionConfig();
    config.transferMode = TransferMode::Binary;
    SessionRecord record;
    StatusMoments events;
    AnsweringSessionRequests requests;
    CancelToken cancel;
    FtpClient client(record, config, events, requests, cancel);
    const auto closeConnections = qScopeGuard([&client] { client.CloseConnections(); });
    FtpServerFixture server(FtpServerOptions().DelayClosingReply(1.5));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(300000, 6);
    const QString local = tree.AddFile(QStringLiteral("held.bin"), bytes);
    record.QueuedFileCount = 1;

    const QString waiting = QStringLiteral("Waiting For The Server To Confirm...");
    qint64 barWhenWaiting = -1;
    bool replyThereWhenWaiting = true;
    events.onStatus = [&](const QString& text) {
        if (text != waiting)
            return;
        barWhenWaiting = events.LastBarValue();
        replyThereWhenWaiting = client.Control().Readable();
    };

    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/held.bin")));

    EXPECT_EQ(events.statuses.last(), waiting);
    EXPECT_EQ(barWhenWaiting, bytes.size());
    EXPECT_FALSE(replyThereWhenWaiting);
    // The stored file's end fills the bar once the reply came.
    EXPECT_EQ(events.LastBarValue(), bytes.size() + 1);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("held.bin")), bytes);
}

} // namespace

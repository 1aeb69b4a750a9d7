#include "control_socket_setup.h"
#include "ftp/socket_control.h"
#include "platform/unwind.h"
#include "support/raw_data_peer.h"

#include <QCryptographicHash>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {
constexpr qint64 kBlock = 4096;

// A data connection as the upload has it: a listener that accepted the server's connection, here a
// plain socket that reads only when told.
struct DataConnection
{
    std::unique_ptr<SocketControl> owned = std::make_unique<SocketControl>();
    SocketControl& data = *owned;
    std::unique_ptr<RawDataPeer> peer;

    ::testing::AssertionResult Open()
    {
        ConfigureData(data, QStringLiteral("127.0.0.1"));
        data.SetExpectedPeer(QHostAddress::LocalHost);
        if (data.Listen() != kSocketOk)
            return ::testing::AssertionFailure() << "listen: " << data.LastError().toStdString();
        peer = std::make_unique<RawDataPeer>(data.ListeningPort());
        if (!peer->Connected())
            return ::testing::AssertionFailure() << "the peer could not connect";
        data.SetAction(SocketAction::AcceptDataConnection);
        if (!data.Active())
            return ::testing::AssertionFailure() << "accept: " << data.LastError().toStdString();
        return ::testing::AssertionSuccess();
    }
};

// Blocks whose bytes tell their place in the stream apart.
QByteArray BlockNumber(qint64 number)
{
    QByteArray block(kBlock, Qt::Uninitialized);
    for (qint64 k = 0; k < kBlock; ++k)
        block[k] = static_cast<char>((number * 7 + k * 13) & 0xff);
    return block;
}
} // namespace

// A reader slower than the sender: the system's buffer fills, each send waits for room, and in the end
// every byte has arrived in order.
TEST(DataSend, EveryBlockArrivesWholeThroughASlowReader)
{
    DataConnection connection;
    ASSERT_TRUE(connection.Open());

    // The peer starts reading only once a tick has come while a send waited, so that on a loaded
    // machine the reader cannot drain the buffers before the sender ever has to wait. Without such a
    // tick it starts after a while all the same, and the check below fails.
    int ticksWhileSending = 0;
    bool reading = false;
    const auto startReading = [&] {
        if (!std::exchange(reading, true))
            connection.peer->StartReading(0);
    };
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!connection.data.Busy())
            return;
        ++ticksWhileSending;
        startReading();
    });
    ticker.start(1);
    QTimer::singleShot(5000, &ticker, startReading);

    constexpr qint64 kBlocks = 8192; // 32 MiB: more than the system buffers between the two ends
    QCryptographicHash sentHash(QCryptographicHash::Sha256);
    for (qint64 number = 0; number < kBlocks; ++number) {
        const QByteArray block = BlockNumber(number);
        qint64 length = block.size();
        ASSERT_EQ(connection.data.Send(block, length), kBlock) << connection.data.LastError().toStdString();
        ASSERT_EQ(length, kBlock);
        sentHash.addData(block);
    }
    startReading();
    connection.data.Finish();
    const QByteArray received = connection.peer->Join();
    ASSERT_EQ(received.size(), kBlocks * kBlock);
    EXPECT_EQ(QCryptographicHash::hash(received, QCryptographicHash::Sha256), sentHash.result());
    // The window's events kept coming while the sends waited for room.
    EXPECT_GT(ticksWhileSending, 0);
}

// A server that stops reading leaves the send waiting, with the socket busy, until the abort sequence
// (or the session's abandonment) ends it; the connection is then gone.
TEST(DataSend, ASendToAPeerThatStopsReadingWaitsUntilTheAbortEndsIt)
{
    const struct
    {
        const char* name;
        std::function<void(SocketControl&)> abort;
        bool unwinds;
    } cases[] = {
        {"the abort sequence", [](SocketControl& s) { s.WriteAbortSequence(); }, false},
        {"the session abandoned", [](SocketControl&) { MarkSessionAbandoned(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataConnection connection;
        ASSERT_TRUE(connection.Open());
        SocketControl& data = connection.data;

        // Runs only once a send waits: until then the sends return without letting events run.
        bool busyWhenAborted = false;
        QTimer::singleShot(0, &data, [&] {
            busyWhenAborted = data.Busy();
            c.abort(data);
        });
        const QByteArray block = BlockNumber(1);
        qint64 blocksTaken = 0;
        int result = 0;
        qint64 length = 0;
        bool unwound = false;
        try {
            while (blocksTaken < 1'000'000) {
                length = block.size();
                result = data.Send(block, length);
                if (result == -1)
                    break;
                ++blocksTaken;
            }
        } catch (const SessionUnwind&) {
            unwound = true;
        }
        EXPECT_TRUE(busyWhenAborted);
        EXPECT_EQ(unwound, c.unwinds);
        if (!c.unwinds) {
            EXPECT_EQ(result, -1);
            EXPECT_LT(length, kBlock);
            EXPECT_FALSE(data.Active());
        }
        EXPECT_FALSE(data.Busy());
        // The system took blocks at once until its buffers were full.
        EXPECT_GT(blocksTaken, 10);
        ClearSessionAbandoned();
        data.WriteAbortSequence();
        EXPECT_TRUE(connection.peer->DrainUntilClosed(10000));
    }
}

// A server that resets the connection makes the send fail with -1; the program is not ended by a
// broken-pipe signal.
TEST(DataSend, ASendAfterThePeerResetFailsWithoutEndingTheProgram)
{
    DataConnection connection;
    ASSERT_TRUE(connection.Open());
    connection.peer->Reset();
    const QByteArray block = BlockNumber(2);
    int result = 0;
    for (int tries = 0; tries < 1000 && result != -1; ++tries) {
        qint64 length = block.size();
        result = connection.data.Send(block, length);
    }
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(connection.data.LastError().isEmpty());
    EXPECT_FALSE(connection.data.Busy());
}

// Large pieces go out as far as the system takes them: a piece is never reported as sent beyond what
// left, a full buffer makes the next call wait for room (the time-out ending it when none comes), and
// what was taken arrives whole and in order.
TEST(DataSend, SendAvailableReportsExactlyWhatTheSystemTookAndWaitsOnlyWhenItTakesNothing)
{
    DataConnection connection;
    ASSERT_TRUE(connection.Open());
    SocketControl& data = connection.data;
    data.SetTimeout(300);
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray stream;
    for (qint64 number = 0; number < 16 * 1024; ++number) // 64 MiB: far more than the buffers hold
        stream += BlockNumber(number);

    qint64 offset = 0;
    qint64 result = 0;
    while (offset < stream.size()) {
        const qint64 length = std::min(kPiece, stream.size() - offset);
        result = data.SendAvailable(stream.constData() + offset, length);
        if (result < 0)
            break;
        ASSERT_GE(result, 1);
        ASSERT_LE(result, length);
        offset += result;
    }
    // Nobody reads: the buffers filled and the wait for room timed out.
    ASSERT_EQ(result, -1);
    EXPECT_EQ(data.LastError(), QStringLiteral("The send timed out."));
    EXPECT_GT(offset, 10 * kBlock);
    EXPECT_LT(offset, stream.size());
    EXPECT_FALSE(data.Busy());

    // With a reader, the rest goes too.
    connection.peer->StartReading(0);
    data.SetTimeout(10000);
    while (offset < stream.size()) {
        const qint64 taken = data.SendAvailable(stream.constData() + offset, std::min(kPiece, stream.size() - offset));
        ASSERT_GE(taken, 1) << data.LastError().toStdString();
        offset += taken;
    }
    data.Finish();
    EXPECT_EQ(connection.peer->Join(), stream);
}

// Only Finish ends a data connection's stream cleanly, after everything sent; every other way of
// closing it resets it, even with the bytes still in the system's buffers, so a server never takes a
// cut-off file for a complete one. A control connection's Disconnect still ends it cleanly.
TEST(DataSend, OnlyFinishEndsADataConnectionCleanlyEveryOtherCloseResetsIt)
{
    using End = RawDataPeer::StreamEnd;
    const struct
    {
        const char* name;
        bool dataConnection;
        std::function<void(DataConnection&)> close;
        End expected;
    } cases[] = {
        {"Finish", true, [](DataConnection& c) { c.data.Finish(); }, End::Closed},
        {"Abandon", true, [](DataConnection& c) { c.data.Abandon(); }, End::Reset},
        {"Disconnect", true, [](DataConnection& c) { c.data.Disconnect(); }, End::Reset},
        {"the abort sequence", true, [](DataConnection& c) { c.data.WriteAbortSequence(); }, End::Reset},
        {"the socket destroyed", true, [](DataConnection& c) { c.owned.reset(); }, End::Reset},
        {"a control connection's Disconnect", false, [](DataConnection& c) { c.data.Disconnect(); }, End::Closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataConnection connection;
        ASSERT_TRUE(connection.Open());
        connection.data.SetCleanEndOnlyByFinish(c.dataConnection);
        connection.data.SetTimeout(5000);
        // Nobody reads yet: what was sent waits in the system's buffers when the connection is closed.
        QByteArray sent;
        for (qint64 number = 0; number < 64; ++number) {
            const QByteArray block = BlockNumber(number);
            qint64 length = block.size();
            ASSERT_EQ(connection.data.Send(block, length), kBlock) << connection.data.LastError().toStdString();
            sent += block;
        }
        c.close(connection);
        const End end = connection.peer->ReadToEnd(10000);
        EXPECT_EQ(end, c.expected) << StreamEndName(end);
        if (c.expected == End::Closed) {
            EXPECT_EQ(connection.peer->Join(), sent);
        }
    }
}

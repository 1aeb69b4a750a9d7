// A stream connection owned by a worker thread and interrupted from the test's thread, in each state it
// can wait in: the wait ends with Cancelled, the peer hears a reset, the thread ends and leaves nothing
// open. Peers are plain sockets on 127.0.0.1 that Qt knows nothing of, used from the test's thread.

#include "platform/wait.h"
#include "support/loopback_listener.h"
#include "support/raw_data_peer.h"
#include "support/worker_thread.h"
#include "transport/connection_end.h"
#include "transport/data_listener.h"
#include "transport/socket_result.h"
#include "transport/stream_connection.h"
#include "transport/tls_client.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QObject>
#include <QSslSocket>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
const QString kLoopback = QStringLiteral("127.0.0.1");

// A stream connection made, used and destroyed in a worker thread: its owner, and so its sockets, live
// there. The test's thread touches it only through Interrupt(). The connection is kept, as the work left
// it, until the test lets it go (so what its peer heard by then came from the interrupt); the worker then
// closes it as after any failure, with a reset.
class ConnectionWorker
{
public:
    using Work = std::function<void(StreamConnection&)>;

    explicit ConnectionWorker(Work work)
        : work(std::move(work))
        , thread([this] { Run(); })
    {
    }
    ~ConnectionWorker() { letGo = true; }
    ConnectionWorker(const ConnectionWorker&) = delete;
    ConnectionWorker& operator=(const ConnectionWorker&) = delete;

    // The work waits (or, when the work marks a step, has reached it and waits).
    bool Waiting() const
    {
        return PollUntil([this] { return connection.load() && WaitsRunningInProcess() > 0; });
    }
    void Interrupt() { connection.load()->Interrupt(); }
    // The work has returned: what it left can be read. Looked for for less long than the connection's
    // deadline, so that a wait the interrupt did not end fails the case, ended by that deadline later.
    bool WorkEnded() const
    {
        return PollUntil([this] { return workEnded.load(std::memory_order_acquire); }, kThreadGuardMs / 4);
    }
    // Lets the connection go and waits for the thread to end.
    bool Ended()
    {
        letGo = true;
        return thread.Finished();
    }

private:
    void Run()
    {
        QObject owner;
        StreamConnection stream(owner);
        TlsClient tls(stream);
        // A broken build fails by its deadline instead of hanging.
        stream.SetTimeout(kThreadGuardMs / 2);
        connection = &stream;
        work(stream);
        workEnded.store(true, std::memory_order_release);
        // No bound: the test lets go at the latest when it ends, and until then only the interrupt can
        // have ended the connection.
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        connection = nullptr;
        if (QTcpSocket* socket = stream.Release())
            EndConnection(socket, ConnectionEnd::Reset, 0, tls, owner);
    }

    Work work;
    std::atomic<StreamConnection*> connection{nullptr};
    std::atomic<bool> workEnded{false};
    std::atomic<bool> letGo{false};
    // Last: it ends first, before what the thread uses goes.
    WorkerThread thread;
};

int OpenDescriptorCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// What the worker's steps left, read by the test once the work has ended.
struct Outcome
{
    std::atomic<bool> connected{false};
    std::atomic<bool> stepReached{false};
    int result = -1;
    bool succeeded = true;
    qint64 count = 0;
    bool interrupted = false;
    std::string error;

    void Note(const StreamConnection& stream, bool ok)
    {
        succeeded = ok;
        interrupted = stream.Interrupted();
        error = stream.LastError().toStdString();
    }
};

bool ConnectTo(StreamConnection& stream, quint16 port, Outcome& outcome)
{
    stream.Adopt(stream.NewSocket());
    outcome.result = stream.ConnectTo(kLoopback, port, QAbstractSocket::IPv4Protocol);
    outcome.connected = outcome.result == kSocketOk;
    return outcome.connected;
}

class InterruptFromAnotherThread : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(listener.Listening()); }
    void TearDown() override
    {
        if (peer >= 0)
            ::close(peer);
        EXPECT_EQ(WaitsRunningInProcess(), 0);
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "a descriptor was left open";
    }
    // Before the worker starts: what is open once it has ended and the peers are closed is the same.
    void NoteOpenDescriptors() { descriptorsBefore = OpenDescriptorCount(); }

    LoopbackListener listener;
    int peer = -1;
    int descriptorsBefore = 0;
};

// The listener's queue is full, so the system drops the connection request: the connect stays in
// progress (unanswered), and the system would not end it for a shutdown either.
TEST_F(InterruptFromAnotherThread, EndsAConnectThatIsNotAnswered)
{
    ASSERT_TRUE(listener.FillQueue());
    NoteOpenDescriptors();
    Outcome outcome;
    ConnectionWorker worker([&](StreamConnection& stream) {
        ConnectTo(stream, listener.Port(), outcome);
        outcome.Note(stream, outcome.connected);
    });
    ASSERT_TRUE(worker.Waiting());
    worker.Interrupt();
    ASSERT_TRUE(worker.WorkEnded());
    EXPECT_EQ(outcome.result, kSocketCancelled) << outcome.error;
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(outcome.error, "The connection attempt was cancelled.");
    EXPECT_TRUE(worker.Ended());
}

// A reply that stops halfway, and one that never ends: the worker reads until a read fails. Either way
// the read ends as cancelled, and the peer hears the reset while the worker still holds the connection.
TEST_F(InterruptFromAnotherThread, EndsAReplyBeingRead)
{
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "a reply that never ends" : "a reply that stops halfway");
        NoteOpenDescriptors();
        Outcome outcome;
        ConnectionWorker worker([&](StreamConnection& stream) {
            if (!ConnectTo(stream, listener.Port(), outcome))
                return;
            std::optional<QByteArray> bytes;
            while ((bytes = stream.ReadSomeBy(QDeadlineTimer(QDeadlineTimer::Forever), 4096))) {
                outcome.count += bytes->size();
                outcome.stepReached = true;
            }
            outcome.Note(stream, false);
        });
        peer = listener.Accept(kThreadGuardMs);
        ASSERT_GE(peer, 0);
        std::atomic<bool> peerSendFailed{false};
        std::thread writer;
        if (endless) {
            // Bounded, so that a connection that is not cut ends the writer all the same.
            const timeval bound{kThreadGuardMs / 2000, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
            writer = std::thread([&, descriptor = peer] {
                const char line[] = "220-The reply goes on\r\n";
                while (::send(descriptor, line, sizeof line - 1, MSG_NOSIGNAL) > 0) { }
                peerSendFailed = true;
            });
        } else {
            ASSERT_EQ(::send(peer, "220-Half", 8, MSG_NOSIGNAL), 8);
        }
        ASSERT_TRUE(PollUntil([&] { return outcome.stepReached.load(); }));
        if (!endless) {
            ASSERT_TRUE(worker.Waiting());
        }
        worker.Interrupt();
        ASSERT_TRUE(worker.WorkEnded());
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_TRUE(outcome.interrupted);
        EXPECT_EQ(outcome.error, "The read was cancelled.");
        if (endless) {
            writer.join();
            EXPECT_TRUE(peerSendFailed);
        } else {
            EXPECT_EQ(outcome.count, 8);
            EXPECT_EQ(ReadUntilTheEnd(peer, kThreadGuardMs / 2), HeardEnd::Reset);
        }
        EXPECT_TRUE(worker.Ended());
        ::close(std::exchange(peer, -1));
    }
}

// The peer never reads, so the send waits for room that never comes: on a connection the worker made,
// and on a data connection it accepted. The peer then reads what arrived and hears a reset after it,
// never a clean end that would pass the part for the whole.
TEST_F(InterruptFromAnotherThread, EndsASendStalledOnAFullBuffer)
{
    constexpr qint64 kWanted = 64 * 1024 * 1024;
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "a data connection accepted" : "a connection made");
        NoteOpenDescriptors();
        Outcome outcome;
        std::atomic<quint16> dataPort{0};
        ConnectionWorker worker([&](StreamConnection& stream) {
            DataListener data(stream);
            if (accepted) {
                if (data.Listen(QHostAddress(QHostAddress::LocalHost), 0) != kSocketOk)
                    return;
                dataPort = data.Port();
                data.Accept([] { return QHostAddress(QHostAddress::LocalHost); },
                            [&](QTcpSocket* socket) { stream.Adopt(socket); });
                outcome.connected = stream.Connected();
            } else if (!ConnectTo(stream, listener.Port(), outcome)) {
                return;
            }
            if (!outcome.connected || !stream.CanSend())
                return;
            const QByteArray bytes(kWanted, 'x');
            qint64 sent = 0;
            const bool ok = stream.SendAll(bytes.constData(), bytes.size(), sent);
            outcome.count = sent;
            outcome.Note(stream, ok);
        });
        std::optional<RawDataPeer> dataPeer;
        if (accepted) {
            ASSERT_TRUE(PollUntil([&] { return dataPort != 0; }));
            dataPeer.emplace(dataPort);
            ASSERT_TRUE(dataPeer->Connected());
        } else {
            peer = listener.Accept(kThreadGuardMs);
            ASSERT_GE(peer, 0);
        }
        ASSERT_TRUE(PollUntil([&] { return outcome.connected.load(); }));
        ASSERT_TRUE(worker.Waiting());
        worker.Interrupt();
        ASSERT_TRUE(worker.WorkEnded());
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_TRUE(outcome.interrupted);
        EXPECT_GT(outcome.count, 0);
        EXPECT_LT(outcome.count, kWanted);
        EXPECT_EQ(outcome.error, "The send did not complete.");
        if (accepted) {
            const RawDataPeer::StreamEnd end = dataPeer->ReadToEnd(kThreadGuardMs / 2);
            EXPECT_EQ(end, RawDataPeer::StreamEnd::Reset) << StreamEndName(end);
            // What the system still held to send went with the reset.
            EXPECT_GT(dataPeer->Join().size(), 0);
            EXPECT_LE(dataPeer->Join().size(), outcome.count);
        } else {
            EXPECT_EQ(ReadUntilTheEnd(peer, kThreadGuardMs / 2), HeardEnd::Reset);
        }
        EXPECT_TRUE(worker.Ended());
        dataPeer.reset();
        if (peer >= 0)
            ::close(std::exchange(peer, -1));
    }
}

// No data connection comes: the accept ends as cancelled and the listener closes.
TEST_F(InterruptFromAnotherThread, EndsAnAcceptThatNoConnectionComesTo)
{
    NoteOpenDescriptors();
    Outcome outcome;
    bool listenerOpen = true;
    bool carried = true;
    ConnectionWorker worker([&](StreamConnection& stream) {
        DataListener data(stream);
        outcome.result = data.Listen(QHostAddress(QHostAddress::LocalHost), 0);
        if (outcome.result != kSocketOk)
            return;
        outcome.stepReached = true;
        data.Accept([] { return QHostAddress(QHostAddress::LocalHost); },
                    [&](QTcpSocket* socket) { stream.Adopt(socket); });
        listenerOpen = data.Open();
        carried = stream.Socket() != nullptr;
        outcome.Note(stream, carried);
    });
    ASSERT_TRUE(PollUntil([&] { return outcome.stepReached.load(); }));
    ASSERT_TRUE(worker.Waiting());
    worker.Interrupt();
    ASSERT_TRUE(worker.WorkEnded());
    EXPECT_EQ(outcome.result, kSocketOk);
    EXPECT_FALSE(listenerOpen);
    EXPECT_FALSE(carried);
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(outcome.error, "Waiting for the data connection was cancelled.");
    EXPECT_TRUE(worker.Ended());
}

// Two workers wait for replies at the same time. The first's bytes and its interrupt end only the
// first's reads; the second goes on waiting and takes its own bytes when they come.
TEST_F(InterruptFromAnotherThread, TwoWorkersWaitAtOnceAndOnlyTheInterruptedOneIsCancelled)
{
    struct Reader
    {
        Outcome outcome;
        QByteArray received; // written by the worker, read once its work has ended
        ConnectionWorker::Work Work(quint16 port)
        {
            return [this, port](StreamConnection& stream) {
                if (!ConnectTo(stream, port, outcome))
                    return;
                std::optional<QByteArray> bytes;
                while ((bytes = stream.ReadSomeBy(QDeadlineTimer(QDeadlineTimer::Forever), 4096))) {
                    received += *bytes;
                    if (received.endsWith('\n'))
                        break;
                }
                outcome.Note(stream, bytes.has_value());
            };
        }
    };
    NoteOpenDescriptors();
    LoopbackListener secondListener;
    ASSERT_TRUE(secondListener.Listening());
    Reader first;
    Reader second;
    ConnectionWorker firstWorker(first.Work(listener.Port()));
    ConnectionWorker secondWorker(second.Work(secondListener.Port()));
    peer = listener.Accept(kThreadGuardMs);
    const int secondPeer = secondListener.Accept(kThreadGuardMs);
    ASSERT_GE(peer, 0);
    ASSERT_GE(secondPeer, 0);
    ASSERT_TRUE(PollUntil([&] { return first.outcome.connected && second.outcome.connected; }));
    ASSERT_TRUE(PollUntil([] { return WaitsRunningInProcess() == 2; }));

    ASSERT_EQ(::send(peer, "1", 1, MSG_NOSIGNAL), 1);
    firstWorker.Interrupt();
    ASSERT_TRUE(firstWorker.WorkEnded());
    EXPECT_FALSE(first.outcome.succeeded);
    EXPECT_TRUE(first.outcome.interrupted);
    EXPECT_EQ(first.outcome.error, "The read was cancelled.");

    ASSERT_EQ(::send(secondPeer, "220 Second\r\n", 12, MSG_NOSIGNAL), 12);
    ASSERT_TRUE(secondWorker.WorkEnded());
    EXPECT_TRUE(second.outcome.succeeded) << second.outcome.error;
    EXPECT_FALSE(second.outcome.interrupted);
    EXPECT_EQ(second.received, "220 Second\r\n");
    EXPECT_TRUE(firstWorker.Ended());
    EXPECT_TRUE(secondWorker.Ended());
    ::close(secondPeer);
}

// On one thread: an interrupt that came while a connection was carried ends with it (the next one
// adopted works); one that came while none was is for the next, whose connect is refused at once.
TEST(InterruptAndAdopt, AnInterruptIsForTheConnectionCarriedWhenItCameOrElseForTheNext)
{
    for (const bool whileCarried : {true, false}) {
        SCOPED_TRACE(whileCarried ? "while a connection was carried" : "while none was");
        LoopbackListener listener;
        ASSERT_TRUE(listener.Listening());
        QObject owner;
        StreamConnection stream(owner);
        TlsClient tls(stream);
        stream.SetTimeout(kThreadGuardMs / 2);
        stream.Adopt(stream.NewSocket());
        ASSERT_EQ(stream.ConnectTo(kLoopback, listener.Port(), QAbstractSocket::IPv4Protocol), kSocketOk);
        const int first = listener.Accept(kThreadGuardMs);
        ASSERT_GE(first, 0);
        if (whileCarried)
            stream.Interrupt();
        EndConnection(stream.Release(), ConnectionEnd::Reset, 0, tls, owner);
        if (!whileCarried)
            stream.Interrupt();
        EXPECT_TRUE(stream.Interrupted());
        stream.Adopt(stream.NewSocket());
        EXPECT_EQ(stream.Interrupted(), !whileCarried);
        EXPECT_EQ(stream.ConnectTo(kLoopback, listener.Port(), QAbstractSocket::IPv4Protocol),
                  whileCarried ? kSocketOk : kSocketCancelled);
        EndConnection(stream.Release(), ConnectionEnd::Reset, 0, tls, owner);
        ::close(first);
        const int second = listener.Accept(0);
        if (second >= 0)
            ::close(second);
    }
}
} // namespace

// The running program's side of the hand-over, with clients in this process and, for another user, in
// a process of a throw-away account.

#include "platform/handover_message.h"
#include "platform/instance_handover.h"
#include "support/qt_printers.h"
#include "support/temp_xdg.h"
#include "support/throwaway_user.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kWaitMs = 10000;

QString SocketIn(const QString& folder)
{
    return folder + QStringLiteral("/handover.socket");
}

mode_t ModeOf(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode;
}

// What one client connection saw: the running program's answer, and whether it closed the connection.
struct ClientEnd
{
    QByteArray answer;
    bool closed = false;
};

ClientEnd SendFrom(const QString& socketPath, const QByteArray& bytes)
{
    QLocalSocket client;
    ClientEnd end;
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { end.answer += client.readAll(); });
    QObject::connect(&client, &QLocalSocket::disconnected, [&] { end.closed = true; });
    client.connectToServer(socketPath);
    if (!QTest::qWaitFor([&] { return client.state() == QLocalSocket::ConnectedState; }, kWaitMs))
        return end;
    client.write(bytes);
    // A connection left open is seen as not closed.
    [[maybe_unused]] const bool closed = QTest::qWaitFor([&] { return end.closed; }, kWaitMs);
    return end;
}

// A socket file with no one listening, as a program that was killed leaves it.
bool LeaveStaleSocket(const QString& path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound && QFileInfo::exists(path);
}

// Connects to the socket at argv[1] and sends the message for the one path argv[2]; prints the first
// byte of the answer, "closed" when the connection ended without one, or why it could not connect.
const char* const kClientScript = R"(
import socket, struct, sys
path = sys.argv[2].encode()
message = b'DVH1' + struct.pack('>I', 1) + struct.pack('>I', len(path)) + path
client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
try:
    client.connect(sys.argv[1])
except OSError as error:
    print('no connection: ' + type(error).__name__)
    sys.exit(0)
client.settimeout(10)
try:
    client.sendall(message)
    answer = client.recv(1)
    print('answer ' + answer.decode() if answer else 'closed')
except OSError:
    print('closed')
)";
} // namespace

TEST(InstanceHandover, TheFirstStartListensOnASocketOnlyItsUserCanUse)
{
    const QString socketPath = SocketIn(TempXdg::ForTest().RuntimeDir());
    InstanceHandover handover(socketPath, nullptr);
    ASSERT_EQ(handover.Start({}), InstanceHandover::Outcome::Listening) << handover.ErrorText().toStdString();
    EXPECT_TRUE(S_ISSOCK(ModeOf(socketPath)));
    EXPECT_EQ(ModeOf(socketPath) & 07777, 0600u);
}

TEST(InstanceHandover, AWholeMessageOfThisUserIsTakenAndAnswered)
{
    const QString socketPath = SocketIn(TempXdg::ForTest().RuntimeDir());
    QList<QStringList> taken;
    InstanceHandover handover(socketPath, [&](const QStringList& files) { taken.append(files); });
    ASSERT_EQ(handover.Start({}), InstanceHandover::Outcome::Listening);
    const QStringList files{QStringLiteral("/tmp/ Grüße an Zoë .txt"), QStringLiteral("/tmp/b")};

    const ClientEnd end = SendFrom(socketPath, EncodeHandover(files));

    EXPECT_EQ(end.answer, QByteArray("K"));
    EXPECT_TRUE(end.closed);
    EXPECT_EQ(taken, QList<QStringList>{files});
    // A start without files is taken as well: it only asks for the window.
    EXPECT_EQ(SendFrom(socketPath, EncodeHandover({})).answer, QByteArray("K"));
    ASSERT_EQ(taken.size(), 2);
    EXPECT_TRUE(taken.at(1).isEmpty());
}

TEST(InstanceHandover, WhatIsNotOneWholeMessageIsRefusedWithoutAnAnswer)
{
    const QString socketPath = SocketIn(TempXdg::ForTest().RuntimeDir());
    int taken = 0;
    InstanceHandover handover(socketPath, [&](const QStringList&) { ++taken; });
    ASSERT_EQ(handover.Start({}), InstanceHandover::Outcome::Listening);
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"another format", QByteArrayLiteral("GET / HTTP/1.0\r\n\r\n")},
        {"two messages at once", EncodeHandover({QStringLiteral("/a")}) + EncodeHandover({QStringLiteral("/b")})},
        {"more than the largest message", QByteArrayLiteral("DVH1") + QByteArray(kHandoverMaxMessageBytes, 'x')},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const ClientEnd end = SendFrom(socketPath, row.bytes);
        EXPECT_EQ(end.answer, QByteArray());
        EXPECT_TRUE(end.closed);
    }
    EXPECT_EQ(taken, 0);
}

// A client that is connected and may write in pieces, or not at all.
class HeldClient
{
public:
    explicit HeldClient(const QString& socketPath)
    {
        QObject::connect(&client, &QLocalSocket::readyRead, [this] { end.answer += client.readAll(); });
        QObject::connect(&client, &QLocalSocket::disconnected, [this] { end.closed = true; });
        client.connectToServer(socketPath);
        connected = QTest::qWaitFor([this] { return client.state() == QLocalSocket::ConnectedState; }, kWaitMs);
    }
    void Write(const QByteArray& bytes)
    {
        client.write(bytes);
        client.flush();
    }
    // True once the running program has closed the connection; the bound only keeps a test from hanging.
    bool WaitUntilClosed()
    {
        return QTest::qWaitFor([this] { return end.closed; }, kWaitMs / 2);
    }

    QLocalSocket client;
    ClientEnd end;
    bool connected = false;
};

TEST(InstanceHandover, AConnectionThatSendsNothingIsDroppedAndOneThatKeepsSendingIsTaken)
{
    const QString socketPath = SocketIn(TempXdg::ForTest().RuntimeDir());
    constexpr int kIdleMs = 300;
    QList<QStringList> taken;
    InstanceHandover handover(
        socketPath, [&](const QStringList& files) { taken.append(files); }, kIdleMs);
    ASSERT_EQ(handover.Start({}), InstanceHandover::Outcome::Listening);

    HeldClient silent(socketPath);
    ASSERT_TRUE(silent.connected);
    EXPECT_TRUE(silent.WaitUntilClosed());
    EXPECT_EQ(silent.end.answer, QByteArray());

    // Piece after piece, each within the idle time, for longer than it in all.
    const QStringList files{QStringLiteral("/tmp/slowly sent.txt")};
    const QByteArray message = EncodeHandover(files);
    HeldClient slow(socketPath);
    ASSERT_TRUE(slow.connected);
    for (qsizetype at = 0; at < message.size(); at += 4) {
        slow.Write(message.mid(at, 4));
        QTest::qWait(kIdleMs / 6);
    }
    EXPECT_TRUE(slow.WaitUntilClosed());
    EXPECT_EQ(slow.end.answer, QByteArray("K"));
    EXPECT_EQ(taken, QList<QStringList>{files});
}

TEST(InstanceHandover, AtMostEightConnectionsAreHeldAtOnceAndTheNextIsClosed)
{
    const QString socketPath = SocketIn(TempXdg::ForTest().RuntimeDir());
    int taken = 0;
    InstanceHandover handover(
        socketPath, [&](const QStringList&) { ++taken; }, 60000);
    ASSERT_EQ(handover.Start({}), InstanceHandover::Outcome::Listening);
    std::vector<std::unique_ptr<HeldClient>> held;
    for (int k = 0; k < InstanceHandover::kMaxConnections; ++k) {
        held.push_back(std::make_unique<HeldClient>(socketPath));
        ASSERT_TRUE(held.back()->connected);
    }

    HeldClient ninth(socketPath);
    EXPECT_TRUE(ninth.WaitUntilClosed());
    EXPECT_EQ(ninth.end.answer, QByteArray());
    for (const auto& client : held)
        EXPECT_FALSE(client->end.closed);

    // Those held are served, and once they are gone a new connection is taken again.
    for (const auto& client : held) {
        client->Write(EncodeHandover({QStringLiteral("/tmp/a")}));
        EXPECT_TRUE(client->WaitUntilClosed());
        EXPECT_EQ(client->end.answer, QByteArray("K"));
    }
    held.clear();
    EXPECT_EQ(SendFrom(socketPath, EncodeHandover({})).answer, QByteArray("K"));
    EXPECT_EQ(taken, InstanceHandover::kMaxConnections + 1);
}

TEST(InstanceHandover, AStaleSocketFileIsRemovedAndTakenOver)
{
    const QString socketPath = SocketIn(TempXdg::ForTest().RuntimeDir());
    ASSERT_TRUE(LeaveStaleSocket(socketPath));
    QList<QStringList> taken;
    InstanceHandover handover(socketPath, [&](const QStringList& files) { taken.append(files); });

    ASSERT_EQ(handover.Start({QStringLiteral("/x")}), InstanceHandover::Outcome::Listening)
        << handover.ErrorText().toStdString();

    EXPECT_EQ(SendFrom(socketPath, EncodeHandover({QStringLiteral("/y")})).answer, QByteArray("K"));
    EXPECT_EQ(taken, QList<QStringList>{{QStringLiteral("/y")}});
}

TEST(InstanceHandover, ASocketThatCannotBeMadeLeavesTheProgramAlone)
{
    InstanceHandover handover(TempXdg::ForTest().RuntimeDir() + QStringLiteral("/missing/handover.socket"), nullptr);
    EXPECT_EQ(handover.Start({QStringLiteral("/x")}), InstanceHandover::Outcome::Alone);
    EXPECT_FALSE(handover.ErrorText().isEmpty());
}

// Even a socket that another user can reach (here opened up on purpose) takes nothing from them: the
// peer's uid is checked before a byte is read. The same client run as this user is the control.
TEST(InstanceHandover, TheRunningProgramTakesNothingFromAnotherUser)
{
    if (const QString why = ThrowawayUser::Unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ThrowawayUser other;
    ASSERT_TRUE(other.Create()) << other.ErrorText().toStdString();
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    ::chmod(QFile::encodeName(open.path()).constData(), 0711);
    const QString socketPath = SocketIn(open.path());
    QList<QStringList> taken;
    InstanceHandover handover(socketPath, [&](const QStringList& files) { taken.append(files); });
    ASSERT_EQ(handover.Start({}), InstanceHandover::Outcome::Listening);
    ::chmod(QFile::encodeName(socketPath).constData(), 0666);

    const struct
    {
        const char* what;
        bool asOther;
        QString file;
        QString printed;
        int takenAfter;
    } cases[] = {
        {"this user", false, QStringLiteral("/tmp/mine"), QStringLiteral("answer K"), 1},
        {"another user", true, QStringLiteral("/tmp/theirs"), QStringLiteral("closed"), 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QProcess client;
        if (row.asOther)
            other.RunAs(client);
        client.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), kClientScript, socketPath, row.file});
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, kWaitMs));
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(client.readAllStandardOutput()).trimmed(), row.printed);
        EXPECT_EQ(taken.size(), row.takenAfter);
    }
    EXPECT_EQ(taken, QList<QStringList>{{QStringLiteral("/tmp/mine")}});
}

// The socket as the program makes it, in the user's own runtime folder: another user cannot even
// connect.
TEST(InstanceHandover, AnotherUsersProcessCannotConnectToTheUsersSocket)
{
    if (const QString why = ThrowawayUser::Unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ThrowawayUser other;
    ASSERT_TRUE(other.Create()) << other.ErrorText().toStdString();
    const QString folder = TempXdg::ForTest().RuntimeDir() + QStringLiteral("/dropvane");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    int taken = 0;
    InstanceHandover handover(SocketIn(folder), [&](const QStringList&) { ++taken; });
    ASSERT_EQ(handover.Start({}), InstanceHandover::Outcome::Listening);

    QProcess client;
    other.RunAs(client);
    client.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), kClientScript, SocketIn(folder), QStringLiteral("/tmp/theirs")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, kWaitMs));
    EXPECT_EQ(QString::fromUtf8(client.readAllStandardOutput()).trimmed(),
              QStringLiteral("no connection: PermissionError"));
    EXPECT_EQ(taken, 0);
}

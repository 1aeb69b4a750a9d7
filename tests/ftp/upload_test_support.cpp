#include "upload_test_support.h"

#include "control_socket_setup.h"
#include "ftp/control_channel.h"
#include "platform/unwind.h"
#include "platform/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <csignal>

::testing::AssertionResult ConnectAndLogIn(FtpClient& client, FtpServerFixture& server, int timeoutMs)
{
    if (!server.Running() && !server.Start())
        return ::testing::AssertionFailure() << "server did not start: " << server.ErrorText().toStdString();
    const ::testing::AssertionResult connected
        = ConnectControl(client.Control(), server.PortText(), timeoutMs, server.Host());
    if (!connected)
        return connected;
    QString text;
    if (const int code = ReadReply(client, text); code != 220)
        return ::testing::AssertionFailure() << "greeting " << code;
    if (const int code = Exchange(client, "USER " + server.User()); code != 331)
        return ::testing::AssertionFailure() << "USER gave " << code;
    if (const int code = Exchange(client, "PASS " + server.Password()); code != 230)
        return ::testing::AssertionFailure() << "PASS gave " << code;
    return ::testing::AssertionSuccess();
}

int Exchange(FtpClient& client, const QString& command, QString* text)
{
    if (!SendCommand(client, command))
        return -1;
    QString reply;
    const int code = ReadReply(client, reply);
    if (text)
        *text = reply;
    return code;
}

QStringList UploadFileTest::CommandsAfterLogin(const FtpServerFixture& server)
{
    QStringList commands = server.Commands().mid(2);
    for (QString& command : commands) {
        if (command.startsWith(QLatin1String("PORT ")))
            command = QStringLiteral("PORT");
    }
    return commands;
}

void PressAbort(FtpClient& client)
{
    client.AbortConnections();
    client.CloseConnections();
    MarkSessionAbandoned();
}

void TakeWayOutPartWay(FtpClient& client, RecordingSessionEvents& events, WayOut way, bool& taken)
{
    taken = false;
    events.onBarValue = [&client, way, &taken](qint64 value) {
        if (taken || value <= 4096 || way == WayOut::None)
            return;
        taken = true;
        switch (way) {
        case WayOut::None:
        case WayOut::ServerStopsReading:
            break;
        case WayOut::Abort:
            PressAbort(client);
            break;
        case WayOut::Exit:
            MarkProgramExit();
            break;
        case WayOut::TerminationRequest:
            ::raise(SIGTERM);
            break;
        case WayOut::ErrorWindowShutDown:
            client.ShutDownConnections();
            MarkSessionAbandoned();
            break;
        }
    };
}

BetweenBlocksProbe::BetweenBlocksProbe(const RecordingSessionEvents& events)
{
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this, &events] {
        if (ActiveWaitCount() == 0)
            passes.push_back(events.LastBarValue());
    });
    timer.start();
}

BetweenBlocksProbe::~BetweenBlocksProbe()
{
    timer.stop();
}

bool ConnectFromOtherAddress(QTcpSocket& client, quint16 port)
{
    if (!client.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
        return false;
    client.connectToHost(QHostAddress::LocalHost, port);
    return true;
}

QStringList OpenFilePaths()
{
    QStringList paths;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        paths << QFileInfo(descriptors.filePath(entry)).symLinkTarget();
    return paths;
}

QByteArray StoredBytes(const FtpServerFixture& server, const QString& remoteName)
{
    QFile stored(server.Root() + QLatin1Char('/') + remoteName);
    return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
}

QString FileNote(const QString& localPath, const QString& ending)
{
    return QStringLiteral("\r\n\r\n*** Note: ") + localPath + ending + QStringLiteral("\r\n");
}

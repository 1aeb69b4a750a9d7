/*
 * Plays one side of a scripted TCP talk. Bytes queued before a client connects go out as its
 * greeting, and each complete line that then arrives releases the next queued answer.
 */
#include "support/ftp_scripted_peer.h"

FtpScriptedPeer::FtpScriptedPeer()
{
    connect(&server, &QTcpServer::newConnection, this, &FtpScriptedPeer::OnNewConnection);
}

FtpScriptedPeer::~FtpScriptedPeer()
{
    CloseClient();
}

bool FtpScriptedPeer::Listen(const QHostAddress& address)
{
    return server.listen(address, 0);
}

void FtpScriptedPeer::Send(const QByteArray& bytes)
{
    if (client) {
        client->write(bytes);
        client->flush();
    } else
        greeting += bytes;
}

void FtpScriptedPeer::CloseClient()
{
    if (client) {
        // Disconnected first, so data arriving while the socket closes no longer reaches
        // OnReadyRead.
        client->disconnect(this);
        client->disconnectFromHost();
        client->deleteLater();
        client = nullptr;
    }
}

QList<QByteArray> FtpScriptedPeer::ReceivedLines() const
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = received.indexOf('\n', start);
        if (end < 0)
            break;
        lines << received.mid(start, end + 1 - start);
        start = end + 1;
    }
    return lines;
}

void FtpScriptedPeer::OnNewConnection()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        // While one client is held, which lasts until CloseClient, a further one is reset.
        if (client) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        client = socket;
        connect(socket, &QTcpSocket::readyRead, this, &FtpScriptedPeer::OnReadyRead);
        if (!greeting.isEmpty())
            socket->write(greeting);
    }
}

void FtpScriptedPeer::OnReadyRead()
{
    if (!client)
        return;
    received += client->readAll();
    qsizetype end;
    // A half-received line waits for its rest: after "USER a\r\nPA" answeredUpTo is 8, and the
    // search starts at "PA" again with the next bytes.
    while ((end = received.indexOf('\n', answeredUpTo)) >= 0) {
        answeredUpTo = end + 1;
        if (!answers.isEmpty())
            client->write(answers.takeFirst());
    }
}

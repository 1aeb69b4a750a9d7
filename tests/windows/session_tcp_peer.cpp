/*
 * Connections are accepted and served by signals in the caller's thread, so nothing arrives or is
 * answered unless that thread runs its event loop; received bytes and disconnects wake the waits
 * on this object.
 */
#include "session_tcp_peer.h"

#include "platform/wait.h"

#include <QHostAddress>

SessionTcpPeer::SessionTcpPeer()
{
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, &SessionTcpPeer::OnNewConnection);
}

void SessionTcpPeer::OnNewConnection()
{
    while (QTcpSocket* next = server.nextPendingConnection()) {
        socket = next;
        disconnected = false;
        connect(socket, &QTcpSocket::readyRead, this, &SessionTcpPeer::OnReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            disconnected = true;
            WakeWaits(this);
        });
        if (!Greeting.isEmpty())
            socket->write(Greeting);
    }
}

void SessionTcpPeer::OnReadyRead()
{
    // The reply goes to the socket that sent the bytes, even if a newer connection has replaced
    // socket.
    auto* from = qobject_cast<QTcpSocket*>(sender());
    const QByteArray bytes = from->readAll();
    received += bytes;
    WakeWaits(this);
    pendingLine += bytes;
    qsizetype end = 0;
    // A line split across reads stays in pendingLine until its end arrives.
    while ((end = pendingLine.indexOf("\r\n")) >= 0) {
        const QByteArray line = pendingLine.left(end);
        pendingLine.remove(0, end + 2);
        if (Answer)
            from->write(Answer(line));
    }
}

void SessionTcpPeer::DropConnection()
{
    if (socket)
        socket->abort();
}

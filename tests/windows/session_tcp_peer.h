#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A real TCP peer on 127.0.0.1 in the test's own thread: accepts connections, keeps every byte that
// arrives, and answers each complete line with what Answer returns (nothing by default: a peer that
// sends nothing more).
class SessionTcpPeer : public QObject
{
public:
    SessionTcpPeer();
    quint16 Port() const { return server.serverPort(); }
    QByteArray Received() const { return received; }
    bool Connected() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }
    // True once a peer has connected and gone again.
    bool Disconnected() const { return disconnected; }
    std::function<QByteArray(const QByteArray& line)> Answer;
    // Closes the connection from this end.
    void DropConnection();
    // Sent as soon as a connection is accepted.
    QByteArray Greeting;

private:
    void OnNewConnection();
    void OnReadyRead();

    QTcpServer server;
    QTcpSocket* socket = nullptr;
    QByteArray received;
    QByteArray pendingLine;
    bool disconnected = false;
};

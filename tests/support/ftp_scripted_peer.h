#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A raw TCP peer on 127.0.0.1 for exact reply bytes. It accepts one client and sends what the test
// gives it: on connect, now, or as the answer to each next command line the client sends; it records
// what the client sent. It runs on the test's own event loop, so it acts while the code under test
// waits.
class FtpScriptedPeer : public QObject
{
    Q_OBJECT

public:
    FtpScriptedPeer();
    ~FtpScriptedPeer() override;

    bool Listen(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    quint16 Port() const { return server.serverPort(); }
    QString PortText() const { return QString::number(Port()); }

    void SendOnConnect(const QByteArray& bytes) { greeting += bytes; }
    // Each line the client sends is answered with the next of these, in order.
    void AnswerNextCommand(const QByteArray& bytes) { answers << bytes; }
    // Sends now (handed to the system before it returns) when a client is there, otherwise as soon as
    // one connects.
    void Send(const QByteArray& bytes);
    void CloseClient();
    bool HasClient() const { return client != nullptr; }

    QByteArray Received() const { return received; }
    // The complete lines received, each with its line end.
    QList<QByteArray> ReceivedLines() const;

private:
    void OnNewConnection();
    void OnReadyRead();

    QTcpServer server;
    QPointer<QTcpSocket> client;
    QByteArray greeting;
    QList<QByteArray> answers;
    QByteArray received;
    qsizetype answeredUpTo = 0;
};

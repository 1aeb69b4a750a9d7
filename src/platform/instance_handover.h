#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class HandoverConnection;
class QLocalSocket;

// One running program per user. The first start listens on a local socket; a later start connects,
// hands over the files it was given and ends. The socket lives in a folder only the user can enter, is
// made with mode 0600, and every connection is checked for the user id of the process behind it before
// a byte of it is read.
class InstanceHandover : public QObject
{
    Q_OBJECT

public:
    // Called on the event loop with the files of each accepted hand-over, in the order given; empty
    // for a start without files.
    using FilesReceiver = std::function<void(const QStringList&)>;

    // How long a connection may send nothing before it is dropped, and how many are held at a time:
    // a program that connects and stays silent, or opens connection after connection, holds little for
    // long.
    static constexpr int kIdleMilliseconds = 2000;
    static constexpr int kMaxConnections = 8;

    // idleMilliseconds: kIdleMilliseconds, or shorter in tests.
    InstanceHandover(const QString& socketPath, FilesReceiver onFiles, int idleMilliseconds = kIdleMilliseconds);
    ~InstanceHandover() override;
    InstanceHandover(const InstanceHandover&) = delete;
    InstanceHandover& operator=(const InstanceHandover&) = delete;

    enum class Outcome
    {
        HandedOver, // a running program took the files: this one ends
        Refused, // a running program is there but did not take them (ErrorText says why)
        Listening, // none ran (a stale socket file was taken over): this one is the running program now
        Alone, // the socket could not be used (ErrorText says why): this one runs without hand-over
    };

    // Hands files to the program listening at the socket; when none listens, listens there itself.
    Outcome Start(const QStringList& files);
    QString ErrorText() const { return errorText; }
    QString SocketPath() const { return socketPath; }

    // How long a running program gets to answer, and a connection to deliver its whole message.
    static constexpr int kAnswerMilliseconds = 10000;

private:
    Outcome HandOver(QLocalSocket& socket, const QStringList& files);
    Outcome Listen();
    void AcceptConnections();
    void Read(QLocalSocket* socket, HandoverConnection& connection);

    QString socketPath;
    FilesReceiver onFiles;
    int idleMilliseconds;
    // Before the server: the connections it holds count themselves out as it goes.
    int connections = 0;
    QLocalServer server;
    QString errorText;
};

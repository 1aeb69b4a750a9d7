#include "ftp/ftp_sockets.h"

#include "platform/process_state.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
QPointer<SocketControl> controlSocket;
QPointer<SocketControl> dataSocket;

// Fresh sockets with every setting as made.
[[maybe_unused]] const bool registered = RegisterProcessStateReset([] {
    delete dataSocket.data();
    delete controlSocket.data();
});
} // namespace

SocketControl& Socket1()
{
    if (!controlSocket) {
        Q_ASSERT(QCoreApplication::instance());
        controlSocket = new SocketControl(QCoreApplication::instance());
        controlSocket->setObjectName(QStringLiteral("Socket1"));
        if (dataSocket)
            dataSocket->SetControlConnection(controlSocket);
    }
    return *controlSocket;
}

SocketControl& Socket2()
{
    if (!dataSocket) {
        Q_ASSERT(QCoreApplication::instance());
        dataSocket = new SocketControl(QCoreApplication::instance());
        dataSocket->setObjectName(QStringLiteral("Socket2"));
        dataSocket->SetControlConnection(&Socket1());
        // A data connection that ends cleanly tells the server that the file is complete.
        dataSocket->SetCleanEndOnlyByFinish(true);
    }
    return *dataSocket;
}

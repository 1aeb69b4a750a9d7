#include "ftp/ftp_sockets.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
QPointer<SocketControl> controlSocket;
QPointer<SocketControl> dataSocket;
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
    }
    return *dataSocket;
}

#include "transport/connect_failure_text.h"

QString ConnectFailureText(QAbstractSocket::SocketError error, const QString& qtText, const QString& host)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("The name %1 is not known").arg(host);
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Connection refused");
    case QAbstractSocket::NetworkError:
        // Qt's texts for EHOSTUNREACH and ENETUNREACH; the system says it so.
        if (qtText == QLatin1String("Host unreachable"))
            return QStringLiteral("No route to host");
        if (qtText == QLatin1String("Network unreachable"))
            return QStringLiteral("Network is unreachable");
        break;
    default:
        break;
    }
    return qtText;
}

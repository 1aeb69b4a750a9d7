#include "ftp/port_argument.h"

#include <QStringList>

QString PortArgumentFor(const QHostAddress& address, quint16 port)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (!isIPv4)
        return {};
    QStringList numbers;
    for (int shift = 24; shift >= 0; shift -= 8)
        numbers << QString::number((ipv4 >> shift) & 0xFF);
    numbers << QString::number(port >> 8) << QString::number(port & 0xFF);
    return numbers.join(QLatin1Char(','));
}

QString ExtendedPortArgumentFor(const QHostAddress& address, quint16 port)
{
    bool isIPv4 = false;
    address.toIPv4Address(&isIPv4);
    if (isIPv4 || address.protocol() != QAbstractSocket::IPv6Protocol)
        return {};
    QHostAddress unscoped = address;
    unscoped.setScopeId(QString());
    return QStringLiteral("|2|%1|%2|").arg(unscoped.toString()).arg(port);
}

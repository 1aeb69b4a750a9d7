#include "ftp/ipv6_host.h"

#include "platform/wait.h"

#include <QHostInfo>
#include <QObject>
#include <algorithm>

namespace {
bool IsIPv4(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}
} // namespace

bool IsIPv6AddressText(const QString& host)
{
    QString text = host.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool AddressesAreIPv6Only(const QList<QHostAddress>& addresses)
{
    return !addresses.isEmpty() && std::none_of(addresses.cbegin(), addresses.cend(), IsIPv4);
}

bool ResolvesToIPv6Only(const QString& host, int timeoutMs)
{
    bool done = false;
    QList<QHostAddress> addresses;
    // The answer is dropped with the context when the wait ends first.
    QObject context;
    QHostInfo::lookupHost(host, &context, [&](const QHostInfo& info) {
        addresses = info.addresses();
        done = true;
        WakeWaits(&context);
    });
    WaitUntil([&] { return done; }, timeoutMs, &context);
    return done && AddressesAreIPv6Only(addresses);
}

QString IPv6OnlyHostMessage(const QString& host)
{
    return QStringLiteral("Could not connect to server:\r\n\r\n") + host
        + QStringLiteral("\r\n\r\nIt has only an IPv6 address. Dropvane sends files over active-mode (PORT) "
                         "data connections, which need IPv4: use the server's IPv4 address or a host name "
                         "that has one.");
}

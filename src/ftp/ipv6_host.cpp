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

QString WithoutBrackets(const QString& host)
{
    const QString text = host.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        return text.mid(1, text.size() - 2);
    return text;
}

bool IsIPv6AddressText(const QString& host)
{
    QHostAddress address;
    return address.setAddress(WithoutBrackets(host)) && address.protocol() == QAbstractSocket::IPv6Protocol;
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

#include "ftp/data_connection_choice.h"

#include <array>

namespace {
bool InRange(const QHostAddress& address, const char* network, int prefixLength)
{
    return address.isInSubnet(QHostAddress(QString::fromLatin1(network)), prefixLength);
}

// The IPv4 form of an IPv4-mapped address, so that both spellings are judged alike.
QHostAddress Plain(const QHostAddress& address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}
} // namespace

bool IsPrivateOrSharedAddress(const QHostAddress& address)
{
    struct Range
    {
        const char* network;
        int prefixLength;
    };
    static constexpr std::array<Range, 7> kRanges{{
        {"10.0.0.0", 8},
        {"172.16.0.0", 12},
        {"192.168.0.0", 16},
        {"100.64.0.0", 10},
        {"169.254.0.0", 16},
        {"fe80::", 10},
        {"fc00::", 7},
    }};
    const QHostAddress plain = Plain(address);
    for (const Range& range : kRanges) {
        if (InRange(plain, range.network, range.prefixLength))
            return true;
    }
    return false;
}

DataConnectionKind ChooseDataConnection(const QHostAddress& local, const QHostAddress& peer)
{
    const QHostAddress plainLocal = Plain(local);
    const QHostAddress plainPeer = Plain(peer);
    if (plainLocal.isLoopback() || !IsPrivateOrSharedAddress(plainLocal))
        return DataConnectionKind::Active;
    if (plainPeer.isLoopback() || IsPrivateOrSharedAddress(plainPeer))
        return DataConnectionKind::Active;
    return DataConnectionKind::Passive;
}

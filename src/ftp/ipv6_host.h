#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// A control connection goes over IPv4 unless the host is written as an IPv6 address or has no IPv4
// address: these tell those hosts apart.

// The host is written as an IPv6 address ("::1", "[fe80::1]"), IPv4-mapped forms included.
bool IsIPv6AddressText(const QString& host);

// The host without the square brackets around an IPv6 address ("[::1]" gives "::1"), trimmed.
QString WithoutBrackets(const QString& host);

// The addresses a name resolved to hold IPv6 ones and no IPv4 one.
bool AddressesAreIPv6Only(const QList<QHostAddress>& addresses);

// Looks the name up (waiting at most timeoutMs; 0 or less: no deadline) and says whether it resolves
// to IPv6 addresses only. False when the lookup fails or runs out of time.
bool ResolvesToIPv6Only(const QString& host, int timeoutMs);

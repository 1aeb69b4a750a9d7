#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// Active-mode data connections announce an IPv4 address with PORT, so the control connection must be
// IPv4 too. These say when a host cannot be reached that way.

// The host is written as an IPv6 address ("::1", "[fe80::1]"), IPv4-mapped forms included.
bool IsIPv6AddressText(const QString& host);

// The addresses a name resolved to hold IPv6 ones and no IPv4 one.
bool AddressesAreIPv6Only(const QList<QHostAddress>& addresses);

// Looks the name up (waiting at most timeoutMs; 0 or less: no deadline) and says whether it resolves
// to IPv6 addresses only. False when the lookup fails or runs out of time.
bool ResolvesToIPv6Only(const QString& host, int timeoutMs);

// What the error window says about such a host.
QString IPv6OnlyHostMessage(const QString& host);

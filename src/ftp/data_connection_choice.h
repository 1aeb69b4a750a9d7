#pragma once

#include <QHostAddress>

// Which kind of data connection Auto starts a session with, from the control connection's two ends.
enum class DataConnectionKind
{
    Active, // the server connects to us (PORT, EPRT)
    Passive, // we connect to the server (EPSV, PASV)
};

// Active where the server can most likely reach us: a loopback connection, a public local address, or
// both ends in private or shared networks (taken as the same network: a server on a private address is
// usually on our side of any translation). Passive where the local address is private or shared (RFC
// 1918, RFC 6598, IPv4 and IPv6 link-local, IPv6 unique local) and the server's is public: a gateway
// in between would then have to let the server's connection in. IPv4-mapped IPv6 addresses count as
// their IPv4 form; a missing address counts as public.
DataConnectionKind ChooseDataConnection(const QHostAddress& local, const QHostAddress& peer);

// The address is in one of the private or shared ranges above.
bool IsPrivateOrSharedAddress(const QHostAddress& address);

#pragma once

#include <QHostAddress>
#include <QString>
#include <QtGlobal>

// The host-port argument of PORT: the four bytes of an IPv4 address, then the port's high and low
// byte, in decimal, joined by commas ("127,0,0,1,4,6" for port 1030). Empty when the address is not
// an IPv4 address (an IPv4-mapped IPv6 address counts as its IPv4 form).
QString PortArgumentFor(const QHostAddress& address, quint16 port);

// The argument of EPRT for an IPv6 address: "|2|address|port|", the address in its usual text form
// without a scope (the server names no interface of ours). Empty when the address is not IPv6 or is an
// IPv4-mapped one (PORT announces those).
QString ExtendedPortArgumentFor(const QHostAddress& address, quint16 port);

#pragma once

#include <QHostAddress>
#include <QString>

// Dotted IPv4 text for an IPv4 address, also one written as IPv4 mapped into IPv6; IPv6 text otherwise,
// empty for a null address.
QString DottedAddress(const QHostAddress& address);

#pragma once

#include <QHostAddress>
#include <QString>
#include <QtGlobal>
#include <optional>

// Readers of the two passive-mode replies, given the reply's text (what follows the code and its
// blank). Both are strict about the numbers and loose about the words around them: servers word the
// reply as they like, but a number out of range or a field too many means the reply cannot be trusted.

// "Entering Extended Passive Mode (|||port|)": the port between the third delimiter and the fourth. The
// delimiter is any printable character other than a digit, the same one all four times; the fields
// before the port must be empty. No value without parentheses, for a port of 0 or above 65535, or when
// anything but the port sits between the delimiters.
std::optional<quint16> ExtendedPassivePort(const QString& text);

struct PassiveAddress
{
    QHostAddress address;
    quint16 port = 0;
};

// "Entering Passive Mode (h1,h2,h3,h4,p1,p2)": an IPv4 address and the port p1 * 256 + p2. Some servers
// leave out the parentheses, so without them the first run of six comma-separated numbers is taken.
// No value when a number is above 255 or longer than three digits, when there are fewer or more than
// six, or when the port is 0.
std::optional<PassiveAddress> PassiveAddressOf(const QString& text);

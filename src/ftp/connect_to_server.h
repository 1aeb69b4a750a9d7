#pragma once

#include <QString>

// Opens the control connection on Socket1 to host and the port that the main window's `port` box
// holds, and accepts it only when the server greets with 220. Shows the status window first.
//
// The time-out is the "Connect Timeout" setting (seconds; see ConnectTimeoutSeconds): it bounds the
// connect and stays on Socket1 for every later wait of the session (replies, commands); 0 means none.
// Socket1's `Timer` is started at one tick a second for the countdown; the session run stops it after
// the login.
//
// False, without a message, when host is empty (nothing else is done), when the connect fails or times
// out, when the greeting is not 220, or when reading it fails; Socket1 is then disconnected. A name is
// connected to over IPv4, and over IPv6 only when it resolves to IPv6 addresses alone; a host written
// as an IPv6 address ("::1", "[::1]") is connected to as it is. What the session learnt about data
// connections starts afresh.
bool ConnectToServer(const QString& host);

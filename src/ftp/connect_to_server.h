#pragma once

#include <QString>
#include <thread>

class FtpClient;

// Opens the client's control connection to host and the port of the session's config (the `port` box
// as it was when the session started), and accepts it only when the server greets with 220. Shows the status window
// first.
//
// The time-out is the config's "Connect Timeout" (seconds; see ConnectTimeoutSeconds): it bounds the
// connect and stays on the control connection for every later wait of the session (replies, commands);
// 0 means none. Its `Timer` is started at one tick a second for the countdown; the session run stops it after
// the login.
//
// False, without a message, when host is empty (nothing else is done), when the connect fails or times
// out, when the greeting is not 220, or when reading it fails; the control connection is then closed. A name is
// connected to over IPv4, and over IPv6 only when it resolves to IPv6 addresses alone; a host written
// as an IPv6 address ("::1", "[::1]") is connected to as it is. What the session learnt about data
// connections starts afresh.
bool ConnectToServer(FtpClient& client, const QString& host);

// Loads the TLS library that every control connection is made with, on a thread of its own, for as long
// as the object lives: a process's first connect would otherwise wait for it (several milliseconds, far
// more from a cold disk). Made while the upload confirmation is open, it loads as the user reads the box;
// its end waits for what is left, so nothing of it outlives the box. Once loaded in this process, nothing
// more is done.
class ConnectionSupportLoad
{
public:
    ConnectionSupportLoad();
    ~ConnectionSupportLoad();
    ConnectionSupportLoad(const ConnectionSupportLoad&) = delete;
    ConnectionSupportLoad& operator=(const ConnectionSupportLoad&) = delete;

private:
    std::thread loading;
};

#pragma once

// Results of Connect and Listen: 0 is success, every other value a failure.
enum SocketResult : int
{
    kSocketOk = 0,
    kSocketBadSettings = 1, // the settings cannot describe a TCP connection (port text, host, type)
    kSocketTimedOut = 2,
    kSocketCancelled = 3, // Cancel or the abort sequence ended the wait, or it was refused in a handler
    kSocketFailed = 4, // refused, unreachable, address in use, the connection closed
};

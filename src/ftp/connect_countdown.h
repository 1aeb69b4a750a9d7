#pragma once

#include <QString>

class FtpClient;

// The `Timer` event of the client's control connection: while a blocking operation on it waits (the
// connect, the greeting, the login replies), counts the record's ConnectSecondsLeft down by one and
// shows it in the `Status` label. Does nothing while the control connection is idle. The number is only
// shown, never tested: the wait ends by the connection's own time-out, so it may reach 0 and go below it.
void CountDownConnectTimeout(FtpClient& client);

// Stops the control connection's timer, and with it the countdown: at the login, and at every end of a
// session, so that an idle program is not woken once a second.
void StopConnectCountdown(FtpClient& client);

// "Connecting - Timeout in " followed by the seconds in decimal and " seconds".
QString ConnectCountdownText(int seconds);

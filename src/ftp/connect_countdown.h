#pragma once

#include <QString>

// The `Timer` event of Socket1: while a blocking operation on it waits (the connect, the greeting, the
// login replies), counts SessionState.ConnectSecondsLeft down by one and shows it in the `Status`
// label. Does nothing while Socket1 is idle. The number is only shown, never tested: the wait ends by
// Socket1's own time-out, so it may reach 0 and go below it.
void CountDownConnectTimeout();

// Stops Socket1's timer, and with it the countdown: at the login, and at every end of a session, so
// that an idle program is not woken once a second.
void StopConnectCountdown();

// "Connecting - Timeout in " followed by the seconds in decimal and " seconds".
QString ConnectCountdownText(int seconds);

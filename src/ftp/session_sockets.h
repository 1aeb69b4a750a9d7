#pragma once

// The session's whole-socket steps on Socket1 (control) and Socket2 (data): the drop loop sets both
// blocking at its entry steps, and every end of a session disconnects both, control first, and stops the
// connect countdown.
void SetSessionSocketsBlocking();
void DisconnectSessionSockets();

// The error window's shut-down: cancels what waits on each socket, then disconnects data and control.
//
// The window would first log off the server (QUIT) when both sockets are busy. Both are busy only while
// two waits run at once, one inside the other, and waits never nest (a QUIT sent from a handler inside
// a wait would itself be a second wait), so no log-off is ever due here: a teardown runs in the session's
// flow, where nothing waits, and an abort has closed both connections already.
void ShutDownSessionSockets();

#pragma once

// The session's whole-socket steps on Socket1 (control) and Socket2 (data): the drop loop sets both
// blocking at its entry steps, and a teardown disconnects both, control first.
void SetSessionSocketsBlocking();
void DisconnectSessionSockets();

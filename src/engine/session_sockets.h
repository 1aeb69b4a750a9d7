#pragma once

// The engine's few direct uses of Socket1 (control) and Socket2 (data): the drop loop sets both
// blocking at its entry steps, and a teardown disconnects both, control first.
void SetSessionSocketsBlocking();
void DisconnectSessionSockets();

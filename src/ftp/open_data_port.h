#pragma once

// Active mode's offer of a data connection: Socket2 listens on the control connection's local address,
// at a port the system picks, and "PORT " with that address and port is sent ("EPRT |2|address|port|"
// when the control connection is IPv6). Only the control connection's peer may connect (the peer check
// of Socket2). True when the server accepted PORT (or EPRT) with 200; otherwise Socket2 is closed again
// and false is returned, nothing being reported beyond the log.
bool OpenDataPort();

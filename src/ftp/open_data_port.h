#pragma once

class FtpClient;

// Active mode's offer of a data connection: the data connection listens on the control connection's local address,
// at a port the system picks, and "PORT " with that address and port is sent ("EPRT |2|address|port|"
// when the control connection is IPv6). Only the control connection's peer may connect (the peer check
// of the data connection). True when the server accepted PORT (or EPRT) with 200; otherwise the data
// connection is closed again and false is returned, nothing being reported beyond the log.
bool OpenDataPort(FtpClient& client);

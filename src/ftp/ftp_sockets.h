#pragma once

#include "ftp/socket_control.h"

// The FTP client's two sockets, made on first use (a QApplication must exist by then) and kept for the
// whole run. Socket2 accepts data connections only from the peer of Socket1's control connection.
SocketControl& Socket1(); // the control connection
SocketControl& Socket2(); // the data connection

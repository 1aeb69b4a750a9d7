#pragma once

#include <QString>

class FtpClient;

// Logs in on the open control connection: USER, then PASS when the server asks for it (331), and
// accepts only a final 230. Greeting lines still waiting are read first, and the rest of a multi-line
// welcome after it. The PASS line is never logged; the replies are.
//
// The profile's encryption is negotiated before USER (see NegotiateTls), and on an encrypted control
// connection the data connections are protected after the login (ProtectDataConnections); both may end
// the session through teardown.
//
// True when logged in; false when USER or PASS could not be sent. A 421 to USER or PASS ends the session
// through teardown with "The server refused the login and closed the connection:", CR LF, CR LF and the
// reply's text; any other final reply with "Invalid Username or Password!". A read that fails or times
// out raises SocketError to the caller.
bool LogIn(FtpClient& client, const QString& userName, const QString& password);

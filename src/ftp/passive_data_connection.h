#pragma once

#include <QHostAddress>
#include <QString>
#include <QtGlobal>

class FtpClient;

// Passive mode's offer of a data connection: EPSV (or PASV, when the server has refused EPSV in this
// session) asks the server for a port, and the data connection connects to it, within the connection time-out,
// before the transfer command is sent. The connection goes only to the control connection's peer:
// the address a PASV reply names is used only when it is that peer's; otherwise the peer's address
// with the reply's port, and a note in the log once per session. A reply naming another host is how a
// server behind address translation gives itself away, and how a hostile one would aim our data at a
// third party.
//
// True when the data connection is up. False when the server refused both commands or its replies could not
// be read as a port (the file is then skipped, nothing reported beyond the log), or when the control
// connection is closed. A connect that fails ends the session through teardown with
// PassiveConnectFailedMessage.
bool OpenPassiveDataConnection(FtpClient& client);

// The error window's text when the connect to the server's port fails.
QString PassiveConnectFailedMessage(const QHostAddress& address, quint16 port, const QString& reason);
// The log note for a PASV reply that named another address than the server's.
QString ForeignPassiveAddressNote(const QHostAddress& named, const QHostAddress& peer);

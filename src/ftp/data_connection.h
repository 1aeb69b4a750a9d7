#pragma once

#include <QString>
#include <QStringList>

// The data connection of one transfer, in two steps around the transfer command: first a connection is
// offered (before STOR), then, once the server has accepted the command, it is taken. Active mode is
// the one kind so far; another kind (passive) goes beside it here, and the upload stays as it is.

// Makes a data connection ready for the next transfer command. False when the server refused it; the
// file is then skipped.
bool OfferDataConnection();

// Takes the offered connection once the transfer command was accepted: true when Socket2 carries the
// data. Active mode waits for the server to connect, at most the connection time-out (Socket1's
// time-out; none when that is 0); Abort ends the wait at once. Socket2 keeps that time-out for the
// sends of the transfer, so each block has to leave within it. When the server does not connect, the
// session ends through teardown with DataConnectionNotOpenedMessage (or, when the server has closed
// the control connection meanwhile, "The server closed the connection."), and the refused connections
// are logged with their addresses. When the session's data connections are protected, the data
// connection is encrypted before it is handed over (StartDataEncryption).
bool TakeDataConnection();

// "The server did not open the data connection.", and, when other addresses tried to connect, a
// paragraph that names them.
QString DataConnectionNotOpenedMessage(const QStringList& refusedAddresses);

// The log entry for a data connection refused because it did not come from the server.
QString RefusedDataConnectionLogEntry(const QString& address);

#pragma once

#include "ftp/data_connection_choice.h"

#include <QString>
#include <QStringList>

class FtpClient;

// The data connection of one transfer, in two steps around the transfer command: first a connection is
// offered (before STOR), then, once the server has accepted the command, it is taken. In active mode
// the server connects to us between the two; in passive mode we connect during the offer, and the take
// only checks the connection.

// The kind the profile asks for: Active and Passive as set; Auto by the control connection's addresses
// (see ChooseDataConnection), or passive once an active attempt has failed in this session.
DataConnectionKind SessionDataConnectionKind(FtpClient& client);

// The profile's data connection setting is Auto: a failed active attempt may be retried in passive mode.
bool DataConnectionFallsBack(const FtpClient& client);

// Auto gives up on active mode for the rest of the session, with a note in the log.
void FallBackToPassive(FtpClient& client);

// Makes a data connection of that kind (the session's kind when none is given) ready for the next
// transfer command. False when the server refused it; the file is then skipped. A passive connect that
// fails ends the session through teardown.
bool OfferDataConnection(FtpClient& client, DataConnectionKind kind);
bool OfferDataConnection(FtpClient& client);

// What TakeDataConnection does when no data connection came.
enum class MissingDataConnection
{
    EndSession, // teardown, as described below
    Report, // only close the data connection and return false: the caller tries another way
};

// Takes the offered connection once the transfer command was accepted: true when the data connection
// carries the data. Active mode waits for the server to connect, at most the connection time-out (the
// control connection's time-out; none when that is 0); Abort ends the wait at once; passive mode only
// checks that the connection made by the offer is still there (teardown when it is not). It keeps that time-out
// for the sends of the transfer: the system must take some of the data within it each time it has
// none of its room left. When the server does not connect, the
// session ends through teardown with DataConnectionNotOpenedMessage (or, when the server has closed
// the control connection meanwhile, "The server closed the connection."), and the refused connections
// are logged with their addresses. With MissingDataConnection::Report the session goes on instead,
// unless the control connection has closed. When the session's data connections are protected, the
// data connection is encrypted before it is handed over (StartDataEncryption).
bool TakeDataConnection(FtpClient& client, MissingDataConnection missing = MissingDataConnection::EndSession);

// The log note of the fall-back to passive mode.
QString PassiveFallBackNote();

// "The server did not open the data connection.", and, when other addresses tried to connect, a
// paragraph that names them.
QString DataConnectionNotOpenedMessage(const QStringList& refusedAddresses);

// The log entry for a data connection refused because it did not come from the server.
QString RefusedDataConnectionLogEntry(const QString& address);

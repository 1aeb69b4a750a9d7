#pragma once

#include "engine/upload_list.h"
#include "session/session_config.h"

#include <QString>

class FtpClient;
class Session;
class UploadTarget;

// How many connections the session sends its files over: the profile's Simultaneous transfers, and never
// more than the upload list has files. One is the session as it has always run.
int ConnectionsFor(const SessionConfig& config, const UploadList& uploadList);

// Before the first connection connects: the session's connections share its group from now on, the
// first's log lines carry "[1] ", and the first teardown on any of them is the one that ends the session.
void PrepareSeveralConnections(Session& session, int connections);

// The config another connection to the same server logs in with, from the config a logged-in client
// used: nothing left to ask. Encrypted with the certificate the client accepted (by the authorities or
// by the user), or unencrypted when the client is.
SessionConfig SettledConnectionConfig(const SessionConfig& first, const FtpClient& firstClient);

// Mirrors the upload list over several connections at once, once the first has logged in and prepared
// the session. The further connections start 100 ms apart from the first's start, each with its own
// login (further_connection.h). The first makes every remote folder in listing order, as a session over
// one connection does; then the files go in listing order from one queue, taken by the first and by the
// further connections. Returns once
// every connection has sent its last file and the further ones have logged off; the first logs off as
// ever. When any of them ended the session (its teardown, an abort), every other is stopped too, and
// SessionUnwind is thrown once all have ended.
// The first connection speaks through target (the session's, or one over it).
void SendOverSeveralConnections(Session& session, UploadTarget& target, const UploadList& uploadList,
                                const QString& base);

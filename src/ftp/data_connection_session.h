#pragma once

#include "ftp/data_connection_choice.h"

#include <QString>

// What a session has learnt about its data connections, kept from one file to the next and cleared
// when a new control connection is made.
struct DataConnectionSessionRecord
{
    // Auto gave up on active mode for this session: an active attempt failed.
    bool passiveFromNowOn = false;
    // The server did not give a usable answer to EPSV: PASV is asked at once from then on.
    bool extendedPassiveRefused = false;
    // The note about a PASV reply that named another address than the server's is in the log.
    bool foreignPassiveAddressNoted = false;
    // The kind the last offer made, which the take after the transfer command checks.
    DataConnectionKind offered = DataConnectionKind::Active;
    // The TYPE command the server last accepted on this control connection ("TYPE I"); empty before any
    // and after a refusal, when the server's type is not known.
    QString acceptedType;
    // TYPE goes out only when a file needs another type than the accepted one: set for the connections of
    // a session that sends over several once they are logged in. A session over one connection sends
    // TYPE before every file.
    bool typeOnlyOnChange = false;
};

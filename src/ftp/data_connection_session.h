#pragma once

#include "ftp/data_connection_choice.h"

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
};

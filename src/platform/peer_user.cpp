/*
 * Asks the kernel through SO_PEERCRED for the other end's user; a failed call or a result of
 * another size gives nothing.
 */
#include "platform/peer_user.h"

#include <sys/socket.h>

std::optional<uid_t> PeerUserId(qintptr descriptor)
{
    if (descriptor < 0)
        return std::nullopt;
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

#pragma once

#include <QtGlobal>
#include <optional>
#include <sys/types.h>

// The user id of the process at the other end of a connected local (AF_UNIX) socket, as the kernel
// recorded it when that process connected; nothing when the descriptor does not tell.
std::optional<uid_t> PeerUserId(qintptr descriptor);

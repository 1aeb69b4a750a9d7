#include "engine/reconnectable_connection.h"

#include "ftp/connection_lost.h"

std::optional<ConnectionLoss> ReconnectableConnection::LossOf(const SocketError& error) const
{
    if (const auto* lost = dynamic_cast<const ConnectionLostError*>(&error))
        return ConnectionLoss{lost->Reason(), error.Message()};
    return ConnectionLoss{error.Message(), error.Message()};
}

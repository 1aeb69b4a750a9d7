#include "engine/session.h"

Session::Session() = default;

void Session::TakeConfig(const SessionConfig& taken)
{
    config = taken;
}

void Session::AbortConnections()
{
    client.AbortConnections();
}

void Session::ShutDownConnections()
{
    client.ShutDownConnections();
}

void Session::CloseConnections()
{
    client.CloseConnections();
}

const QString& Session::LogText() const
{
    return record.SessionLog;
}

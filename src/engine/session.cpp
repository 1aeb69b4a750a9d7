#include "engine/session.h"

Session::Session(SessionEvents& events, SessionRequests& requests, SessionStartWindows& start)
    : start(start)
    , client(record, config, events, requests, cancel)
{
}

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

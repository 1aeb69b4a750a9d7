#pragma once

#include <QtGlobal>

class SocketControl;

// Stands in for the system's sendfile on one data connection while it lives: every call is counted, and
// either passed on to the system (Kind::PassOn) or refused as a file system without it refuses
// (Kind::Refuse: EINVAL). One at a time; it starts its counts at nothing and puts the system's call back
// when it goes.
class FileSendProbe
{
public:
    enum class Kind
    {
        PassOn,
        Refuse,
    };

    FileSendProbe(SocketControl& data, Kind kind);
    ~FileSendProbe();
    FileSendProbe(const FileSendProbe&) = delete;
    FileSendProbe& operator=(const FileSendProbe&) = delete;

    int Calls() const;
    int Refusals() const;
    qint64 BytesSent() const;

private:
    SocketControl& data;
};

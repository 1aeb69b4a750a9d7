#pragma once

#include "ftp/socket_control.h"

// A file on its way over the data connection. Only Finish, once the file's last byte has gone, ends the
// stream cleanly; leaving the scope any other way (a failed send or read, a teardown, an abort, the
// program's exit: every throw) abandons the connection with a reset, so that the server takes the file
// as cut off and keeps no "complete" copy.
class DataTransfer
{
public:
    explicit DataTransfer(SocketControl& data)
        : data(data)
    {
    }
    ~DataTransfer()
    {
        if (!ended)
            data.Abandon();
    }
    DataTransfer(const DataTransfer&) = delete;
    DataTransfer& operator=(const DataTransfer&) = delete;

    void Finish()
    {
        ended = true;
        data.Finish();
    }
    void Abandon()
    {
        ended = true;
        data.Abandon();
    }

private:
    SocketControl& data;
    bool ended = false;
};

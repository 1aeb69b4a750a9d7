#include "file_send_probe.h"

#include "ftp/socket_control.h"

#include <atomic>
#include <cerrno>

namespace {
std::atomic<int> calls{0};
std::atomic<int> refusals{0};
std::atomic<qint64> bytesSent{0};

ssize_t PassOn(int socket, int file, off_t* offset, size_t count)
{
    ++calls;
    const ssize_t sent = StreamConnection::SystemFileSend(socket, file, offset, count);
    if (sent > 0)
        bytesSent += sent;
    return sent;
}

ssize_t Refuse(int /*socket*/, int /*file*/, off_t* /*offset*/, size_t /*count*/)
{
    ++calls;
    ++refusals;
    errno = EINVAL;
    return -1;
}
} // namespace

FileSendProbe::FileSendProbe(SocketControl& data, Kind kind)
    : data(data)
{
    calls = 0;
    refusals = 0;
    bytesSent = 0;
    data.SetFileSendCall(kind == Kind::PassOn ? &PassOn : &Refuse);
}

FileSendProbe::~FileSendProbe()
{
    data.SetFileSendCall(nullptr);
}

int FileSendProbe::Calls() const
{
    return calls;
}

int FileSendProbe::Refusals() const
{
    return refusals;
}

qint64 FileSendProbe::BytesSent() const
{
    return bytesSent;
}

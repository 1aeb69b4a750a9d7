#include "support/raw_data_peer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

RawDataPeer::RawDataPeer(quint16 port)
{
    descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

RawDataPeer::~RawDataPeer()
{
    if (reader.joinable())
        reader.join();
    if (descriptor >= 0)
        ::close(descriptor);
}

void RawDataPeer::StartReading(int pauseMs)
{
    reader = std::thread([this, pauseMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        std::vector<char> buffer(64 * 1024);
        ssize_t count = 0;
        while ((count = ::read(descriptor, buffer.data(), buffer.size())) > 0)
            received.append(buffer.data(), count);
        end = count == 0 ? StreamEnd::Closed : StreamEnd::Reset;
    });
}

RawDataPeer::StreamEnd RawDataPeer::ReadToEnd(int timeoutMs)
{
    end = ReadUntilEnd(timeoutMs, &received);
    return end;
}

const char* StreamEndName(RawDataPeer::StreamEnd end)
{
    switch (end) {
    case RawDataPeer::StreamEnd::StillOpen:
        return "still open";
    case RawDataPeer::StreamEnd::Closed:
        return "closed (FIN)";
    case RawDataPeer::StreamEnd::Reset:
        return "reset (RST)";
    }
    return "?";
}

QByteArray RawDataPeer::Join()
{
    if (reader.joinable())
        reader.join();
    return received;
}

bool RawDataPeer::DrainUntilClosed(int timeoutMs)
{
    return ReadUntilEnd(timeoutMs, nullptr) != StreamEnd::StillOpen;
}

RawDataPeer::StreamEnd RawDataPeer::ReadUntilEnd(int timeoutMs, QByteArray* kept)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<char> buffer(64 * 1024);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count > 0) {
            if (kept)
                kept->append(buffer.data(), count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count == 0 ? StreamEnd::Closed : StreamEnd::Reset;
    }
    return StreamEnd::StillOpen;
}

void RawDataPeer::Reset()
{
    const linger abortive{1, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(descriptor);
    descriptor = -1;
}

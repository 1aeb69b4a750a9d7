#include "support/raw_data_peer.h"

#include <arpa/inet.h>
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
    });
}

QByteArray RawDataPeer::Join()
{
    if (reader.joinable())
        reader.join();
    return received;
}

bool RawDataPeer::DrainUntilClosed(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<char> buffer(64 * 1024);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count <= 0)
            return true;
    }
    return false;
}

void RawDataPeer::Reset()
{
    const linger abortive{1, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(descriptor);
    descriptor = -1;
}

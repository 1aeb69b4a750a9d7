#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in Loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A backlog of 0 holds one connection not yet accepted: one more fills it.
constexpr int kBacklog = 0;
} // namespace

LoopbackListener::LoopbackListener()
{
    descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(descriptor, kBacklog) != 0
        || ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
        return;
    }
    port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    for (const int client : queued)
        ::close(client);
    if (descriptor >= 0)
        ::close(descriptor);
}

int LoopbackListener::Accept(int timeoutMs)
{
    pollfd watched{descriptor, POLLIN, 0};
    if (::poll(&watched, 1, timeoutMs) <= 0)
        return -1;
    return ::accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC);
}

bool LoopbackListener::FillQueue()
{
    // The system completes the handshake of a connection it queues, so the connect returns; with the
    // queue full it drops the requests that follow without an answer.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    if (client < 0)
        return false;
    queued.push_back(client);
    return ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

HeardEnd ReadUntilTheEnd(int descriptor, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char bytes[64 * 1024];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched{descriptor, POLLIN, 0};
        if (::poll(&watched, 1, 50) <= 0)
            continue;
        const ssize_t count = ::recv(descriptor, bytes, sizeof bytes, 0);
        if (count > 0 || (count < 0 && errno == EINTR))
            continue;
        if (count == 0)
            return HeardEnd::Closed;
        return errno == ECONNRESET ? HeardEnd::Reset : HeardEnd::Nothing;
    }
    return HeardEnd::Nothing;
}

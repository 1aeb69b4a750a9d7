#include "common/sendfile_reference.h"

#include <QStringList>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kFlag = "--sendfile-reference";

struct Failure
{
    std::string why;
};

int Fail(const std::string& why)
{
    std::printf("reference: ok=0 why=%s\n", why.c_str());
    return 1;
}

sockaddr_in Loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int ConnectTo(unsigned short port)
{
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    if (descriptor < 0 || ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw Failure{std::string("connect: ") + std::strerror(errno)};
    return descriptor;
}

// The control connection: one command, one reply (multi-line replies read to their last line).
class Control
{
public:
    explicit Control(int descriptor)
        : descriptor(descriptor)
    {
    }
    ~Control() { ::close(descriptor); }

    int Reply()
    {
        std::string first = Line();
        if (first.size() < 4)
            throw Failure{"short reply: " + first};
        if (first[3] == '-') {
            const std::string end = first.substr(0, 3) + ' ';
            std::string line;
            do
                line = Line();
            while (line.compare(0, 4, end) != 0);
        }
        last = first;
        return std::atoi(first.c_str());
    }
    int Command(const std::string& command)
    {
        const std::string line = command + "\r\n";
        if (::send(descriptor, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            throw Failure{"send: " + command};
        return Reply();
    }
    void Expect(const std::string& command, int low, int high)
    {
        const int code = Command(command);
        if (code < low || code > high)
            throw Failure{command.substr(0, 4) + " answered " + last};
    }
    const std::string& Last() const { return last; }
    int Descriptor() const { return descriptor; }

private:
    std::string Line()
    {
        while (true) {
            const std::size_t end = pending.find("\r\n");
            if (end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                return line;
            }
            char bytes[4096];
            const ssize_t count = ::recv(descriptor, bytes, sizeof bytes, 0);
            if (count <= 0)
                throw Failure{"the server closed the control connection"};
            pending.append(bytes, static_cast<std::size_t>(count));
        }
    }

    int descriptor;
    std::string pending;
    std::string last;
};

// "227 Entering Passive Mode (127,0,0,1,p1,p2)": the port.
unsigned short PassivePort(const std::string& reply)
{
    const std::size_t open = reply.find('(');
    unsigned h1, h2, h3, h4, p1, p2;
    if (open == std::string::npos
        || std::sscanf(reply.c_str() + open, "(%u,%u,%u,%u,%u,%u)", &h1, &h2, &h3, &h4, &p1, &p2) != 6)
        throw Failure{"PASV answered " + reply};
    return static_cast<unsigned short>(p1 * 256 + p2);
}

void SendWhole(int data, int file, off_t size)
{
    off_t offset = 0;
    while (offset < size) {
        const ssize_t count = ::sendfile(data, file, &offset, static_cast<std::size_t>(size - offset));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw Failure{std::string("sendfile: ") + (count < 0 ? std::strerror(errno) : "the file ended")};
    }
}

long long Store(unsigned short port, const char* user, const char* password, bool passive, const char* path,
                const char* remote)
{
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (file < 0 || ::fstat(file, &status) != 0)
        throw Failure{std::string("open: ") + std::strerror(errno)};
    Control control(ConnectTo(port));
    if (control.Reply() != 220)
        throw Failure{"greeting: " + control.Last()};
    const int userCode = control.Command(std::string("USER ") + user);
    if (userCode == 331)
        control.Expect(std::string("PASS ") + password, 230, 230);
    else if (userCode != 230)
        throw Failure{"USER answered " + control.Last()};
    control.Expect("TYPE I", 200, 200);

    int data = -1;
    int listener = -1;
    if (passive) {
        control.Expect("PASV", 227, 227);
        data = ConnectTo(PassivePort(control.Last()));
    } else {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 1) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw Failure{std::string("listen: ") + std::strerror(errno)};
        const unsigned listening = ntohs(address.sin_port);
        control.Expect("PORT 127,0,0,1," + std::to_string(listening / 256) + ',' + std::to_string(listening % 256), 200,
                       200);
    }
    control.Expect(std::string("STOR ") + remote, 125, 150);
    if (!passive) {
        data = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
        if (data < 0)
            throw Failure{std::string("accept: ") + std::strerror(errno)};
    }
    SendWhole(data, file, status.st_size);
    ::close(data);
    ::close(file);
    if (control.Reply() != 226)
        throw Failure{"the end of the transfer: " + control.Last()};
    control.Command("QUIT");
    return static_cast<long long>(status.st_size);
}
} // namespace

int RunSendfileReferenceIfAsked(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], kFlag) != 0)
        return -1;
    if (argc != 8)
        return Fail("usage: --sendfile-reference <port> <user> <password> <active|passive> <file> <remote>");
    try {
        const long long bytes = Store(static_cast<unsigned short>(std::atoi(argv[2])), argv[3], argv[4],
                                      std::strcmp(argv[5], "passive") == 0, argv[6], argv[7]);
        std::printf("reference: ok=1 bytes=%lld\n", bytes);
        return 0;
    } catch (const Failure& failure) {
        return Fail(failure.why);
    }
}

QStringList SendfileReferenceArguments(const QString& port, const QString& user, const QString& password, bool passive,
                                       const QString& file, const QString& remotePath)
{
    return {QString::fromLatin1(kFlag),
            port,
            user,
            password,
            passive ? QStringLiteral("passive") : QStringLiteral("active"),
            file,
            remotePath};
}

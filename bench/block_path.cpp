// What one 4096-byte block of an upload costs beyond its read and its send. The program's side runs the
// real pieces of the transfer path, block by block: a data connection made the way the upload makes it
// (a listener that accepts the server's connection), the status window shown offscreen with its bar,
// byte count and caption set after every block (their texts built by text/progress_text.h), and the
// event processing between blocks. The reference is a plain read/write loop of 4096-byte blocks onto a
// loopback socket, run in the same process against the same kind of reader. Both read the same file
// with read(2), so the difference is what the pieces add. Each loop runs several times, interleaved,
// and the fastest run of each counts: on a shared machine the others measure the neighbours. The
// pieces are also timed alone, without any input or output, where the figures hardly move.
// Target: under 1 µs a block more than the plain loop.

#include "ftp/socket_control.h"
#include "platform/event_processing.h"
#include "text/progress_text.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr qint64 kBlock = 4096;
constexpr qint64 kFileBytes = 128LL * 1024 * 1024;
constexpr int kRounds = 5;
constexpr qint64 kAloneBlocks = 1'000'000;
constexpr double kTargetExtraNs = 1000;

// Stands in for the server: takes one connection on the loopback and reads it to its end.
class LoopbackReader
{
public:
    // Listens on a port of its own (the reference loop connects to it).
    LoopbackReader()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { Read(::accept(listener, nullptr, nullptr)); });
    }

    // Connects to a listener of the program's instead, as an FTP server opens the data connection.
    explicit LoopbackReader(quint16 programPort)
    {
        thread = std::thread([programPort] {
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(programPort);
            if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(socket);
                return;
            }
            Read(socket);
        });
    }

    ~LoopbackReader()
    {
        if (thread.joinable())
            thread.join();
        if (listener >= 0)
            ::close(listener);
    }

    quint16 Port() const { return port; }

private:
    static void Read(int socket)
    {
        std::vector<char> buffer(256 * 1024);
        while (::read(socket, buffer.data(), buffer.size()) > 0) { }
        ::close(socket);
    }

    int listener = -1;
    quint16 port = 0;
    std::thread thread;
};

bool WriteTestFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    std::vector<char> chunk(1024 * 1024);
    for (size_t k = 0; k < chunk.size(); ++k)
        chunk[k] = static_cast<char>(k * 131 + 7);
    bool ok = true;
    for (qint64 written = 0; ok && written < kFileBytes; written += qint64(chunk.size()))
        ok = ::write(fd, chunk.data(), chunk.size()) == qint64(chunk.size());
    ::close(fd);
    return ok;
}

// ns per block of the plain loop.
double PlainLoop(const QString& path)
{
    LoopbackReader reader;
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(reader.Port());
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    char block[kBlock];
    QElapsedTimer clock;
    clock.start();
    qint64 blocks = 0;
    ssize_t got = 0;
    while ((got = ::read(file, block, sizeof block)) > 0) {
        if (::write(socket, block, size_t(got)) != got)
            return -1;
        ++blocks;
    }
    const double ns = double(clock.nsecsElapsed());
    ::close(file);
    ::close(socket);
    return ns / double(blocks);
}

// Which of the per-block pieces a run of the program's loop does besides the send.
struct Pieces
{
    bool status = true;
    bool events = true;
};

// The per-block steps of a file upload, on the real data connection, status window and event processing.
double ProgramLoop(const QString& path, FTPStatus& status, Pieces pieces = {})
{
    SocketControl data;
    data.SetReportedAddress(QStringLiteral("127.0.0.1"));
    data.SetAddressFamily(2);
    data.SetOptionA(true);
    data.SetBlocking(true);
    data.SetBufferSize(4096);
    data.SetBindAddress(QStringLiteral("127.0.0.1"));
    data.SetLocalPort(0);
    data.SetProtocol(6);
    data.SetTimeout(0);
    data.SetSocketType(1);
    data.SetExpectedPeer(QHostAddress::LocalHost);
    if (data.Listen() != kSocketOk)
        return -1;
    LoopbackReader reader(data.ListeningPort());
    data.SetAction(SocketAction::AcceptDataConnection);
    if (!data.Active())
        return -1;

    const qint64 size = kFileBytes;
    status.SetAbortEnabled(true);
    status.SetCloseEnabled(false);
    status.SetViewLogEnabled(false);
    status.SetBarMin(0);
    status.SetBarMax(size + 1);
    status.SetBarValue(1);
    status.SetCurrentFile(QStringLiteral("bench.bin"));
    status.SetStatus(QStringLiteral("Uploading File"));
    status.Repaint();

    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QByteArray block(kBlock, Qt::Uninitialized);
    qint64 left = size;
    qint64 sent = 0;
    qint64 blocks = 0;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (::read(file, block.data(), kBlock) < 0)
            return -1;
        qint64 length = std::min(left, kBlock);
        left -= length;
        if (data.Send(block, length) == -1)
            return -1;
        sent += length;
        ++blocks;
        if (pieces.status) {
            status.SetOverallProgress({1, 1, sent, size});
            status.SetBarValue(sent);
            status.RefreshBar();
            const qint64 percent = PercentOf(sent, size);
            status.SetBytesNow(BytesNowText(sent, size, percent));
            if (status.IsMinimized())
                status.SetCaption(FileCaptionText(1, 1, percent));
            else
                status.SetCaption(QStringLiteral("Dropvane! - FTP Status"));
        }
        if (left == 0)
            break;
        if (pieces.events)
            ProcessEventsBetweenBlocks();
    }
    const double ns = double(clock.nsecsElapsed());
    ::close(file);
    data.Disconnect();
    status.SetBarValue(size + 1);
    status.RefreshBar();
    return ns / double(blocks);
}

double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// ns per block of the status window's per-block steps alone, and of the event processing alone.
struct PiecesAlone
{
    double joinedText = 0; // the byte count's text joined from QStrings
    double text = 0; // the same text from BytesNowText
    double status = 0; // overall numbers, bar, byte count and caption, the texts included
    double events = 0;
};

QString JoinedBytesNowText(qint64 sent, qint64 size)
{
    return QString::number(sent) + QStringLiteral(" of ") + QString::number(size) + QStringLiteral(" Bytes (")
        + QString::number(sent * 100 / size) + QStringLiteral("%)");
}

template <typename Body> double NsPerBlock(Body body)
{
    QElapsedTimer clock;
    clock.start();
    for (qint64 block = 1; block <= kAloneBlocks; ++block)
        body(block * kBlock);
    return double(clock.nsecsElapsed()) / double(kAloneBlocks);
}

PiecesAlone TimePiecesAlone(FTPStatus& status)
{
    const qint64 size = kAloneBlocks * kBlock;
    status.SetBarMin(0);
    status.SetBarMax(size + 1);
    status.SetBarValue(1);
    status.Repaint();
    PiecesAlone alone;
    qint64 length = 0;
    alone.joinedText = NsPerBlock([&](qint64 sent) { length += JoinedBytesNowText(sent, size).size(); });
    alone.text = NsPerBlock([&](qint64 sent) { length += BytesNowText(sent, size, PercentOf(sent, size)).size(); });
    alone.status = NsPerBlock([&](qint64 sent) {
        status.SetOverallProgress({1, 1, sent, size});
        status.SetBarValue(sent);
        status.RefreshBar();
        const qint64 percent = PercentOf(sent, size);
        status.SetBytesNow(BytesNowText(sent, size, percent));
        if (status.IsMinimized())
            status.SetCaption(FileCaptionText(1, 1, percent));
        else
            status.SetCaption(QStringLiteral("Dropvane! - FTP Status"));
    });
    alone.events = NsPerBlock([](qint64) { ProcessEventsBetweenBlocks(); });
    return length > 0 ? alone : PiecesAlone{};
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("block_path.bin"));
    if (!WriteTestFile(path)) {
        std::fprintf(stderr, "block_path: cannot write %s\n", qPrintable(path));
        return 1;
    }
    FTPStatus& window = ShowStatusWindow(nullptr);

    std::vector<double> plain;
    std::vector<double> program;
    std::vector<double> sendOnly;
    std::vector<PiecesAlone> alone;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(PlainLoop(path));
        program.push_back(ProgramLoop(path, window));
        sendOnly.push_back(ProgramLoop(path, window, {false, false}));
        alone.push_back(TimePiecesAlone(window));
        ProcessPendingEvents();
    }
    if (*std::min_element(plain.begin(), plain.end()) < 0 || *std::min_element(program.begin(), program.end()) < 0) {
        std::fprintf(stderr, "block_path: a loop failed\n");
        return 1;
    }
    const double plainNs = Fastest(plain);
    const double programNs = Fastest(program);
    const double extra = programNs - plainNs;
    auto fastestPiece = [&](double PiecesAlone::*piece) {
        double best = alone[0].*piece;
        for (const PiecesAlone& run : alone)
            best = std::min(best, run.*piece);
        return best;
    };
    std::printf("block_path: plain read/write loop, 4096-byte blocks: %.0f ns a block (%.2f GB/s)\n", plainNs,
                double(kBlock) / plainNs);
    std::printf("block_path: program's transfer path, same blocks:    %.0f ns a block (%.2f GB/s)\n", programNs,
                double(kBlock) / programNs);
    std::printf("block_path: the data connection's send alone:        %.0f ns a block (%+.0f ns)\n", Fastest(sendOnly),
                Fastest(sendOnly) - plainNs);
    std::printf("block_path: timed alone, without input or output: status window %.0f ns a block (of which the "
                "byte count's text %.0f ns; joined from QStrings it takes %.0f ns), event processing between blocks "
                "%.0f ns\n",
                fastestPiece(&PiecesAlone::status), fastestPiece(&PiecesAlone::text),
                fastestPiece(&PiecesAlone::joinedText), fastestPiece(&PiecesAlone::events));
    std::printf("block_path: plain / program = %.3f; %.0f ns a block more; target under %.0f ns: %s\n",
                plainNs / programNs, extra, kTargetExtraNs, extra < kTargetExtraNs ? "met" : "NOT MET");
    return extra < kTargetExtraNs ? 0 : 1;
}

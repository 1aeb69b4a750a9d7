#include "engine/connection_group.h"

#include <algorithm>

namespace {
constexpr std::chrono::milliseconds kStartInterval{100};
constexpr int kServiceNotAvailable = 421;
constexpr int kNotLoggedIn = 530;

QString ConnectionsText(int count)
{
    return count == 1 ? QStringLiteral("1 connection") : QString::number(count) + QStringLiteral(" connections");
}
} // namespace

ConnectionGroup::ConnectionGroup(SessionRecord& record, SessionEvents& windows, CancelToken& cancel)
    : record(record)
    , windows(windows)
    , cancel(cancel)
{
}

void ConnectionGroup::Start(int count)
{
    const std::lock_guard lock(mutex);
    connections = count;
    limit = count;
    firstStart = std::chrono::steady_clock::now();
    ended = false;
    queued = false;
    limitTold = false;
    files.clear();
    next = 0;
    knownFolders.clear();
    sending.clear();
}

std::chrono::milliseconds ConnectionGroup::StartDelay(int number) const
{
    const auto since
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - firstStart);
    return std::max(kStartInterval * (number - 1) - since, std::chrono::milliseconds(0));
}

void ConnectionGroup::Add(const QueuedFile& file)
{
    const std::lock_guard lock(mutex);
    files.push_back(file);
}

std::optional<QueuedFile> ConnectionGroup::Take()
{
    const std::lock_guard lock(mutex);
    if (!queued || next == files.size())
        return std::nullopt;
    return files[next++];
}

bool ConnectionGroup::Empty() const
{
    const std::lock_guard lock(mutex);
    return queued && next == files.size();
}

bool ConnectionGroup::IsKnownFolder(const QString& remotePath) const
{
    const std::lock_guard lock(mutex);
    return knownFolders.contains(remotePath);
}

void ConnectionGroup::AddKnownFolder(const QString& remotePath)
{
    const std::lock_guard lock(mutex);
    knownFolders.insert(remotePath);
}

void ConnectionGroup::Sending(int connection, const QString& remotePath, qint64 bytes)
{
    const std::lock_guard lock(mutex);
    sending[connection] = FileOnTheWire{remotePath, bytes, 0};
}

void ConnectionGroup::Progressed(int connection, qint64 sentBytes)
{
    const std::lock_guard lock(mutex);
    const auto file = sending.find(connection);
    if (file != sending.end())
        file->second.sentBytes = sentBytes;
}

void ConnectionGroup::Sent(int connection)
{
    const std::lock_guard lock(mutex);
    sending.erase(connection);
}

std::vector<FileOnTheWire> ConnectionGroup::FilesBeingSent() const
{
    const std::lock_guard lock(mutex);
    std::vector<FileOnTheWire> files;
    for (const auto& [connection, file] : sending)
        files.push_back(file);
    return files;
}

bool ConnectionGroup::ClaimSessionEnd()
{
    return !ended.exchange(true);
}

void ConnectionGroup::EndAll()
{
    ended = true;
    cancel.Cancel();
}

void ConnectionGroup::GiveUpConnection(int number, int refusalCode)
{
    if (refusalCode == kServiceNotAvailable || refusalCode == kNotLoggedIn) {
        // The later connections meet the same limit: they are not started, and one line says it.
        if (limitTold.exchange(true))
            return;
        const int allowed = number - 1;
        limit = allowed;
        connections = allowed;
        Log(QStringLiteral("The server allows %1: going on with %2.")
                .arg(ConnectionsText(allowed), QString::number(allowed)));
        return;
    }
    const int left = --connections;
    Log(QStringLiteral("Connection %1 could not be set up: going on with %2.").arg(number).arg(left));
}

void ConnectionGroup::Log(const QString& line)
{
    record.AppendLogLine(line);
    windows.LogLine(line);
}

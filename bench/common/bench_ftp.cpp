#include "common/bench_ftp.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <vector>

bool BenchServer::FromEnvironment(const char* benchmark)
{
    host = qEnvironmentVariable("DROPVANE_BENCH_FTP_HOST", QStringLiteral("127.0.0.1"));
    port = qEnvironmentVariable("DROPVANE_BENCH_FTP_PORT");
    user = qEnvironmentVariable("DROPVANE_BENCH_FTP_USER");
    password = qEnvironmentVariable("DROPVANE_BENCH_FTP_PASSWORD");
    root = qEnvironmentVariable("DROPVANE_BENCH_FTP_ROOT");
    tlsCertificate = qEnvironmentVariable("DROPVANE_BENCH_FTP_TLS_CERT");
    if (port.isEmpty() || user.isEmpty() || root.isEmpty()) {
        std::fprintf(stderr, "%s: no local vsftpd; run it through bench/run, which starts one\n", benchmark);
        return false;
    }
    return true;
}

QString BenchServer::Url(const QString& remotePath) const
{
    return QStringLiteral("ftp://%1:%2%3").arg(host, port, remotePath);
}

ScratchFolder::ScratchFolder(qint64 bytesNeeded)
{
    const QString memory = QStringLiteral("/dev/shm");
    QString base = QDir::tempPath();
    const QStorageInfo storage(memory);
    if (storage.isValid() && storage.bytesAvailable() > bytesNeeded * 2)
        base = memory;
    QTemporaryDir folder(base + QStringLiteral("/dropvane-bench-XXXXXX"));
    if (!folder.isValid())
        return;
    folder.setAutoRemove(false);
    path = folder.path();
}

ScratchFolder::~ScratchFolder()
{
    if (!path.isEmpty())
        RemoveTree(path);
}

bool MakeFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<char> chunk(1024 * 1024);
    quint32 state = 0x9e3779b9u ^ quint32(size);
    for (char& byte : chunk) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    qint64 written = 0;
    while (written < size) {
        // Each mebibyte starts with its own number, so no two are alike.
        const qint64 number = written;
        std::memcpy(chunk.data(), &number, sizeof number);
        const qint64 count = std::min<qint64>(qint64(chunk.size()), size - written);
        if (file.write(chunk.data(), count) != count)
            return false;
        written += count;
    }
    return true;
}

int TimeWaitCount()
{
    FILE* ss = ::popen("ss -Htan state time-wait 2>/dev/null | wc -l", "r");
    if (!ss)
        return -1;
    int count = -1;
    if (std::fscanf(ss, "%d", &count) != 1)
        count = -1;
    ::pclose(ss);
    return count;
}

bool WaitForTimeWaitBelow(int limit, int maxSeconds)
{
    for (int second = 0; second <= maxSeconds; ++second) {
        const int count = TimeWaitCount();
        if (count < 0 || count < limit)
            return true;
        if (second == 0)
            std::fprintf(stderr, "waiting for the ports in TIME_WAIT (%d) to fall under %d\n", count, limit);
        QThread::sleep(1);
    }
    return false;
}

void RemoveTree(const QString& path)
{
    QDir(path).removeRecursively();
}

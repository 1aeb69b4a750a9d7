#pragma once

#include <QString>
#include <QtGlobal>

// The local vsftpd that bench/run started (bench/vsftpd.sh), read from the environment it exported.
struct BenchServer
{
    QString host; // 127.0.0.1 unless DROPVANE_BENCH_FTP_HOST names another address
    QString port;
    QString user;
    QString password;
    QString root; // the folder it serves as "/"
    // The server's certificate (PEM) when it requires explicit TLS; empty for a plain server.
    QString tlsCertificate;

    bool Tls() const { return !tlsCertificate.isEmpty(); }

    // False, with a line on standard error, when bench/run did not start one.
    bool FromEnvironment(const char* benchmark);
    QString Url(const QString& remotePath) const;
};

// A scratch folder for the benchmark's files: in memory (/dev/shm) when it has room for bytesNeeded,
// so the disk is not what is measured; else the system's temporary folder. Removed with the object.
class ScratchFolder
{
public:
    explicit ScratchFolder(qint64 bytesNeeded);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Valid() const { return !path.isEmpty(); }
    QString Path() const { return path; }
    QString FilePath(const QString& name) const { return path + QLatin1Char('/') + name; }

private:
    QString path;
};

// Writes a file of size bytes whose content changes along it.
bool MakeFile(const QString& path, qint64 size);

// Ports in TIME_WAIT on this machine, as `ss -Htan state time-wait | wc -l` counts them; -1 when ss
// cannot be run.
int TimeWaitCount();
// Waits until fewer than limit ports are in TIME_WAIT (each active-mode transfer leaves one behind for
// 60 s, and past about 12000 every new one costs more); false when that took longer than maxSeconds.
bool WaitForTimeWaitBelow(int limit, int maxSeconds);
// What the tree benchmarks wait for before each run.
constexpr int kTimeWaitLimit = 6000;
constexpr int kTimeWaitMaxSeconds = 120;

// Removes a folder with everything in it.
void RemoveTree(const QString& path);

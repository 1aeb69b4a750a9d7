// SFTP uploads by the program against OpenSSH's own client (`sftp -b`, put) to the same local sshd in
// the same run, both held to the cipher aes128-ctr and the MAC hmac-sha2-256 by the server's
// configuration: one 1 GiB file (target: at least 1.0 of sftp's throughput), then a tree of 2000 files
// of 1 KiB in 40 folders over one connection (target: at least 1.0 of sftp's files per second) and over
// 4 simultaneous transfers (target: 2.0). The program's side is the real program in a process of its
// own (common/program_side.h) with an SFTP profile that logs in with a key file and trusts the server's
// host key beforehand; verified uploads on, as a stored profile has them. Each side is measured
// DROPVANE_BENCH_ROUNDS times (3) and the medians compared. The sshd is the tests' fixture
// (tests/support/openssh_server_fixture.h): this benchmark needs the tests built.

#include "common/bench_ftp.h"
#include "common/bench_process.h"
#include "common/bench_rounds.h"
#include "common/program_side.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sched.h>
#include <vector>

#ifdef DROPVANE_BENCH_TEST_SUPPORT
#include "support/openssh_server_fixture.h"

namespace {
constexpr qint64 kBig = qint64(1) << 30;
constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
constexpr int kFiles = kFolders * kFilesPerFolder;
constexpr qint64 kFileBytes = 1024;
constexpr double kBigTarget = 1.0;
constexpr double kTreeTarget = 1.0;
constexpr int kSeveralConnections = 4;
constexpr double kSeveralTarget = 2.0;
const QString kCipher = QStringLiteral("aes128-ctr");
const QString kMac = QStringLiteral("hmac-sha2-256");

struct Run
{
    bool ok = false;
    QString why;
    double seconds = 0;
    double cpuSeconds = 0;
};

int CoresToRunOn()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : QThread::idealThreadCount();
}

Run WithSftp(const OpenSshServerFixture& server, const QString& batchFile)
{
    const ChildRun run = RunChild(
        QStringLiteral("sftp"),
        {QStringLiteral("-q"), QStringLiteral("-b"), batchFile, QStringLiteral("-i"), server.KeyFile(),
         QStringLiteral("-P"), server.PortText(), QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=no"),
         QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"), QStringLiteral("-o"),
         QStringLiteral("IdentitiesOnly=yes"), QStringLiteral("-o"), QStringLiteral("Ciphers=") + kCipher,
         QStringLiteral("-o"), QStringLiteral("MACs=") + kMac, server.User() + QStringLiteral("@") + server.Host()});
    Run result;
    result.ok = run.started && run.exitCode == 0;
    result.why = result.ok ? QString() : QStringLiteral("sftp exited with %1").arg(run.exitCode);
    result.seconds = run.wallSeconds;
    result.cpuSeconds = run.cpuSeconds;
    return result;
}

Run WithProgram(const QString& self, const QString& startDirectory, const QString& dropped)
{
    const ChildRun run = RunChild(self, ProgramSideArguments(startDirectory, {dropped}));
    Run result;
    result.ok
        = run.started && FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("ok")) == QLatin1String("1");
    result.why = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("why"));
    result.seconds = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("wall")).toDouble();
    result.cpuSeconds = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("cpu")).toDouble();
    return result;
}

// A folder the server's user may write in, whoever makes it.
void MakeOpenFolder(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

bool MakeTree(const QString& top, QStringList& folders, QStringList& files)
{
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString name = QStringLiteral("folder%1").arg(folder, 2, 10, QLatin1Char('0'));
        if (!QDir().mkpath(top + QLatin1Char('/') + name))
            return false;
        folders << name;
        for (int file = 0; file < kFilesPerFolder; ++file) {
            const QString relative = name + QStringLiteral("/file%1.bin").arg(file, 2, 10, QLatin1Char('0'));
            if (!MakeFile(top + QLatin1Char('/') + relative, kFileBytes))
                return false;
            files << relative;
        }
    }
    return true;
}

// Every round's target folders are new: nothing is overwritten, as nothing is for the program.
QString TreeBatch(const QString& local, const QString& remote, const QStringList& folders, const QStringList& files)
{
    QString batch = QStringLiteral("-mkdir ") + remote + QLatin1Char('\n');
    for (const QString& folder : folders)
        batch += QStringLiteral("-mkdir ") + remote + QLatin1Char('/') + folder + QLatin1Char('\n');
    for (const QString& file : files)
        batch += QStringLiteral("put ") + local + QLatin1Char('/') + file + QLatin1Char(' ') + remote + QLatin1Char('/')
            + file + QLatin1Char('\n');
    return batch;
}

struct Sides
{
    std::vector<double> programSeconds;
    std::vector<double> programCpu;
    std::vector<double> sftpSeconds;
    std::vector<double> sftpCpu;
};

bool Report(const char* what, const Sides& sides, double units, const char* unit, double target)
{
    const double program = units / Median(sides.programSeconds);
    const double sftp = units / Median(sides.sftpSeconds);
    const double ratio = program / sftp;
    std::printf("%s: program %.1f %s (processor %.2f s), sftp -b %.1f %s (processor %.2f s), program/sftp %.2f "
                "(target %.1f) %s\n",
                what, program, unit, Median(sides.programCpu), sftp, unit, Median(sides.sftpCpu), ratio, target,
                ratio >= target ? "met" : "MISSED");
    return ratio >= target;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int result = RunProgramSideIfAsked(argc, argv); result >= 0)
        return result;
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    OpenSshServerFixture server;
    server.extraConfiguration << QStringLiteral("Ciphers ") + kCipher << QStringLiteral("MACs ") + kMac;
    if (!server.Start()) {
        std::fprintf(stderr, "sftp_upload: no sshd: %s\n", qPrintable(server.ErrorText()));
        return 1;
    }
    // The program side reads the server from the environment, and its known hosts from a home of its own.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("SSH_AUTH_SOCK");
    qputenv("DROPVANE_BENCH_FTP_PORT", server.PortText().toUtf8());
    qputenv("DROPVANE_BENCH_FTP_USER", server.User().toUtf8());
    qputenv("DROPVANE_BENCH_FTP_PASSWORD", "");
    qputenv("DROPVANE_BENCH_FTP_ROOT", QFile::encodeName(server.Root()));
    qputenv("DROPVANE_BENCH_PROTOCOL", "sftp");
    qputenv("DROPVANE_BENCH_KEY_FILE", QFile::encodeName(server.KeyFile()));
    qputenv("DROPVANE_BENCH_TRUSTED_HOST_KEY", server.HostKeyFingerprint().toUtf8());
    std::printf("sshd and sftp held to %s with %s; %d cores to run on\n", qPrintable(kCipher), qPrintable(kMac),
                CoresToRunOn());

    ScratchFolder scratch(kBig + kFiles * 8192);
    const QString big = scratch.FilePath(QStringLiteral("big.bin"));
    const QString top = scratch.FilePath(QStringLiteral("tree"));
    QStringList folders;
    QStringList files;
    if (!scratch.Valid() || !MakeFile(big, kBig) || !MakeTree(top, folders, files)) {
        std::fprintf(stderr, "sftp_upload: cannot write the files to upload\n");
        return 1;
    }
    const QString root = server.Root();
    bool met = true;
    bool failed = false;
    const auto check = [&](const Run& run, const char* side) {
        if (!run.ok) {
            std::fprintf(stderr, "sftp_upload: %s failed: %s\n", side, qPrintable(run.why));
            failed = true;
        }
        return run.ok;
    };

    Sides bigSides;
    Sides treeSides;
    Sides severalSides;
    for (int round = 0; round < Rounds() && !failed; ++round) {
        const QString sftpFolder = root + QStringLiteral("/sftp%1").arg(round);
        const QString batch = scratch.FilePath(QStringLiteral("big.batch"));
        if (!WriteText(batch, QStringLiteral("-mkdir %1\nput %2 %1/big.bin\n").arg(sftpFolder, big)))
            return 1;
        const Run bySftp = WithSftp(server, batch);
        if (check(bySftp, "sftp (1 GiB)") && QFileInfo(sftpFolder + QStringLiteral("/big.bin")).size() == kBig) {
            bigSides.sftpSeconds.push_back(bySftp.seconds);
            bigSides.sftpCpu.push_back(bySftp.cpuSeconds);
        }
        QFile::remove(sftpFolder + QStringLiteral("/big.bin"));
        const QString programFolder = root + QStringLiteral("/program%1").arg(round);
        MakeOpenFolder(programFolder);
        const Run byProgram = WithProgram(self, programFolder, big);
        if (check(byProgram, "program (1 GiB)") && QFileInfo(programFolder + big).size() == kBig) {
            bigSides.programSeconds.push_back(byProgram.seconds);
            bigSides.programCpu.push_back(byProgram.cpuSeconds);
        }
        QDir(programFolder).removeRecursively();
        QDir(sftpFolder).removeRecursively();
    }
    if (!failed && !bigSides.programSeconds.empty() && !bigSides.sftpSeconds.empty())
        met = Report("1 GiB", bigSides, double(kBig) / 1e6, "MB/s", kBigTarget) && met;

    for (int round = 0; round < Rounds() && !failed; ++round) {
        const QString sftpFolder = root + QStringLiteral("/sftptree%1").arg(round);
        const QString batch = scratch.FilePath(QStringLiteral("tree.batch"));
        if (!WriteText(batch, TreeBatch(top, sftpFolder, folders, files)))
            return 1;
        const Run bySftp = WithSftp(server, batch);
        if (check(bySftp, "sftp (tree)")) {
            for (Sides* sides : {&treeSides, &severalSides}) {
                sides->sftpSeconds.push_back(bySftp.seconds);
                sides->sftpCpu.push_back(bySftp.cpuSeconds);
            }
        }
        for (const int connections : {1, kSeveralConnections}) {
            qputenv("DROPVANE_BENCH_CONNECTIONS", QByteArray::number(connections));
            const QString programFolder = root + QStringLiteral("/programtree%1-%2").arg(round).arg(connections);
            MakeOpenFolder(programFolder);
            const Run byProgram = WithProgram(self, programFolder, top);
            if (check(byProgram, connections == 1 ? "program (tree, 1 connection)" : "program (tree, 4 connections)")) {
                Sides& sides = connections == 1 ? treeSides : severalSides;
                sides.programSeconds.push_back(byProgram.seconds);
                sides.programCpu.push_back(byProgram.cpuSeconds);
            }
            QDir(programFolder).removeRecursively();
        }
        QDir(sftpFolder).removeRecursively();
    }
    if (!failed) {
        met = Report("2000 files of 1 KiB, 1 connection", treeSides, kFiles, "files/s", kTreeTarget) && met;
        met = Report("2000 files of 1 KiB, 4 connections", severalSides, kFiles, "files/s", kSeveralTarget) && met;
    }
    return failed || !met ? 1 : 0;
}

#else

int main()
{
    std::fprintf(stderr, "sftp_upload: needs the tests' sshd fixture: configure with DROPVANE_TESTS=ON\n");
    return 1;
}

#endif

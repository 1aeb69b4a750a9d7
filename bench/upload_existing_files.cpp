// The same tree of 2000 files of 1 KiB in 40 folders dropped twice onto the program, whose profile
// skips files that are the same, in active mode: the first session stores every file, the second must
// store none (no server file is written again) and take under a tenth of the first's time. Measured
// against the local vsftpd, which has no MLSD, so each folder's files are asked SIZE and MDTM in bursts
// of up to 32 files (SIZE for every file, then MDTM for those found, in one write each), and, when the
// tests' support is built, against their pyftpdlib, which lists each folder once with MLSD. Verified
// uploads are off for both drops, so the first is the plain upload. Started by bench/run, which starts
// vsftpd.

#include "common/bench_ftp.h"
#include "common/bench_process.h"
#include "common/program_side.h"

#ifdef DROPVANE_BENCH_TEST_SUPPORT
#include "support/ftp_server_fixture.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <cstdio>
#include <sys/stat.h>

namespace {
constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
constexpr int kFiles = kFolders * kFilesPerFolder;
constexpr qint64 kFileBytes = 1024;
constexpr double kTarget = 0.1;

bool MakeTree(const QString& top)
{
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString path = top + QStringLiteral("/folder%1").arg(folder, 2, 10, QLatin1Char('0'));
        if (!QDir().mkpath(path))
            return false;
        for (int file = 0; file < kFilesPerFolder; ++file) {
            if (!MakeFile(path + QStringLiteral("/file%1.bin").arg(file, 2, 10, QLatin1Char('0')), kFileBytes))
                return false;
        }
    }
    return true;
}

// Every file below the folder with its modification time in nanoseconds: a STOR writes the file again,
// so a time that stays the same says no STOR reached it.
QHash<QString, qint64> FileTimes(const QString& folder)
{
    QHash<QString, qint64> times;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        struct stat status
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &status) == 0)
            times.insert(path, qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec);
    }
    return times;
}

struct Session
{
    bool ok = false;
    QString why;
    double seconds = 0;
    qint64 stored = -1;
};

Session DropTree(const QString& top)
{
    Session session;
    if (!WaitForTimeWaitBelow(kTimeWaitLimit, kTimeWaitMaxSeconds)) {
        session.why = QStringLiteral("too many ports stay in TIME_WAIT");
        return session;
    }
    const ChildRun run
        = RunChild(QCoreApplication::applicationFilePath(), ProgramSideArguments(QStringLiteral("/"), {top}));
    session.ok = run.exitCode == 0 && FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("ok")) == "1";
    session.why = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("why"));
    if (!session.ok && session.why.isEmpty())
        session.why = QStringLiteral("exit code %1").arg(run.exitCode);
    session.seconds = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("wall")).toDouble();
    bool number = false;
    session.stored = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("files")).toLongLong(&number);
    if (!number)
        session.stored = -1;
    return session;
}

// Both drops against one server: false when a session could not be measured; met tells whether the
// target was.
bool MeasureOn(const char* serverName, const QString& root, const QString& top, bool& met)
{
    const QString served = root + top;
    const Session first = DropTree(top);
    const QHash<QString, qint64> stored = FileTimes(served);
    if (!first.ok || first.stored != kFiles || stored.size() != kFiles) {
        std::printf("upload_existing_files: %s, the first session could not be measured: %s (%lld stored, %lld on "
                    "the server)\n",
                    serverName, qPrintable(first.why), static_cast<long long>(first.stored),
                    static_cast<long long>(stored.size()));
        return false;
    }
    std::printf("upload_existing_files: %s, first drop, %d files of 1 KiB in %d folders stored: %.3f s = %.0f "
                "files/s\n",
                serverName, kFiles, kFolders, first.seconds, kFiles / first.seconds);

    const Session second = DropTree(top);
    const bool untouched = FileTimes(served) == stored;
    RemoveTree(root + QLatin1Char('/') + top.section(QLatin1Char('/'), 1, 1));
    if (!second.ok) {
        std::printf("upload_existing_files: %s, the second session could not be measured: %s\n", serverName,
                    qPrintable(second.why));
        return false;
    }
    std::printf("upload_existing_files: %s, second drop of the same tree, skip same: %.3f s, %lld files stored, "
                "server files %s\n",
                serverName, second.seconds, static_cast<long long>(second.stored),
                untouched ? "untouched (no STOR)" : "WRITTEN AGAIN");
    const double ratio = second.seconds / first.seconds;
    met = untouched && second.stored == 0 && ratio < kTarget;
    std::printf("upload_existing_files: %s, second / first session time = %.3f; target under %.1f: %s\n", serverName,
                ratio, kTarget, met ? "met" : "NOT MET");
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (const int result = RunProgramSideIfAsked(argc, argv); result >= 0)
        return result;
    QCoreApplication app(argc, argv);
    BenchServer server;
    if (!server.FromEnvironment("upload_existing_files"))
        return 1;
    ScratchFolder scratch(kFiles * 8192);
    const QString top = scratch.FilePath(QStringLiteral("tree"));
    if (!scratch.Valid() || !MakeTree(top)) {
        std::fprintf(stderr, "upload_existing_files: cannot write the tree to upload\n");
        return 1;
    }
    qputenv("DROPVANE_BENCH_EXISTING_FILES", "skip same");
    qputenv("DROPVANE_BENCH_VERIFY_UPLOADS", "0");

    bool met = false;
    if (!MeasureOn("vsftpd (SIZE and MDTM in bursts)", server.root, top, met))
        return 1;
#ifdef DROPVANE_BENCH_TEST_SUPPORT
    // The tests' pyftpdlib, which lists folders with MLSD: one listing per folder instead of two
    // questions per file. The program side finds it where it finds the bench server.
    FtpServerFixture listing;
    if (!listing.Start()) {
        std::printf("upload_existing_files: pyftpdlib did not start: %s\n", qPrintable(listing.ErrorText()));
        return 1;
    }
    qputenv("DROPVANE_BENCH_FTP_PORT", listing.PortText().toUtf8());
    qputenv("DROPVANE_BENCH_FTP_USER", listing.User().toUtf8());
    qputenv("DROPVANE_BENCH_FTP_PASSWORD", listing.Password().toUtf8());
    qputenv("DROPVANE_BENCH_FTP_ROOT", QFile::encodeName(listing.Root()));
    bool listedMet = false;
    if (!MeasureOn("pyftpdlib (one MLSD per folder)", listing.Root(), top, listedMet))
        return 1;
    met = met || listedMet;
#endif
    return met ? 0 : 1;
}

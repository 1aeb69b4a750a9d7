// A tree of 2000 files of 1 KiB in 40 folders, dropped as one folder onto the program, against one
// curl process that uploads the same tree from a config file (`curl -K`, with --ftp-create-dirs and
// -P 127.0.0.1), to the same local vsftpd in active mode, in the same run. Before each run the ports
// in TIME_WAIT must fall under 6000: every active-mode file leaves one for 60 s, and once some 12000
// are held each new connection costs several times more, so the figures would measure the kernel.
// Target: at least 0.7 of curl's files per second with verified uploads off, since curl checks nothing
// after a file; the figure with them on (the program's default) is printed beside it. Then the same
// tree over 4 simultaneous transfers, every other setting as a stored profile has it (verified uploads
// on, Auto data connection), against curl again, in DROPVANE_BENCH_ROUNDS rounds (3): target at least
// 2.5 times curl's files per second, median against median. Started by bench/run, which starts the server.

#include "common/bench_ftp.h"
#include "common/bench_process.h"
#include "common/bench_rounds.h"
#include "common/program_side.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace {
constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
constexpr int kFiles = kFolders * kFilesPerFolder;
constexpr qint64 kFileBytes = 1024;
constexpr double kTarget = 0.7;
constexpr int kSeveralConnections = 4;
constexpr double kSeveralConnectionsTarget = 2.5;

struct TreeRun
{
    bool ok = false;
    QString why;
    double seconds = 0;
    double cpuSeconds = 0;
};

bool MakeTree(const QString& top, QStringList& relativePaths)
{
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString name = QStringLiteral("folder%1").arg(folder, 2, 10, QLatin1Char('0'));
        if (!QDir().mkpath(top + QLatin1Char('/') + name))
            return false;
        for (int file = 0; file < kFilesPerFolder; ++file) {
            const QString relative = name + QStringLiteral("/file%1.bin").arg(file, 2, 10, QLatin1Char('0'));
            if (!MakeFile(top + QLatin1Char('/') + relative, kFileBytes))
                return false;
            relativePaths << relative;
        }
    }
    return true;
}

int FilesUnder(const QString& folder)
{
    int count = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        count += entry.isDir() ? FilesUnder(entry.filePath()) : entry.size() == kFileBytes;
    return count;
}

// A config file quotes its values; the paths here hold no quote or backslash.
QString CurlConfig(const BenchServer& server, const QString& top, const QStringList& relativePaths)
{
    // Active mode on the control connection's own address ("-"), which is 127.0.0.1 on loopback.
    QString config = QStringLiteral("silent\nshow-error\nftp-create-dirs\nftp-port = \"-\"\n");
    config += QStringLiteral("user = \"%1:%2\"\n").arg(server.user, server.password);
    for (const QString& relative : relativePaths) {
        config += QStringLiteral("upload-file = \"%1/%2\"\n").arg(top, relative);
        config += QStringLiteral("url = \"%1\"\n").arg(server.Url(QStringLiteral("/curl/") + relative));
    }
    return config;
}

TreeRun WithCurl(const BenchServer& server, const QString& configPath)
{
    const ChildRun run = RunChild(QStringLiteral("curl"), {QStringLiteral("-K"), configPath});
    TreeRun tree;
    const int arrived = FilesUnder(server.root + QStringLiteral("/curl"));
    tree.ok = run.started && run.exitCode == 0 && arrived == kFiles;
    tree.why = QStringLiteral("curl exited with %1, %2 files arrived").arg(run.exitCode).arg(arrived);
    tree.seconds = run.wallSeconds;
    tree.cpuSeconds = run.cpuSeconds;
    RemoveTree(server.root + QStringLiteral("/curl"));
    return tree;
}

TreeRun WithProgram(const BenchServer& server, const QString& self, const QString& top)
{
    const ChildRun run = RunChild(self, ProgramSideArguments(QStringLiteral("/"), {top}));
    TreeRun tree;
    const int arrived = FilesUnder(server.root + top);
    tree.ok = run.exitCode == 0 && FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("ok")) == "1"
        && arrived == kFiles;
    tree.why = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("why"));
    if (!tree.ok && tree.why.isEmpty())
        tree.why = QStringLiteral("exit code %1, %2 files arrived").arg(run.exitCode).arg(arrived);
    tree.seconds = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("wall")).toDouble();
    tree.cpuSeconds = run.cpuSeconds;
    RemoveTree(server.root + QLatin1Char('/') + top.section(QLatin1Char('/'), 1, 1));
    return tree;
}
// Over one connection, with verified uploads off (the target's like for like) and on: false when a side
// could not be measured; met tells whether the target was.
bool MeasureOneConnection(const BenchServer& server, const QString& configPath, const QString& top, bool& met)
{
    if (!WaitForTimeWaitBelow(kTimeWaitLimit, kTimeWaitMaxSeconds)) {
        std::fprintf(stderr, "upload_tree: too many ports stay in TIME_WAIT\n");
        return false;
    }
    const TreeRun byCurl = WithCurl(server, configPath);
    if (!byCurl.ok) {
        std::printf("upload_tree: curl could not upload the tree: %s\n", qPrintable(byCurl.why));
        return false;
    }
    std::printf("upload_tree: curl -K, %d files of 1 KiB in %d folders: %.3f s = %.0f files/s; processor time "
                "%.3f s\n",
                kFiles, kFolders, byCurl.seconds, kFiles / byCurl.seconds, byCurl.cpuSeconds);

    // Like for like first: curl checks nothing after a file, so the target is met without the size check;
    // then with it, as the program runs by default (one SIZE exchange more per file).
    for (const bool verify : {false, true}) {
        if (!WaitForTimeWaitBelow(kTimeWaitLimit, kTimeWaitMaxSeconds)) {
            std::fprintf(stderr, "upload_tree: too many ports stay in TIME_WAIT\n");
            return false;
        }
        qputenv("DROPVANE_BENCH_VERIFY_UPLOADS", verify ? "1" : "0");
        const char* name = verify ? "verified uploads on" : "verified uploads off";
        const TreeRun byProgram = WithProgram(server, QCoreApplication::applicationFilePath(), top);
        if (!byProgram.ok) {
            std::printf("upload_tree: %s, the program could not be measured: %s\n", name, qPrintable(byProgram.why));
            return false;
        }
        const double ratio = byCurl.seconds / byProgram.seconds;
        std::printf("upload_tree: %s, program, the same tree: %.3f s = %.0f files/s; processor time %.3f s\n", name,
                    byProgram.seconds, kFiles / byProgram.seconds, byProgram.cpuSeconds);
        if (verify) {
            std::printf("upload_tree: %s, program / curl files per second = %.3f\n", name, ratio);
        } else {
            met = ratio >= kTarget;
            std::printf("upload_tree: %s, program / curl files per second = %.3f; target at least %.1f: %s\n", name,
                        ratio, kTarget, met ? "met" : "NOT MET");
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (const int result = RunProgramSideIfAsked(argc, argv); result >= 0)
        return result;
    QCoreApplication app(argc, argv);
    BenchServer server;
    if (!server.FromEnvironment("upload_tree"))
        return 1;
    ScratchFolder scratch(kFiles * 8192);
    const QString top = scratch.FilePath(QStringLiteral("tree"));
    QStringList relativePaths;
    if (!scratch.Valid() || !MakeTree(top, relativePaths)) {
        std::fprintf(stderr, "upload_tree: cannot write the tree to upload\n");
        return 1;
    }
    const QString configPath = scratch.FilePath(QStringLiteral("curl.config"));
    {
        QFile config(configPath);
        if (!config.open(QIODevice::WriteOnly) || config.write(CurlConfig(server, top, relativePaths).toUtf8()) < 0) {
            std::fprintf(stderr, "upload_tree: cannot write curl's config file\n");
            return 1;
        }
    }

    // DROPVANE_BENCH_TREE_SEVERAL_ONLY=1 measures only the several connections (over a slow link the
    // runs over one would take many minutes).
    bool met = true;
    if (qEnvironmentVariable("DROPVANE_BENCH_TREE_SEVERAL_ONLY") != QLatin1String("1")
        && !MeasureOneConnection(server, configPath, top, met))
        return 1;

    // Several connections at once, every other setting as a stored profile has it (verification on, Auto
    // data connection), against curl again in each round: the medians of the rounds are compared.
    qputenv("DROPVANE_BENCH_VERIFY_UPLOADS", "1");
    qputenv("DROPVANE_BENCH_DATA_CONNECTION", "auto");
    qputenv("DROPVANE_BENCH_CONNECTIONS", QByteArray::number(kSeveralConnections));
    std::vector<double> curlSeconds;
    std::vector<double> severalSeconds;
    std::vector<double> severalCpu;
    for (int round = 0; round < Rounds(); ++round) {
        TreeRun byEach[2];
        for (int side = 0; side < 2; ++side) {
            if (!WaitForTimeWaitBelow(kTimeWaitLimit, kTimeWaitMaxSeconds)) {
                std::fprintf(stderr, "upload_tree: too many ports stay in TIME_WAIT\n");
                return 1;
            }
            byEach[side] = side == 0 ? WithCurl(server, configPath)
                                     : WithProgram(server, QCoreApplication::applicationFilePath(), top);
            if (!byEach[side].ok) {
                std::printf("upload_tree: %d connections, round %d, %s could not be measured: %s\n",
                            kSeveralConnections, round + 1, side == 0 ? "curl" : "the program",
                            qPrintable(byEach[side].why));
                return 1;
            }
        }
        curlSeconds.push_back(byEach[0].seconds);
        severalSeconds.push_back(byEach[1].seconds);
        severalCpu.push_back(byEach[1].cpuSeconds);
    }
    qunsetenv("DROPVANE_BENCH_CONNECTIONS");
    qunsetenv("DROPVANE_BENCH_DATA_CONNECTION");
    const double curlMedian = Median(curlSeconds);
    const double severalMedian = Median(severalSeconds);
    const double severalRatio = curlMedian / severalMedian;
    const bool severalMet = severalRatio >= kSeveralConnectionsTarget;
    std::printf("upload_tree: %d connections, medians of %d rounds: curl -K %.3f s = %.0f files/s; program "
                "(verified uploads on, Auto data connection) %.3f s = %.0f files/s, processor time %.3f s\n",
                kSeveralConnections, Rounds(), curlMedian, kFiles / curlMedian, severalMedian, kFiles / severalMedian,
                Median(severalCpu));
    std::printf("upload_tree: %d connections, program / curl files per second = %.3f; target at least %.1f: %s\n",
                kSeveralConnections, severalRatio, kSeveralConnectionsTarget, severalMet ? "met" : "NOT MET");
    return met && severalMet ? 0 : 1;
}

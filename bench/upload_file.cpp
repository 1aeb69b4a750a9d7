// One 1 GiB file uploaded by the program, against curl uploading the same file to the same local vsftpd
// in the same run: in active mode (`curl -P 127.0.0.1 -T`), then in passive mode (`curl --ftp-pasv -T`,
// the program's profile set to Passive). The program's side is the real program: its
// main window offscreen with a profile for the server, one drop, the confirmation answered, the drop
// loop run until the summary shows (common/program_side.h), in a process of its own. The same side
// uploads a 1 MiB file too, for its peak memory.
// A third side is the least an FTP client can do: its own dialogue and sendfile(2), in a process of its
// own (common/sendfile_reference.h), against the same server in the same mode.
// Targets: at least 1.2 of curl's throughput and 0.9 of the sendfile reference's in each mode; peak memory
// (the first mode) for 1 GiB no more than for 1 MiB plus 10 MiB. Processor time per GiB is stated beside
// curl's. Started by bench/run, which starts the server.
// Against a server that requires explicit TLS (bench/run's second run), both sides encrypt, in passive
// mode only (curl's active mode fails with TLS): curl with `--ssl-reqd -k`, the program with a profile
// that requires TLS and trusts the server's certificate; the reference does not encrypt and is left out.
// Target then: at least 1.0 of curl's throughput.

#include "common/bench_ftp.h"
#include "common/bench_process.h"
#include "common/bench_rounds.h"
#include "common/program_side.h"
#include "common/sendfile_reference.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr qint64 kBig = qint64(1) << 30;
constexpr qint64 kSmall = qint64(1) << 20;
constexpr double kThroughputTarget = 1.2;
constexpr double kReferenceTarget = 0.9;
constexpr double kTlsThroughputTarget = 1.0;
constexpr double kMemoryAllowanceMiB = 10;
constexpr double kGiB = double(qint64(1) << 30);

struct Upload
{
    bool ok = false;
    QString why;
    double wallSeconds = 0; // for curl its whole run; for the program from the drop to the summary
    double cpuSeconds = 0; // the whole process
    double peakMiB = 0;
};

bool Arrived(const BenchServer& server, const QString& remotePath, qint64 size)
{
    return QFileInfo(server.root + remotePath).size() == size;
}

enum class Mode
{
    Active,
    Passive,
};

const char* ModeName(Mode mode)
{
    return mode == Mode::Active ? "active" : "passive";
}

QStringList TlsArguments(const BenchServer& server)
{
    return server.Tls() ? QStringList{QStringLiteral("--ssl-reqd"), QStringLiteral("-k")} : QStringList{};
}

Upload WithCurl(const BenchServer& server, const QString& file, Mode mode)
{
    const QString remote = QStringLiteral("/curl/") + QFileInfo(file).fileName();
    const QStringList modeArguments = mode == Mode::Active
        ? QStringList{QStringLiteral("-P"), QStringLiteral("127.0.0.1")}
        : QStringList{QStringLiteral("--ftp-pasv")};
    const ChildRun run = RunChild(QStringLiteral("curl"),
                                  QStringList{QStringLiteral("-sS"), QStringLiteral("--ftp-create-dirs")}
                                      + TlsArguments(server) + modeArguments
                                      + QStringList{QStringLiteral("-u"), server.user + ':' + server.password,
                                                    QStringLiteral("-T"), file, server.Url(remote)});
    Upload upload;
    upload.ok = run.started && run.exitCode == 0 && Arrived(server, remote, QFileInfo(file).size());
    upload.why = upload.ok ? QString() : QStringLiteral("curl exited with %1").arg(run.exitCode);
    upload.wallSeconds = run.wallSeconds;
    upload.cpuSeconds = run.cpuSeconds;
    upload.peakMiB = double(run.peakKiB) / 1024;
    RemoveTree(server.root + QStringLiteral("/curl"));
    return upload;
}

Upload WithReference(const BenchServer& server, const QString& self, const QString& file, Mode mode)
{
    const QString remote = QStringLiteral("/reference-") + QFileInfo(file).fileName();
    const ChildRun run = RunChild(
        self,
        SendfileReferenceArguments(server.port, server.user, server.password, mode == Mode::Passive, file, remote));
    Upload upload;
    upload.ok = run.exitCode == 0 && FieldOf(run.output, QStringLiteral("reference:"), QStringLiteral("ok")) == "1"
        && Arrived(server, remote, QFileInfo(file).size());
    upload.why = FieldOf(run.output, QStringLiteral("reference:"), QStringLiteral("why"));
    upload.wallSeconds = run.wallSeconds;
    upload.cpuSeconds = run.cpuSeconds;
    QFile::remove(server.root + remote);
    return upload;
}

// The program mirrors the local path below its start directory "/": /dev/shm/x/big.bin is stored as
// <root>/dev/shm/x/big.bin (the server shuts the user in its root).
Upload WithProgram(const BenchServer& server, const QString& self, const QString& file, Mode mode)
{
    const QString top = QLatin1Char('/') + file.section(QLatin1Char('/'), 1, 1);
    qputenv("DROPVANE_BENCH_DATA_CONNECTION", ModeName(mode));
    const ChildRun run = RunChild(self, ProgramSideArguments(QStringLiteral("/"), {file}));
    Upload upload;
    upload.ok = run.exitCode == 0 && FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("ok")) == "1"
        && Arrived(server, file, QFileInfo(file).size());
    upload.why = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("why"));
    if (!upload.ok && upload.why.isEmpty())
        upload.why = QStringLiteral("exit code %1, the file did not arrive whole").arg(run.exitCode);
    upload.wallSeconds = FieldOf(run.output, QStringLiteral("program:"), QStringLiteral("wall")).toDouble();
    upload.cpuSeconds = run.cpuSeconds;
    upload.peakMiB = double(run.peakKiB) / 1024;
    RemoveTree(server.root + top);
    return upload;
}
} // namespace

int main(int argc, char** argv)
{
    if (const int result = RunProgramSideIfAsked(argc, argv); result >= 0)
        return result;
    if (const int result = RunSendfileReferenceIfAsked(argc, argv); result >= 0)
        return result;
    QCoreApplication app(argc, argv);
    BenchServer server;
    if (!server.FromEnvironment("upload_file"))
        return 1;
    ScratchFolder scratch(kBig + kSmall);
    const QString big = scratch.FilePath(QStringLiteral("big.bin"));
    const QString small = scratch.FilePath(QStringLiteral("small.bin"));
    if (!scratch.Valid() || !MakeFile(big, kBig) || !MakeFile(small, kSmall)) {
        std::fprintf(stderr, "upload_file: cannot write the files to upload\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();

    bool throughputMet = true;
    double peakBig = 0;
    const double target = server.Tls() ? kTlsThroughputTarget : kThroughputTarget;
    const std::vector<Mode> modes
        = server.Tls() ? std::vector<Mode>{Mode::Passive} : std::vector<Mode>{Mode::Active, Mode::Passive};
    for (const Mode mode : modes) {
        const char* name = ModeName(mode);
        std::vector<double> curlSeconds, curlCpu, programSeconds, programCpu, referenceSeconds, referenceCpu;
        Upload failed;
        for (int round = 0; round < Rounds(); ++round) {
            const Upload byCurl = WithCurl(server, big, mode);
            const Upload byProgram = WithProgram(server, self, big, mode);
            if (!byCurl.ok || !byProgram.ok) {
                failed = !byCurl.ok ? byCurl : byProgram;
                failed.why = (!byCurl.ok ? QStringLiteral("curl: ") : QStringLiteral("program: ")) + failed.why;
                if (byCurl.ok) {
                    curlSeconds.push_back(byCurl.wallSeconds);
                    curlCpu.push_back(byCurl.cpuSeconds);
                }
                break;
            }
            curlSeconds.push_back(byCurl.wallSeconds);
            curlCpu.push_back(byCurl.cpuSeconds);
            if (!server.Tls()) {
                const Upload byReference = WithReference(server, self, big, mode);
                if (!byReference.ok) {
                    failed = byReference;
                    failed.why = QStringLiteral("sendfile reference: ") + byReference.why;
                    break;
                }
                referenceSeconds.push_back(byReference.wallSeconds);
                referenceCpu.push_back(byReference.cpuSeconds);
            }
            programSeconds.push_back(byProgram.wallSeconds);
            programCpu.push_back(byProgram.cpuSeconds);
            if (mode == modes.front())
                peakBig = std::max(peakBig, byProgram.peakMiB);
        }
        if (!curlSeconds.empty())
            std::printf("upload_file: %s, curl, 1 GiB: %.3f s = %.2f GB/s; processor time %.3f s per GiB\n", name,
                        Median(curlSeconds), double(kBig) / Median(curlSeconds) / 1e9, Median(curlCpu));
        if (!failed.why.isEmpty()) {
            std::printf("upload_file: %s, the program could not be measured: %s\n", name, qPrintable(failed.why));
            throughputMet = false;
            continue;
        }
        const double ratio = Median(curlSeconds) / Median(programSeconds);
        const bool met = ratio >= target;
        throughputMet = throughputMet && met;
        std::printf("upload_file: %s, program, 1 GiB: %.3f s = %.2f GB/s; processor time %.3f s per GiB (curl %.3f "
                    "s)\n",
                    name, Median(programSeconds), double(kBig) / Median(programSeconds) / 1e9,
                    Median(programCpu) * kGiB / kBig, Median(curlCpu));
        std::printf("upload_file: %s, program / curl throughput = %.3f; target at least %.1f: %s\n", name, ratio,
                    target, met ? "met" : "NOT MET");
        if (referenceSeconds.empty())
            continue;
        const double referenceRatio = Median(referenceSeconds) / Median(programSeconds);
        const bool referenceMet = referenceRatio >= kReferenceTarget;
        throughputMet = throughputMet && referenceMet;
        std::printf("upload_file: %s, sendfile reference, 1 GiB: %.3f s = %.2f GB/s; processor time %.3f s per GiB\n",
                    name, Median(referenceSeconds), double(kBig) / Median(referenceSeconds) / 1e9,
                    Median(referenceCpu));
        std::printf("upload_file: %s, program / sendfile reference throughput = %.3f; target at least %.1f: %s\n", name,
                    referenceRatio, kReferenceTarget, referenceMet ? "met" : "NOT MET");
    }
    const Upload smallByProgram = WithProgram(server, self, small, modes.front());
    if (!smallByProgram.ok) {
        std::printf("upload_file: the program could not upload 1 MiB: %s\n", qPrintable(smallByProgram.why));
        return 1;
    }
    const double growth = peakBig - smallByProgram.peakMiB;
    const bool memoryMet = growth <= kMemoryAllowanceMiB;
    std::printf("upload_file: program's peak memory: %.1f MiB for 1 GiB, %.1f MiB for 1 MiB, %+.1f MiB; target at "
                "most %+.0f MiB: %s\n",
                peakBig, smallByProgram.peakMiB, growth, kMemoryAllowanceMiB, memoryMet ? "met" : "NOT MET");
    return throughputMet && memoryMet ? 0 : 1;
}

#include "support/ftp_server_fixture.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {
// In milliseconds, and each limit can apply twice in a row: to the launch and then the port line
// (up to about 40 s), and to the wait after terminate and then after kill (up to about 10 s).
constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;

QString RecordFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("commands.txt"));
}

QString ServerLogFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("server.log"));
}

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so Commands() gives an empty list while there
    // is no record yet.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

FtpServerFixture::FtpServerFixture(FtpServerOptions options)
    : options(std::move(options))
{
}

FtpServerFixture::~FtpServerFixture()
{
    // Runs before the members are destroyed, so the server is stopped before its folders are
    // removed.
    Stop();
}

bool FtpServerFixture::Start()
{
    Stop();
    if (!rootDir.isValid() || !workDir.isValid()) {
        errorText = QStringLiteral("no temporary folder");
        return false;
    }
    QFile::remove(RecordFile(workDir));
    QStringList arguments{QStringLiteral(DROPVANE_FIXTURES_DIR "/ftp_server.py"),
                          QStringLiteral("--root"),
                          rootDir.path(),
                          QStringLiteral("--record"),
                          RecordFile(workDir),
                          QStringLiteral("--user"),
                          options.user,
                          QStringLiteral("--password"),
                          options.password};
    if (options.anonymous)
        arguments << QStringLiteral("--anonymous");
    for (auto it = options.replies.cbegin(); it != options.replies.cend(); ++it)
        arguments << QStringLiteral("--reply") << it.key() + QLatin1Char('=') + it.value();
    for (const QString& command : options.dropOn)
        arguments << QStringLiteral("--drop-on") << command;
    if (options.noDataConnection)
        arguments << QStringLiteral("--no-data-connection");
    if (options.greetingDelaySeconds > 0)
        arguments << QStringLiteral("--greeting-delay") << QString::number(options.greetingDelaySeconds);
    if (options.closeAtOnce)
        arguments << QStringLiteral("--close-at-once");
    for (const QString& command : options.silentOn)
        arguments << QStringLiteral("--silent-on") << command;
    if (!options.welcome.isEmpty())
        arguments << QStringLiteral("--welcome") << options.welcome.join(QLatin1Char('\n'));
    if (options.logInOnUser)
        arguments << QStringLiteral("--login-on-user");
    arguments << QStringLiteral("--store-preliminary") << QString::number(options.storePreliminaryCode);
    if (!options.closingReply.isEmpty())
        arguments << QStringLiteral("--closing-reply") << options.closingReply;
    if (options.stallData)
        arguments << QStringLiteral("--stall-data");
    if (options.dataConnectDelaySeconds > 0)
        arguments << QStringLiteral("--data-connect-delay") << QString::number(options.dataConnectDelaySeconds);
    for (const QString& command : options.closeAfter)
        arguments << QStringLiteral("--close-after") << command;
    for (auto it = options.rawReplies.cbegin(); it != options.rawReplies.cend(); ++it)
        arguments << QStringLiteral("--raw-reply")
                  << it.key() + QLatin1Char('=') + QString::fromLatin1(it.value().toHex());
    for (auto it = options.longLines.cbegin(); it != options.longLines.cend(); ++it)
        arguments << QStringLiteral("--long-line") << it.key() + QLatin1Char('=') + QString::number(it.value());
    if (options.closeControlAfterDataBytes >= 0)
        arguments << QStringLiteral("--close-control-after-data")
                  << QString::number(options.closeControlAfterDataBytes);
    if (options.closeDataAfterBytes >= 0)
        arguments << QStringLiteral("--close-data-after") << QString::number(options.closeDataAfterBytes);
    if (options.closeBeforeClosingReply)
        arguments << QStringLiteral("--close-before-closing-reply");
    if (options.trickle)
        arguments << QStringLiteral("--trickle");
    for (auto it = options.drips.cbegin(); it != options.drips.cend(); ++it)
        arguments << QStringLiteral("--drip")
                  << it.key() + QLatin1Char('=') + QString::number(it.value().intervalSeconds) + QLatin1Char(':')
                + QString::fromLatin1(it.value().bytes.toHex());
    for (auto it = options.floods.cbegin(); it != options.floods.cend(); ++it)
        arguments << QStringLiteral("--flood") << it.key() + QLatin1Char('=') + QString::fromLatin1(it.value().toHex());
    if (options.hyphenInnerLines)
        arguments << QStringLiteral("--hyphen-inner-lines");
    if (options.storeShortBytes > 0)
        arguments << QStringLiteral("--store-short") << QString::number(options.storeShortBytes);
    if (!options.passiveAddress.isEmpty())
        arguments << QStringLiteral("--passive-address") << options.passiveAddress;
    if (options.listenAddress != QLatin1String("127.0.0.1"))
        arguments << QStringLiteral("--listen") << options.listenAddress;
    if (options.readLimitBytesPerSecond > 0)
        arguments << QStringLiteral("--read-limit") << QString::number(options.readLimitBytesPerSecond);
    if (options.dataReceiveBufferBytes > 0)
        arguments << QStringLiteral("--data-receive-buffer") << QString::number(options.dataReceiveBufferBytes);
    if (!options.receivedCountFile.isEmpty())
        arguments << QStringLiteral("--received-count") << options.receivedCountFile;
    if (options.closingReplyDelaySeconds > 0)
        arguments << QStringLiteral("--closing-delay") << QString::number(options.closingReplyDelaySeconds);
    if (!options.tlsCertificate.isEmpty())
        arguments << QStringLiteral("--tls") << options.tlsCertificate;
    if (options.tlsRequired)
        arguments << QStringLiteral("--tls-required");
    if (!options.tlsDataCertificate.isEmpty())
        arguments << QStringLiteral("--tls-data") << options.tlsDataCertificate;
    switch (options.lossOnce) {
    case FtpServerOptions::LossOnce::None:
        break;
    case FtpServerOptions::LossOnce::Both:
        arguments << QStringLiteral("--lose-once-after-data") << QString::number(options.lossOnceAfterBytes);
        break;
    case FtpServerOptions::LossOnce::DataOnly:
        arguments << QStringLiteral("--lose-data-once-after") << QString::number(options.lossOnceAfterBytes);
        break;
    case FtpServerOptions::LossOnce::Reply421:
        arguments << QStringLiteral("--reply-421-once-after-data") << QString::number(options.lossOnceAfterBytes);
        break;
    case FtpServerOptions::LossOnce::BetweenFiles:
        arguments << QStringLiteral("--close-once-between-files");
        break;
    case FtpServerOptions::LossOnce::BeforeClosingReply:
        arguments << QStringLiteral("--close-once-before-closing-reply");
        break;
    }
    if (options.lossOnConnection > 0)
        arguments << QStringLiteral("--lose-on-connection") << QString::number(options.lossOnConnection);
    if (!options.afterLossGreeting.isEmpty())
        arguments << QStringLiteral("--after-loss-greeting") << options.afterLossGreeting;
    if (!options.afterLossPassReply.isEmpty())
        arguments << QStringLiteral("--after-loss-pass-reply") << options.afterLossPassReply;
    if (!options.receivedTotalFile.isEmpty())
        arguments << QStringLiteral("--received-total") << options.receivedTotalFile;
    if (options.maxConnectionsPerAddress > 0)
        arguments << QStringLiteral("--max-cons-per-ip") << QString::number(options.maxConnectionsPerAddress);
    for (const QString& command : options.without)
        arguments << QStringLiteral("--without") << command;
    if (options.refuseRenameOntoExisting)
        arguments << QStringLiteral("--refuse-rename-onto-existing");
    if (options.burstFault != FtpServerOptions::BurstFault::None) {
        arguments << QStringLiteral("--burst-fault")
                  << (options.burstFault == FtpServerOptions::BurstFault::DropReply ? QStringLiteral("drop")
                                                                                    : QStringLiteral("double"));
    }

    // The server's own log goes to a file: an unread pipe would stall it once full.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(ServerLogFile(workDir));
    process.setReadChannel(QProcess::StandardOutput);
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process.waitForStarted(kStartMs)) {
        errorText = process.errorString();
        return false;
    }
    QDeadlineTimer deadline(kStartMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() != QProcess::Running
            || !process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (!process.canReadLine()) {
                errorText
                    = QStringLiteral("the server did not start: ") + QString::fromUtf8(ReadAll(ServerLogFile(workDir)));
                Stop();
                return false;
            }
        }
    }
    const QByteArray line = process.readLine().trimmed();
    bool ok = false;
    if (line.startsWith("PORT "))
        port = static_cast<quint16>(line.mid(5).toUInt(&ok));
    if (!ok || port == 0) {
        errorText = QStringLiteral("unexpected first line from the server: ") + QString::fromUtf8(line);
        Stop();
        return false;
    }
    return true;
}

void FtpServerFixture::Stop()
{
    // Nothing is signalled when no process runs, so Stop() can be called repeatedly and before the
    // first start.
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(kStopMs)) {
            process.kill();
            process.waitForFinished(kStopMs);
        }
    }
    port = 0;
}

bool FtpServerFixture::Running() const
{
    return process.state() == QProcess::Running;
}

QStringList FtpServerFixture::Commands() const
{
    QStringList commands = QString::fromUtf8(ReadAll(RecordFile(workDir))).split(QLatin1Char('\n'));
    // A record that ends in a line break leaves an empty last part: "USER a\nPASS b\n" splits into
    // three, of which two are kept. An empty record splits into one empty string and gives an
    // empty list.
    if (!commands.isEmpty() && commands.last().isEmpty())
        commands.removeLast();
    return commands;
}

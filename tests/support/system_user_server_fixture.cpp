#include "support/system_user_server_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

SystemUserServerFixture::SystemUserServerFixture(const QString& programName, const QString& userPrefix)
    : programName(programName)
    , userPrefix(userPrefix)
{
}

SystemUserServerFixture::~SystemUserServerFixture()
{
    Stop();
}

bool SystemUserServerFixture::Start()
{
    Stop();
    errorText = WhyUnavailable();
    if (!errorText.isEmpty())
        return false;
    if (!dir.isValid()) {
        errorText = QStringLiteral("no temporary folder");
        return false;
    }
    account.emplace(userPrefix, QStringLiteral("Dropvane %1 test user").arg(programName));
    if (!account->Create() || !account->SetRandomPassword()) {
        errorText = account->ErrorText();
        Stop();
        return false;
    }
    port = FreePort();
    if (port == 0) {
        errorText = QStringLiteral("no free port");
        Stop();
        return false;
    }
    if (!StartServer()) {
        Stop();
        return false;
    }
    return true;
}

bool SystemUserServerFixture::StartProgram(const QString& program, const QStringList& arguments)
{
    const QString output = WorkFile(programName + QStringLiteral(".out"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(output);
    process.start(program, arguments);
    if (!process.waitForStarted(kStartMs)) {
        errorText = process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running) {
            QFile out(output);
            out.open(QIODevice::ReadOnly);
            errorText = programName + QStringLiteral(" ended: ") + QString::fromUtf8(out.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(Host(), port);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    errorText = programName + QStringLiteral(" did not listen in time");
    return false;
}

void SystemUserServerFixture::Stop()
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(kStopMs)) {
            process.kill();
            process.waitForFinished(kStopMs);
        }
    }
    // The user's root stays until the next Start, so that a test can still read what arrived.
    if (account)
        account->Remove();
    port = 0;
}

// vsftpd's own account of each upload, from its transfer log: "OK UPLOAD" for a file sent whole, "FAIL
// UPLOAD" for one that was cut off, over plain and encrypted data connections alike.

#include "ftp/tls_negotiation.h"
#include "ftp/upload_file.h"
#include "platform/unwind.h"
#include "support/vsftpd_fixture.h"
#include "tls_client_fixture.h"
#include "upload_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr qint64 kFileBytes = 32 * 1024 * 1024;

struct TransferLogCase
{
    const char* name;
    EncryptionMode encryption;
    WayOut way;
    const char* expected; // the start of vsftpd's log line for the upload
};

void PrintTo(const TransferLogCase& logCase, std::ostream* out)
{
    *out << logCase.name;
}

class VsftpdTransferLogTest : public TlsClientTest, public ::testing::WithParamInterface<TransferLogCase>
{
protected:
    // vsftpd's line about the upload of that file, once it has written one (it writes it when the
    // transfer has ended on its side).
    QString UploadLine(const QString& remotePath)
    {
        const QRegularExpression line(
            QStringLiteral("(OK|FAIL) UPLOAD: [^\\n]*\"%1\"[^\\n]*").arg(QRegularExpression::escape(remotePath)));
        // Polled: a file that grows wakes nothing; an exit marked by the case stays marked, so no wait of
        // the program's own can be used here.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            const QRegularExpressionMatch match = line.match(server.Log());
            if (match.hasMatch())
                return match.captured(0);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return {};
    }

    VsftpdFixture server;
};

TEST_P(VsftpdTransferLogTest, OnlyAFileSentWholeIsLoggedAsAnUpload)
{
    const QString why = VsftpdFixture::Unavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const TransferLogCase& logCase = GetParam();
    config.encryption = logCase.encryption;
    requests.trustAnswer = true;
    if (logCase.encryption != EncryptionMode::None)
        server.RequireTls(certificate.CertificateFile(), certificate.KeyFile());
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
    ASSERT_EQ(client.tls.dataProtected, logCase.encryption != EncryptionMode::None);

    bool taken = false;
    TakeWayOutPartWay(client, events, logCase.way, taken);
    const QString local = tree.AddFile(QStringLiteral("cut.bin"), PatternBytes(kFileBytes, 4));
    if (logCase.way == WayOut::None) {
        EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/cut.bin"))) << record.SessionLog.toStdString();
    } else {
        EXPECT_THROW(UploadFile(client, local, QStringLiteral("/cut.bin")), SessionUnwind);
    }
    EXPECT_EQ(taken, logCase.way != WayOut::None);

    const QString line = UploadLine(QStringLiteral("/cut.bin"));
    EXPECT_TRUE(line.startsWith(QLatin1String(logCase.expected))) << server.Log().toStdString();
    if (logCase.way == WayOut::None) {
        EXPECT_TRUE(line.contains(QStringLiteral(", %1 bytes,").arg(kFileBytes))) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, VsftpdTransferLogTest,
    ::testing::Values(TransferLogCase{"PlainComplete", EncryptionMode::None, WayOut::None, "OK UPLOAD"},
                      TransferLogCase{"PlainAbort", EncryptionMode::None, WayOut::Abort, "FAIL UPLOAD"},
                      TransferLogCase{"PlainExit", EncryptionMode::None, WayOut::Exit, "FAIL UPLOAD"},
                      TransferLogCase{"PlainErrorWindowShutDown", EncryptionMode::None, WayOut::ErrorWindowShutDown,
                                      "FAIL UPLOAD"},
                      TransferLogCase{"TlsComplete", EncryptionMode::Required, WayOut::None, "OK UPLOAD"},
                      TransferLogCase{"TlsAbort", EncryptionMode::Required, WayOut::Abort, "FAIL UPLOAD"},
                      TransferLogCase{"TlsExit", EncryptionMode::Required, WayOut::Exit, "FAIL UPLOAD"},
                      TransferLogCase{"TlsErrorWindowShutDown", EncryptionMode::Required, WayOut::ErrorWindowShutDown,
                                      "FAIL UPLOAD"}),
    [](const ::testing::TestParamInfo<TransferLogCase>& info) { return std::string(info.param.name); });

} // namespace

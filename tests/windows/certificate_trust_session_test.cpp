// The trust question as a session asks it: the real session windows, the real window answered by the
// dialog answerer, against pyftpdlib requiring TLS with a certificate made by the test. The question
// comes once the handshake's wait is over, and nothing of the login goes out before it is answered.

#include "engine/profile_editor_view.h"
#include "engine/session.h"
#include "engine/session_config_source.h"
#include "ftp/connect_to_server.h"
#include "ftp/log_in.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/test_certificate.h"
#include "windows/ftp_error.h"
#include "windows/program_session_windows.h"

#include <QPlainTextEdit>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The profile as the session reads it: the server's port, TLS required, nothing trusted yet. It is the
// editor of the session's windows, which hand it the certificate the user trusted.
class TlsProfile : public ProfileEditorView
{
public:
    explicit TlsProfile(const QString& portText)
        : portText(portText)
    {
    }
    TlsProfile(const TlsProfile&) = delete;
    TlsProfile& operator=(const TlsProfile&) = delete;

    QString hostname() const override { return QStringLiteral("127.0.0.1"); }
    QString port() const override { return portText; }
    QString UserName() const override { return QStringLiteral("tester"); }
    QString password() const override { return QStringLiteral("secret"); }
    QString startdir() const override { return QStringLiteral("/"); }
    QString server_list() const override { return {}; }
    bool BinaryMode() const override { return true; }
    bool ASCIIMode() const override { return false; }
    bool AutoMode() const override { return false; }
    DataConnectionMode DataConnection() const override { return DataConnectionMode::Active; }
    EncryptionMode Encryption() const override { return EncryptionMode::Required; }
    QString TrustedCertificate() const override { return trusted; }
    bool TrustCertificate(const QString& fingerprint) override
    {
        trusted = fingerprint;
        return true;
    }
    bool StoreNoEncryption() override { return false; }

    QString portText;
    QString trusted;
};

struct AnswerCase
{
    const char* name;
    bool trust;
};

void PrintTo(const AnswerCase& answer, std::ostream* out)
{
    *out << answer.name;
}

class CertificateTrustSessionTest : public ::testing::TestWithParam<AnswerCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(certificate.Valid()) << certificate.ErrorText().toStdString(); }

    TestCertificate certificate;
};

TEST_P(CertificateTrustSessionTest, TheAnswerDecidesWhetherTheLoginIsSent)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TlsProfile profile(server.PortText());
    ProgramSessionWindows windows(&profile);
    Session session(windows.Events(), windows.Requests(), windows);
    windows.HandOverSession(&session);
    const auto endSession = qScopeGuard([&] {
        session.CloseConnections();
        windows.HandOverSession(nullptr);
    });
    DialogAnswerer answerer;
    if (GetParam().trust)
        answerer.Press(QMessageBox::Ok);
    else
        answerer.Cancel();

    session.TakeConfig(SessionConfigOf(windows.Editor()));
    FtpClient& client = session.Client();
    ASSERT_TRUE(ConnectToServer(client, QStringLiteral("127.0.0.1"))) << session.Record().SessionLog.toStdString();
    if (GetParam().trust) {
        EXPECT_TRUE(LogIn(client, profile.UserName(), profile.password()));
        EXPECT_EQ(server.Commands(), QStringList({"AUTH TLS", "USER tester", "PASS secret", "PBSZ 0", "PROT P"}));
        EXPECT_EQ(profile.trusted, certificate.Fingerprint());
    } else {
        EXPECT_THROW(LogIn(client, profile.UserName(), profile.password()), SessionUnwind);
        EXPECT_EQ(server.Commands(), QStringList({"AUTH TLS"}));
        EXPECT_EQ(profile.trusted, QString());
        FTPError* error = LoadedErrorWindow();
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->label1->toPlainText().startsWith(
            QStringLiteral("The server's certificate was not trusted, so the session was cancelled.")));
    }
    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_EQ(answerer.Seen().first().title, QStringLiteral("Untrusted Server Certificate"));
    // Named for the server (the editor here shows no profile to name), with the fingerprint in its two
    // lines.
    const SeenDialog& seen = answerer.Seen().first();
    EXPECT_TRUE(
        seen.text.startsWith(QStringLiteral("Server: 127.0.0.1, port ") + server.PortText() + QStringLiteral("\n\n")))
        << seen.text.toStdString();
    EXPECT_EQ(QString(seen.informativeText).replace(QLatin1Char('\n'), QLatin1Char(':')), certificate.Fingerprint());
    EXPECT_EQ(ActiveWaitCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CertificateTrustSessionTest,
                         ::testing::Values(AnswerCase{"Trust", true}, AnswerCase{"Cancel", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

} // namespace

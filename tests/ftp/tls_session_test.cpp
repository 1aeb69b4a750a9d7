// Explicit TLS against pyftpdlib's TLS handler and vsftpd, with certificates the tests make: the
// negotiation in each encryption mode, the certificate's trust, and uploads over encrypted data
// connections.

#include "ftp/certificate_facts.h"
#include "ftp/control_channel.h"
#include "ftp/log_in.h"
#include "ftp/tls_negotiation.h"
#include "ftp/upload_file.h"
#include "platform/unwind.h"
#include "support/vsftpd_fixture.h"
#include "tls_client_fixture.h"

#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>

namespace {

// The commands are in the order an encrypted login needs: AUTH TLS first, so that name and
// password travel encrypted, and PBSZ before PROT, as the standard demands. The tests compare
// whole lists, so a command added, dropped or moved in the login fails them.
const QStringList kEncryptedLogin{"AUTH TLS", "USER tester", "PASS secret", "PBSZ 0", "PROT P"};

class TlsSessionTest : public TlsClientTest
{
protected:
    // Logging in ends the session through teardown; the commands the server received are returned.
    QStringList RefusedLogIn(FtpServerFixture& server)
    {
        EXPECT_TRUE(server.Start()) << server.ErrorText().toStdString();
        EXPECT_TRUE(Connect(server.PortText()));
        EXPECT_THROW(LogIn(client, server.User(), server.Password()), SessionUnwind);
        return server.Commands();
    }
};

TEST_F(TlsSessionTest, WhenOfferedEncryptsAgainstAServerThatRequiresTlsAndTheTrustedCertificateIsStored)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    config.encryption = EncryptionMode::WhenOffered;
    requests.trustAnswer = true;
    ASSERT_TRUE(StartConnectAndLogIn(server));

    // The server refuses USER on a plain control connection, so the login shows it was encrypted.
    EXPECT_EQ(server.Commands(), kEncryptedLogin);
    EXPECT_TRUE(client.Control().Encrypted());
    EXPECT_TRUE(client.tls.dataProtected);
    ASSERT_EQ(requests.askedToTrust.size(), 1);
    const UntrustedCertificate& facts = requests.askedToTrust.first();
    EXPECT_EQ(facts.fingerprint, certificate.Fingerprint());
    EXPECT_EQ(facts.subject, QStringLiteral("CN=127.0.0.1"));
    EXPECT_EQ(facts.issuer, QStringLiteral("CN=127.0.0.1"));
    EXPECT_TRUE(facts.validFrom.endsWith(QLatin1String(" UTC")));
    EXPECT_TRUE(facts.validTo.endsWith(QLatin1String(" UTC")));
    EXPECT_FALSE(facts.errors.isEmpty());
    EXPECT_EQ(editor.trustedCertificate, certificate.Fingerprint());
    EXPECT_TRUE(record.SessionLog.contains(QStringLiteral("\r\nAUTH TLS\r\n234 ")));
    EXPECT_TRUE(record.SessionLog.contains(QStringLiteral("Encrypted connection established (TLS 1.")));
    EXPECT_FALSE(record.SessionLog.contains(QStringLiteral("secret")));
    EXPECT_EQ(ErrorMessage(), QString());
}

// The system's authorities as the test extends them, restored afterwards.
class ExtraAuthority
{
public:
    // The default configuration is shared by the whole process, so the object has to exist before
    // the connection is made and live until the test is done with it.
    explicit ExtraAuthority(const QString& file)
        : saved(QSslConfiguration::defaultConfiguration())
    {
        // The authorities are added to a copy, which keeps the saved configuration unchanged for
        // the destructor.
        QSslConfiguration extended = saved;
        // If the file cannot be read, fromPath gives an empty list and nothing is added; the test
        // then fails at its login expectations, not here.
        extended.addCaCertificates(QSslCertificate::fromPath(file));
        QSslConfiguration::setDefaultConfiguration(extended);
    }
    // Runs as well when an ASSERT leaves the test early, so the extra authority does not leak into
    // the tests that follow.
    ~ExtraAuthority() { QSslConfiguration::setDefaultConfiguration(saved); }
    // A copy would restore the configuration when it was destroyed, taking the authority away
    // while the first object was still in use.
    ExtraAuthority(const ExtraAuthority&) = delete;
    ExtraAuthority& operator=(const ExtraAuthority&) = delete;

private:
    QSslConfiguration saved;
};

TEST_F(TlsSessionTest, ACertificateThatTheAuthoritiesVouchForNeedsNoQuestionAndNothingIsStored)
{
    const TestCertificate vouched(TestCertificate::Signer::OwnAuthority);
    ASSERT_TRUE(vouched.Valid()) << vouched.ErrorText().toStdString();
    const ExtraAuthority authority(vouched.AuthorityFile());
    FtpServerFixture server(FtpServerOptions().RequireTls(vouched.PemFile()));
    config.encryption = EncryptionMode::Required;
    ASSERT_TRUE(StartConnectAndLogIn(server));
    EXPECT_EQ(server.Commands(), kEncryptedLogin);
    EXPECT_TRUE(client.Control().HandshakeErrors().isEmpty());
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
    EXPECT_EQ(editor.trustedCertificate, QString());
}

// Vouched for, but for another name than the one connected to: the user is asked.
TEST_F(TlsSessionTest, AVouchedCertificateForAnotherHostNameIsPutToTheUser)
{
    const TestCertificate vouched(TestCertificate::Signer::OwnAuthority);
    ASSERT_TRUE(vouched.Valid()) << vouched.ErrorText().toStdString();
    const ExtraAuthority authority(vouched.AuthorityFile());
    FtpServerFixture server(FtpServerOptions().RequireTls(vouched.PemFile()));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    config.encryption = EncryptionMode::Required;
    requests.trustAnswer = false;
    ASSERT_TRUE(Connect(server.PortText(), QStringLiteral("localhost")));
    EXPECT_THROW(LogIn(client, server.User(), server.Password()), SessionUnwind);
    ASSERT_EQ(requests.askedToTrust.size(), 1);
    EXPECT_EQ(requests.askedToTrust.first().fingerprint, vouched.Fingerprint());
    EXPECT_EQ(requests.askedToTrust.first().errors.size(), 1)
        << requests.askedToTrust.first().errors.join('|').toStdString();
    EXPECT_EQ(server.Commands(), QStringList({"AUTH TLS"}));
}

struct UnencryptedCase
{
    const char* name;
    SendUnencryptedAnswer answer;
};

void PrintTo(const UnencryptedCase& row, std::ostream* out)
{
    *out << row.name;
}

class TlsUnencryptedQuestionTest : public TlsSessionTest, public ::testing::WithParamInterface<UnencryptedCase>
{
};

// "When offered" and nothing trusted: the user is asked before USER, and only sending goes on.
TEST_P(TlsUnencryptedQuestionTest, TheAnswerDecidesWhetherTheLoginGoesOutPlain)
{
    const SendUnencryptedAnswer answer = GetParam().answer;
    FtpServerFixture server;
    config.encryption = editor.encryption = EncryptionMode::WhenOffered;
    requests.unencryptedAnswer = answer;
    if (answer.send) {
        ASSERT_TRUE(StartConnectAndLogIn(server));
        EXPECT_EQ(server.Commands(), QStringList({"AUTH TLS", "USER tester", "PASS secret"}));
        EXPECT_FALSE(client.Control().Encrypted());
        EXPECT_FALSE(client.tls.dataProtected);
        EXPECT_TRUE(record.SessionLog.contains(
            QStringLiteral("\r\nThe server does not offer TLS: the session goes on unencrypted, as chosen.")));
        EXPECT_EQ(ErrorMessage(), QString());
    } else {
        EXPECT_EQ(RefusedLogIn(server), QStringList({"AUTH TLS"}));
        EXPECT_EQ(ErrorMessage(), UnencryptedCancelledMessage());
        EXPECT_EQ(ErrorMessage(),
                  QStringLiteral("The server does not offer an encrypted connection (TLS), so the session was "
                                 "cancelled. Nothing was sent: not the user name, not the password."));
    }
    EXPECT_EQ(requests.askedToSendUnencrypted, 1);
    EXPECT_EQ(editor.encryption,
              answer.send && answer.doNotAskAgain ? EncryptionMode::None : EncryptionMode::WhenOffered);
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, TlsUnencryptedQuestionTest,
                         ::testing::Values(UnencryptedCase{"Send", {true, false}},
                                           UnencryptedCase{"SendAndDoNotAskAgain", {true, true}},
                                           UnencryptedCase{"Cancel", {false, false}},
                                           // The checkbox counts only with sending.
                                           UnencryptedCase{"CancelWithTheBoxTicked", {false, true}}),
                         [](const ::testing::TestParamInfo<UnencryptedCase>& info) { return info.param.name; });

// The profile has spoken TLS with this server before: a server that now refuses it ends the session
// before USER, without a question.
TEST_F(TlsSessionTest, ATrustedFingerprintRequiresTlsAgainstAServerWithoutTls)
{
    FtpServerFixture server;
    config.encryption = EncryptionMode::WhenOffered;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    requests.unencryptedAnswer = {true, false};
    EXPECT_EQ(RefusedLogIn(server), QStringList({"AUTH TLS"}));
    EXPECT_EQ(ErrorMessage(), TlsRequiredMessage());
    EXPECT_EQ(requests.askedToSendUnencrypted, 0);
}

// None stays what it says, fingerprint or not: nothing of TLS is sent.
TEST_F(TlsSessionTest, NoneWithATrustedFingerprintSendsNothingOfTls)
{
    FtpServerFixture server;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    ASSERT_TRUE(StartConnectAndLogIn(server));
    EXPECT_EQ(server.Commands(), QStringList({"USER tester", "PASS secret"}));
    EXPECT_EQ(requests.askedToSendUnencrypted, 0);
}

TEST_F(TlsSessionTest, RequireTlsEndsTheSessionBeforeUserAgainstAServerWithoutTls)
{
    FtpServerFixture server;
    config.encryption = EncryptionMode::Required;
    EXPECT_EQ(RefusedLogIn(server), QStringList({"AUTH TLS"}));
    EXPECT_EQ(ErrorMessage(), TlsRequiredMessage());
    EXPECT_EQ(ErrorMessage(),
              QStringLiteral("The server does not offer an encrypted connection (TLS), and this profile requires one. "
                             "Nothing was sent: not the user name, not the password."));
}

// The server says yes to AUTH TLS but cannot do it: the session cannot go back to plain.
TEST_F(TlsSessionTest, AFailedHandshakeEndsTheSessionBeforeUser)
{
    FtpServerFixture server(FtpServerOptions().Reply(QStringLiteral("AUTH"), QStringLiteral("234 Go ahead.")));
    config.encryption = EncryptionMode::WhenOffered;
    // The server takes the handshake's first message for the start of a command line and waits for
    // its end: the handshake's wait is what ends it.
    SetConnectTimeout(QStringLiteral("2"));
    const QStringList commands = RefusedLogIn(server);
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.first(), QStringLiteral("AUTH TLS"));
    EXPECT_TRUE(commands.filter(QRegularExpression(QStringLiteral("^(USER|PASS)"))).isEmpty())
        << commands.join('|').toStdString();
    EXPECT_TRUE(ErrorMessage().startsWith(QStringLiteral("The encrypted connection (TLS) could not be set up: ")))
        << ErrorMessage().toStdString();
    EXPECT_TRUE(ErrorMessage().endsWith(QStringLiteral("Nothing was sent: not the user name, not the password.")));
}

TEST_F(TlsSessionTest, NoneSendsNothingOfTlsToAServerThatOffersIt)
{
    FtpServerFixture server(FtpServerOptions().OfferTls(certificate.PemFile()));
    ASSERT_TRUE(StartConnectAndLogIn(server));
    EXPECT_EQ(server.Commands(), QStringList({"USER tester", "PASS secret"}));
    EXPECT_FALSE(client.Control().Encrypted());
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
}

TEST_F(TlsSessionTest, CancellingTheTrustQuestionEndsTheSessionBeforeUser)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    config.encryption = EncryptionMode::Required;
    requests.trustAnswer = false;
    EXPECT_EQ(RefusedLogIn(server), QStringList({"AUTH TLS"}));
    EXPECT_EQ(requests.askedToTrust.size(), 1);
    EXPECT_EQ(ErrorMessage(),
              QStringLiteral("The server's certificate was not trusted, so the session was cancelled. Nothing was "
                             "sent: not the user name, not the password."));
    EXPECT_EQ(editor.trustedCertificate, QString());
}

TEST_F(TlsSessionTest, TheStoredFingerprintIsAcceptedWithoutAQuestion)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    config.encryption = EncryptionMode::Required;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    ASSERT_TRUE(StartConnectAndLogIn(server));
    EXPECT_EQ(server.Commands(), kEncryptedLogin);
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
    EXPECT_EQ(editor.trustedCertificate, certificate.Fingerprint());
}

TEST_F(TlsSessionTest, AChangedCertificateIsRefusedWithoutAQuestionNamingBothFingerprints)
{
    const TestCertificate earlier;
    ASSERT_TRUE(earlier.Valid()) << earlier.ErrorText().toStdString();
    ASSERT_NE(earlier.Fingerprint(), certificate.Fingerprint());
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    config.encryption = EncryptionMode::WhenOffered;
    config.trustedFingerprint = editor.trustedCertificate = earlier.Fingerprint();
    requests.trustAnswer = true;

    EXPECT_EQ(RefusedLogIn(server), QStringList({"AUTH TLS"}));
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
    EXPECT_EQ(ErrorMessage(), CertificateChangedMessage(earlier.Fingerprint(), certificate.Fingerprint()));
    EXPECT_TRUE(ErrorMessage().contains(QStringLiteral("Trusted: ") + earlier.Fingerprint()));
    EXPECT_TRUE(ErrorMessage().contains(QStringLiteral("Offered now: ") + certificate.Fingerprint()));
    EXPECT_EQ(editor.trustedCertificate, earlier.Fingerprint());
}

struct RefusedProtectionCase
{
    const char* name;
    EncryptionMode encryption;
    bool trusted; // the profile holds the certificate's fingerprint when the session starts
    bool goesOn;
};

// Joins the fixture's helpers with GetParam, so that both modes run through one test body.
class TlsRefusedProtectionTest : public TlsSessionTest, public ::testing::WithParamInterface<RefusedProtectionCase>
{
};

// A server that encrypts the control connection but refuses PROT P: files would go unencrypted. That is
// allowed only where the session did not start out requiring TLS: a certificate trusted during the
// session's own negotiation does not change it.
TEST_P(TlsRefusedProtectionTest, GoesOnPlainWithANoteOnlyWhenTlsIsNotRequired)
{
    FtpServerFixture server(FtpServerOptions()
                                .OfferTls(certificate.PemFile())
                                .Reply(QStringLiteral("PROT"), QStringLiteral("536 Protection level not supported.")));
    config.encryption = GetParam().encryption;
    if (GetParam().trusted)
        config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    requests.trustAnswer = true;
    if (GetParam().goesOn) {
        ASSERT_TRUE(StartConnectAndLogIn(server));
        EXPECT_FALSE(client.tls.dataProtected);
        EXPECT_TRUE(record.SessionLog.contains(
            QStringLiteral("The server does not encrypt data connections: files go unencrypted.")));
        EXPECT_EQ(ErrorMessage(), QString());
    } else {
        RefusedLogIn(server);
        EXPECT_EQ(ErrorMessage(), DataProtectionRequiredMessage());
        EXPECT_EQ(ErrorMessage(),
                  QStringLiteral("The server does not encrypt data connections (PROT P was refused), "
                                 "and this profile requires encryption."));
    }
    EXPECT_EQ(server.Commands(), kEncryptedLogin);
    EXPECT_EQ(requests.askedToTrust.size(), GetParam().trusted ? 0 : 1);
    EXPECT_EQ(requests.askedToSendUnencrypted, 0);
}

// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace. Without it,
// a failure would print the case as raw bytes.
void PrintTo(const RefusedProtectionCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, TlsRefusedProtectionTest,
                         ::testing::Values(RefusedProtectionCase{"WhenOfferedTrustedInThisSession",
                                                                 EncryptionMode::WhenOffered, false, true},
                                           RefusedProtectionCase{"WhenOfferedWithATrustedFingerprint",
                                                                 EncryptionMode::WhenOffered, true, false},
                                           RefusedProtectionCase{"Required", EncryptionMode::Required, true, false}),
                         [](const ::testing::TestParamInfo<RefusedProtectionCase>& info) { return info.param.name; });

// The server refuses plain data connections: a stored copy shows the data went encrypted.
TEST_F(TlsSessionTest, AnUploadGoesByteForByteOverAnEncryptedActiveDataConnection)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    config.encryption = EncryptionMode::Required;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    ASSERT_TRUE(StartConnectAndLogIn(server));
    const QByteArray bytes = PatternBytes(1000003);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    record.QueuedFileCount = 1;

    ASSERT_TRUE(UploadFile(client, local, QStringLiteral("/sample.bin"))) << record.SessionLog.toStdString();
    EXPECT_EQ(Stored(server.Root(), QStringLiteral("sample.bin")), bytes);
    EXPECT_EQ(record.UploadedByteTotal, bytes.size());
    const QStringList commands = server.Commands();
    ASSERT_EQ(commands.size(), 8);
    EXPECT_EQ(commands.mid(0, 5), kEncryptedLogin);
    EXPECT_EQ(commands.at(5), QStringLiteral("TYPE I"));
    EXPECT_TRUE(commands.at(6).startsWith(QLatin1String("PORT 127,0,0,1,")));
    EXPECT_EQ(commands.at(7), QStringLiteral("STOR /sample.bin"));
    EXPECT_TRUE(record.SessionLog.endsWith(QLatin1String("\r\n226 Transfer complete.")))
        << record.SessionLog.toStdString();
    EXPECT_EQ(ErrorMessage(), QString());
}

// A data connection this program opens itself (passive mode) is encrypted by the same step as an
// accepted one, once it is up.
TEST_F(TlsSessionTest, ADataConnectionThatTheProgramConnectsIsEncryptedTheSameWay)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    config.encryption = EncryptionMode::Required;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    ASSERT_TRUE(StartConnectAndLogIn(server));
    QString text;
    ASSERT_TRUE(SendCommand(client, QStringLiteral("TYPE I")));
    ASSERT_EQ(ReadReply(client, text), 200);
    ASSERT_TRUE(SendCommand(client, QStringLiteral("PASV")));
    ASSERT_EQ(ReadReply(client, text), 227);
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("\\((\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)\\)")).match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const int port = match.captured(5).toInt() * 256 + match.captured(6).toInt();

    SocketControl& data = client.Data();
    data.SetRemoteHost(QStringLiteral("127.0.0.1"));
    data.SetRemotePort(QString::number(port));
    data.SetTimeout(10000);
    ASSERT_EQ(data.Connect(), kSocketOk) << data.LastError().toStdString();
    ASSERT_TRUE(SendCommand(client, QStringLiteral("STOR /passive.bin")));
    ASSERT_EQ(ReadReply(client, text) / 100, 1) << text.toStdString();
    ASSERT_TRUE(StartDataEncryption(client)) << ErrorMessage().toStdString();
    EXPECT_TRUE(data.Encrypted());

    const QByteArray bytes = PatternBytes(200001, 3);
    for (qint64 offset = 0; offset < bytes.size(); offset += 4096) {
        const QByteArray block = bytes.mid(offset, 4096);
        qint64 length = block.size();
        ASSERT_EQ(data.Send(block, length), block.size()) << data.LastError().toStdString();
    }
    data.Finish();
    EXPECT_EQ(ReadReply(client, text), 226) << text.toStdString();
    EXPECT_EQ(Stored(server.Root(), QStringLiteral("passive.bin")), bytes);
}

// vsftpd insists that each data connection resumes the control connection's TLS session.
TEST_F(TlsSessionTest, UploadsToVsftpdResumeTheControlConnectionsTlsSession)
{
    const QString why = VsftpdFixture::Unavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    VsftpdFixture server;
    server.RequireTls(certificate.CertificateFile(), certificate.KeyFile());
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    config.encryption = EncryptionMode::Required;
    requests.trustAnswer = true;
    ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
    EXPECT_EQ(requests.askedToTrust.size(), 1);

    // A large file, then small ones: a data connection closed right after its handshake must still
    // deliver the whole file and its TLS close.
    const qint64 sizes[] = {3 * 1024 * 1024 + 5, 1, 4096, 10000, 77};
    record.QueuedFileCount = static_cast<int>(std::size(sizes));
    quint32 seed = 7;
    for (const qint64 size : sizes) {
        SCOPED_TRACE(size);
        const QString name = QStringLiteral("file%1.bin").arg(size);
        const QByteArray bytes = PatternBytes(size, seed++);
        ASSERT_TRUE(UploadFile(client, tree.AddFile(name, bytes), QLatin1Char('/') + name))
            << server.Log().toStdString();
        EXPECT_EQ(Stored(server.Root(), name), bytes);
    }
    EXPECT_EQ(requests.askedToTrust.size(), 1);
    // vsftpd's own account: the control connection's TLS session was new, every data connection's
    // resumed it.
    const QString log = server.Log();
    EXPECT_EQ(log.count(QStringLiteral(", not reused,")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(", reused,")), static_cast<qsizetype>(std::size(sizes))) << log.toStdString();
    const QStringList commands = server.Commands();
    ASSERT_GE(commands.size(), 5);
    EXPECT_EQ(commands.mid(0, 5),
              QStringList({"AUTH TLS", "USER " + server.User(), "PASS <password>", "PBSZ 0", "PROT P"}));
    EXPECT_EQ(ErrorMessage(), QString());
}

} // namespace

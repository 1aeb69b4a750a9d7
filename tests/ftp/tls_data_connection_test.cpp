// Encrypted sessions with each kind of data connection: uploads in passive mode and in Auto against
// pyftpdlib and vsftpd, both refusing plain data connections, and Auto's fall-back to passive mode with
// TLS on. The stored copies, byte for byte, show that every data connection was encrypted.

#include "file_send_probe.h"
#include "ftp/data_connection.h"
#include "ftp/log_in.h"
#include "ftp/tls_negotiation.h"
#include "ftp/upload_file.h"
#include "platform/unwind.h"
#include "support/vsftpd_fixture.h"
#include "tls_client_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>

namespace {

enum class ServerMake
{
    Pyftpdlib,
    Vsftpd,
};

struct TlsDataCase
{
    const char* name;
    ServerMake make;
    EncryptionMode encryption;
    DataConnectionMode dataConnection;
    // What the session offers for each file: on loopback Auto stays active.
    const char* offer;
};

void PrintTo(const TlsDataCase& tlsCase, std::ostream* out)
{
    *out << tlsCase.name;
}

// The commands after the login, each PORT without its argument.
QStringList AfterLogin(const QStringList& commands, qsizetype loginLength)
{
    QStringList after = commands.mid(loginLength);
    for (QString& command : after) {
        if (command.startsWith(QLatin1String("PORT ")))
            command = QStringLiteral("PORT");
    }
    return after;
}

class TlsDataConnectionTest : public TlsClientTest
{
protected:
    // A large file, then small ones: each goes over a data connection of its own.
    void UploadFiles(const QString& root, QStringList& expectedAfterLogin, const char* offer)
    {
        const qint64 sizes[] = {2 * 1024 * 1024 + 11, 1, 4096, 70001};
        record.QueuedFileCount = static_cast<int>(std::size(sizes));
        qint64 total = 0;
        quint32 seed = 5;
        for (const qint64 size : sizes) {
            SCOPED_TRACE(size);
            const QString name = QStringLiteral("file%1.bin").arg(size);
            const QByteArray bytes = PatternBytes(size, seed++);
            EXPECT_TRUE(UploadFile(client, tree.AddFile(name, bytes), QLatin1Char('/') + name))
                << record.SessionLog.toStdString();
            EXPECT_EQ(Stored(root, name), bytes);
            total += size;
            expectedAfterLogin << QStringLiteral("TYPE I") << QString::fromLatin1(offer)
                               << QStringLiteral("STOR /") + name;
        }
        EXPECT_EQ(record.UploadedFileCount, static_cast<int>(std::size(sizes)));
        EXPECT_EQ(record.UploadedByteTotal, total);
    }
};

class TlsDataModeTest : public TlsDataConnectionTest, public ::testing::WithParamInterface<TlsDataCase>
{
};

TEST_P(TlsDataModeTest, FilesArriveWholeOverEncryptedDataConnections)
{
    const TlsDataCase& tlsCase = GetParam();
    config.encryption = tlsCase.encryption;
    config.dataConnection = tlsCase.dataConnection;
    requests.trustAnswer = true;
    QStringList expected;

    if (tlsCase.make == ServerMake::Pyftpdlib) {
        FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
        ASSERT_TRUE(client.tls.dataProtected);
        UploadFiles(server.Root(), expected, tlsCase.offer);
        const QStringList commands = server.Commands();
        EXPECT_EQ(commands.mid(0, 5), QStringList({"AUTH TLS", "USER tester", "PASS secret", "PBSZ 0", "PROT P"}));
        EXPECT_EQ(AfterLogin(commands, 5), expected);
    } else {
        const QString why = VsftpdFixture::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        VsftpdFixture server;
        server.RequireTls(certificate.CertificateFile(), certificate.KeyFile());
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
        ASSERT_TRUE(client.tls.dataProtected);
        UploadFiles(server.Root(), expected, tlsCase.offer);
        const QStringList commands = server.Commands();
        EXPECT_EQ(commands.mid(0, 5),
                  QStringList({"AUTH TLS", "USER " + server.User(), "PASS <password>", "PBSZ 0", "PROT P"}));
        EXPECT_EQ(AfterLogin(commands, 5), expected);
        // vsftpd's own account: every data connection resumed the control connection's TLS session.
        const QString log = server.Log();
        EXPECT_EQ(log.count(QStringLiteral(", not reused,")), 1) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral(", reused,")), 4) << log.toStdString();
    }
    EXPECT_EQ(requests.askedToTrust.size(), 1);
    EXPECT_EQ(editor.trustedCertificate, certificate.Fingerprint());
    EXPECT_FALSE(record.SessionLog.contains(PassiveFallBackNote()));
    EXPECT_EQ(ErrorMessage(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TlsDataModeTest,
    ::testing::Values(TlsDataCase{"PyftpdlibRequiredPassive", ServerMake::Pyftpdlib, EncryptionMode::Required,
                                  DataConnectionMode::Passive, "EPSV"},
                      TlsDataCase{"PyftpdlibWhenOfferedPassive", ServerMake::Pyftpdlib, EncryptionMode::WhenOffered,
                                  DataConnectionMode::Passive, "EPSV"},
                      TlsDataCase{"PyftpdlibRequiredAuto", ServerMake::Pyftpdlib, EncryptionMode::Required,
                                  DataConnectionMode::Auto, "PORT"},
                      TlsDataCase{"PyftpdlibWhenOfferedAuto", ServerMake::Pyftpdlib, EncryptionMode::WhenOffered,
                                  DataConnectionMode::Auto, "PORT"},
                      TlsDataCase{"VsftpdRequiredPassive", ServerMake::Vsftpd, EncryptionMode::Required,
                                  DataConnectionMode::Passive, "EPSV"},
                      TlsDataCase{"VsftpdWhenOfferedPassive", ServerMake::Vsftpd, EncryptionMode::WhenOffered,
                                  DataConnectionMode::Passive, "EPSV"},
                      TlsDataCase{"VsftpdRequiredAuto", ServerMake::Vsftpd, EncryptionMode::Required,
                                  DataConnectionMode::Auto, "PORT"},
                      TlsDataCase{"VsftpdWhenOfferedAuto", ServerMake::Vsftpd, EncryptionMode::WhenOffered,
                                  DataConnectionMode::Auto, "PORT"}),
    [](const ::testing::TestParamInfo<TlsDataCase>& info) { return info.param.name; });

struct FallBackCase
{
    const char* name;
    EncryptionMode encryption;
    // The server never connects back (true), or refuses PORT (false).
    bool neverConnects;
};

void PrintTo(const FallBackCase& fallBack, std::ostream* out)
{
    *out << fallBack.name;
}

class TlsFallBackTest : public TlsDataConnectionTest, public ::testing::WithParamInterface<FallBackCase>
{
};

// The first file's active attempt fails; it goes again over an encrypted passive connection, and so does
// the rest of the session.
TEST_P(TlsFallBackTest, AutoFallsBackToEncryptedPassiveConnections)
{
    const FallBackCase& fallBack = GetParam();
    FtpServerOptions options = FtpServerOptions().RequireTls(certificate.PemFile());
    if (fallBack.neverConnects)
        options.NoDataConnection();
    else
        options.RefusePort();
    FtpServerFixture server(options);
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    config.encryption = fallBack.encryption;
    config.dataConnection = DataConnectionMode::Auto;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    SetConnectTimeout(QStringLiteral("1"));
    ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
    ASSERT_EQ(SessionDataConnectionKind(client), DataConnectionKind::Active);

    const QByteArray one = PatternBytes(600 * 1024 + 7, 3);
    const QByteArray two = PatternBytes(9000, 4);
    record.QueuedFileCount = 2;
    // Encrypted data is copied through the program for TLS: the system never sends from the file.
    const FileSendProbe probe(client.Data(), FileSendProbe::Kind::PassOn);
    EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), one), QStringLiteral("/one.bin")))
        << record.SessionLog.toStdString();
    EXPECT_TRUE(UploadFile(client, tree.AddFile(QStringLiteral("two.bin"), two), QStringLiteral("/two.bin")))
        << record.SessionLog.toStdString();
    EXPECT_EQ(Stored(server.Root(), QStringLiteral("one.bin")), one);
    EXPECT_EQ(Stored(server.Root(), QStringLiteral("two.bin")), two);
    EXPECT_EQ(record.UploadedFileCount, 2);
    EXPECT_EQ(record.UploadedByteTotal, one.size() + two.size());
    EXPECT_EQ(probe.Calls(), 0);

    const QStringList firstTry = fallBack.neverConnects ? QStringList({"TYPE I", "PORT", "STOR /one.bin", "ABOR"})
                                                        : QStringList({"TYPE I", "PORT"});
    EXPECT_EQ(AfterLogin(server.Commands(), 5),
              firstTry + QStringList({"EPSV", "STOR /one.bin", "TYPE I", "EPSV", "STOR /two.bin"}));
    EXPECT_EQ(record.SessionLog.count(QStringLiteral("\r\n") + PassiveFallBackNote()), 1);
    EXPECT_EQ(SessionDataConnectionKind(client), DataConnectionKind::Passive);
    EXPECT_TRUE(client.tls.dataProtected);
    EXPECT_TRUE(client.Control().Encrypted());
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
    EXPECT_EQ(ErrorMessage(), QString());
}

INSTANTIATE_TEST_SUITE_P(Faults, TlsFallBackTest,
                         ::testing::Values(FallBackCase{"RequiredNeverConnects", EncryptionMode::Required, true},
                                           FallBackCase{"WhenOfferedNeverConnects", EncryptionMode::WhenOffered, true},
                                           FallBackCase{"RequiredPortRefused", EncryptionMode::Required, false},
                                           FallBackCase{"WhenOfferedPortRefused", EncryptionMode::WhenOffered, false}),
                         [](const ::testing::TestParamInfo<FallBackCase>& info) { return info.param.name; });

// EPSV refused and a PASV reply naming another address: the encrypted data connections go to the
// server's own address, and the certificate they offer is the control connection's.
TEST_F(TlsDataConnectionTest, APasvReplyNamingAnotherAddressStillGivesEncryptedConnectionsToTheServer)
{
    FtpServerFixture server(FtpServerOptions()
                                .RequireTls(certificate.PemFile())
                                .RefuseEpsv()
                                .NamePassiveAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    config.encryption = EncryptionMode::Required;
    config.dataConnection = DataConnectionMode::Passive;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
    QStringList expected;
    UploadFiles(server.Root(), expected, "PASV");
    expected.insert(1, QStringLiteral("EPSV"));
    EXPECT_EQ(AfterLogin(server.Commands(), 5), expected);
    EXPECT_EQ(record.SessionLog.count(QStringLiteral("The server's PASV reply named the address 127.0.0.2")), 1);
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
    EXPECT_EQ(ErrorMessage(), QString());
}

struct BadDataConnectionCase
{
    const char* name;
    DataConnectionMode dataConnection;
};

void PrintTo(const BadDataConnectionCase& other, std::ostream* out)
{
    *out << other.name;
}

class TlsBadDataConnectionTest : public TlsDataConnectionTest,
                                 public ::testing::WithParamInterface<BadDataConnectionCase>
{
};

// The control connection's certificate was trusted; a data connection offering another one is not the
// same server, whichever side opened it: the session ends before any of the file goes out.
TEST_P(TlsBadDataConnectionTest, ADataConnectionWithAnotherCertificateEndsTheSession)
{
    const TestCertificate other;
    ASSERT_TRUE(other.Valid()) << other.ErrorText().toStdString();
    FtpServerFixture server(
        FtpServerOptions().RequireTls(certificate.PemFile()).OfferOtherDataCertificate(other.PemFile()));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    config.encryption = EncryptionMode::Required;
    config.dataConnection = GetParam().dataConnection;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
    record.QueuedFileCount = 1;

    EXPECT_THROW(
        UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), PatternBytes(100000)), QStringLiteral("/one.bin")),
        SessionUnwind);
    EXPECT_EQ(ErrorMessage(),
              QStringLiteral("The data connection came with another certificate than the control connection.\r\n\r\n"
                             "Control connection: %1\r\nData connection: %2")
                  .arg(certificate.Fingerprint(), other.Fingerprint()));
    EXPECT_TRUE(Stored(server.Root(), QStringLiteral("one.bin")).isEmpty());
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_TRUE(requests.askedToTrust.isEmpty());
    EXPECT_EQ(editor.trustedCertificate, certificate.Fingerprint());
}

INSTANTIATE_TEST_SUITE_P(Modes, TlsBadDataConnectionTest,
                         ::testing::Values(BadDataConnectionCase{"Active", DataConnectionMode::Active},
                                           BadDataConnectionCase{"Passive", DataConnectionMode::Passive}),
                         [](const ::testing::TestParamInfo<BadDataConnectionCase>& info) { return info.param.name; });

// The server agrees to PROT P but keeps its data connections plain: the handshake on the data
// connection gets no answer, and once the time-out is over the session ends with its message.
TEST_P(TlsBadDataConnectionTest, ADataConnectionThatStaysPlainEndsTheSession)
{
    FtpServerFixture server(FtpServerOptions()
                                .OfferTls(certificate.PemFile())
                                .Reply(QStringLiteral("PROT"), QStringLiteral("200 Protection level set to P")));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    config.encryption = EncryptionMode::Required;
    config.dataConnection = GetParam().dataConnection;
    config.trustedFingerprint = editor.trustedCertificate = certificate.Fingerprint();
    SetConnectTimeout(QStringLiteral("1"));
    ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password()));
    ASSERT_TRUE(client.tls.dataProtected);
    record.QueuedFileCount = 1;

    EXPECT_THROW(
        UploadFile(client, tree.AddFile(QStringLiteral("one.bin"), PatternBytes(100000)), QStringLiteral("/one.bin")),
        SessionUnwind);
    EXPECT_EQ(ErrorMessage(),
              QStringLiteral("The data connection could not be encrypted: The encryption handshake timed out."));
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_FALSE(client.Control().Active());
    EXPECT_FALSE(client.Data().Active());
}

struct IPv6Case
{
    const char* name;
    DataConnectionMode dataConnection;
    const char* offer;
};

void PrintTo(const IPv6Case& ipv6, std::ostream* out)
{
    *out << ipv6.name;
}

class TlsIPv6Test : public TlsDataConnectionTest, public ::testing::WithParamInterface<IPv6Case>
{
};

// EPRT and EPSV carry an encrypted IPv6 session's data in either mode. The certificate names 127.0.0.1,
// not ::1, so it is put to the user once.
TEST_P(TlsIPv6Test, AnEncryptedIPv6SessionGetsItsFiles)
{
    FtpServerFixture server(FtpServerOptions().ListenOnIPv6Loopback().RequireTls(certificate.PemFile()));
    if (!server.Start())
        GTEST_SKIP() << "no IPv6 loopback here: " << server.ErrorText().toStdString();
    config.encryption = EncryptionMode::Required;
    config.dataConnection = GetParam().dataConnection;
    requests.trustAnswer = true;
    ASSERT_TRUE(Connect(server.PortText(), server.Host()));
    ASSERT_TRUE(LogIn(client, server.User(), server.Password())) << record.SessionLog.toStdString();
    ASSERT_EQ(client.Control().LocalAddress(), QStringLiteral("::1"));
    QStringList expected;
    UploadFiles(server.Root(), expected, GetParam().offer);
    QStringList commands = AfterLogin(server.Commands(), 5);
    for (QString& command : commands) {
        if (command.startsWith(QLatin1String("EPRT |2|::1|")))
            command = QStringLiteral("EPRT");
    }
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(requests.askedToTrust.size(), 1);
    EXPECT_EQ(ErrorMessage(), QString());
}

INSTANTIATE_TEST_SUITE_P(Modes, TlsIPv6Test,
                         ::testing::Values(IPv6Case{"Active", DataConnectionMode::Active, "EPRT"},
                                           IPv6Case{"Passive", DataConnectionMode::Passive, "EPSV"}),
                         [](const ::testing::TestParamInfo<IPv6Case>& info) { return info.param.name; });

} // namespace

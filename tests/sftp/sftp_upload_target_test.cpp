// The SFTP target against a real OpenSSH sshd: the host key, each way of logging in, folders and files
// as they arrive on the server, and the ends a session can come to.

#include "ftp/remote_directory.h"
#include "ftp/upload_texts.h"
#include "platform/unwind.h"
#include "sftp_test_session.h"
#include "support/openssh_server_fixture.h"
#include "support/ssh_client_home.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray ServerBytes(const OpenSshServerFixture& server, const QString& relative)
{
    QFile file(server.Root() + QLatin1Char('/') + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class SftpUploadTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString unavailable = OpenSshServerFixture::Unavailable();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    }

    // Logs in with what the session's config holds; the session's log for a failure's message.
    void LogIn(SftpTestSession& session)
    {
        const LogInOutcome login = session.target.ConnectAndLogIn();
        ASSERT_EQ(login.result, LogInOutcome::Result::LoggedIn)
            << session.Log().toStdString() << server.Log().toStdString();
        session.target.PrepareSession();
    }

    OpenSshServerFixture server;
    SshClientHome client;
    TempTree local;
};

TEST_F(SftpUploadTargetTest, LogsInWithThePasswordMakesFoldersAndStoresFilesWhole)
{
    if (!server.PasswordLogIn())
        GTEST_SKIP() << "sshd run by a user other than root logs in by key only";
    SftpTestSession session(server);
    session.config.password = server.Password();
    const QByteArray page = "<html>index</html>\n";
    const QByteArray photo = PatternBytes(3 * 1024 * 1024 + 17);
    const QString pageFile = local.AddFile(QStringLiteral("index.htm"), page);
    const QString photoFile = local.AddFile(QStringLiteral("photo.bin"), photo);
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    const QString site = server.Root() + QStringLiteral("/pub/site");

    EXPECT_FALSE(session.target.FolderExists(site));
    session.target.EnsureFolder(site);
    EXPECT_TRUE(session.target.FolderExists(site));
    EXPECT_EQ(session.target.UploadFile(pageFile, site + QStringLiteral("/index.htm"), page.size()).result,
              FileOutcome::Result::Stored);
    EXPECT_EQ(session.target.UploadFile(photoFile, site + QStringLiteral("/photo.bin"), photo.size()).result,
              FileOutcome::Result::Stored);
    EXPECT_EQ(session.target.RemoteSize(site + QStringLiteral("/photo.bin")), photo.size());
    session.target.LogOff();
    session.target.Close();

    EXPECT_EQ(ServerBytes(server, QStringLiteral("pub/site/index.htm")), page);
    EXPECT_EQ(ServerBytes(server, QStringLiteral("pub/site/photo.bin")), photo);
    EXPECT_EQ(session.record.UploadedFileCount, 2);
    EXPECT_EQ(session.record.UploadedByteTotal, page.size() + photo.size());
    EXPECT_EQ(session.events.lastProgress, photo.size());
    const QString log = session.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Connected to 127.0.0.1:") + server.PortText()));
    EXPECT_TRUE(log.contains(QStringLiteral("Host key accepted: ED25519 ") + server.HostKeyFingerprint()));
    EXPECT_TRUE(log.contains(QStringLiteral("Logged in with the password")));
    EXPECT_TRUE(log.contains(QStringLiteral("Made folder ") + server.Root() + QStringLiteral("/pub")));
    EXPECT_TRUE(log.contains(QStringLiteral("Made folder ") + site));
    EXPECT_TRUE(log.contains(QStringLiteral("Stored ") + site + QStringLiteral("/photo.bin, 3,145,745 bytes")));
    EXPECT_FALSE(log.contains(server.Password()));
}

// Each way in that needs no password, and what the log says of it.
struct KeyCase
{
    const char* name;
    bool passphraseKey;
    bool passphraseInProfile;
    bool agent;
    const char* loggedIn;
};

class SftpKeyLogInTest : public SftpUploadTargetTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(SftpKeyLogInTest, LogsInAndStoresTheFile)
{
    const KeyCase& key = GetParam();
    SftpTestSession session(server);
    const QString keyFile = key.passphraseKey ? server.PassphraseKeyFile() : server.KeyFile();
    if (key.agent) {
        ASSERT_TRUE(client.StartAgent(server.KeyFile())) << client.ErrorText().toStdString();
    } else {
        session.config.keyFile = keyFile;
        if (key.passphraseInProfile)
            session.config.keyPassphrase = server.KeyPassphrase();
        else
            session.requests.passphrase = server.KeyPassphrase();
    }
    const QByteArray bytes = PatternBytes(100000, 7);
    const QString file = local.AddFile(QStringLiteral("data.bin"), bytes);
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    EXPECT_EQ(session.target.UploadFile(file, server.Root() + QStringLiteral("/data.bin"), bytes.size()).result,
              FileOutcome::Result::Stored);
    session.target.LogOff();
    session.target.Close();

    EXPECT_EQ(ServerBytes(server, QStringLiteral("data.bin")), bytes);
    QString expected = QString::fromLatin1(key.loggedIn);
    expected.replace(QStringLiteral("KEY"), keyFile);
    EXPECT_TRUE(session.Log().contains(expected)) << session.Log().toStdString();
    const bool asked = key.passphraseKey && !key.passphraseInProfile;
    EXPECT_EQ(session.requests.askedPassphrases, asked ? QStringList{keyFile} : QStringList{});
    EXPECT_FALSE(session.Log().contains(server.KeyPassphrase()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SftpKeyLogInTest,
    ::testing::Values(KeyCase{"KeyFile", false, false, false, "Logged in with the key KEY"},
                      KeyCase{"KeyFileWithPassphrase", true, true, false, "Logged in with the key KEY"},
                      KeyCase{"KeyFilePassphraseAsked", true, false, false, "Logged in with the key KEY"},
                      KeyCase{"Agent", false, false, true, "Logged in with the SSH agent"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(SftpUploadTargetTest, AKeyFileInTheHomeFolderMayBeNamedWithATilde)
{
    ASSERT_TRUE(QFile::copy(server.KeyFile(), client.Path() + QStringLiteral("/.ssh/id_upload")));
    SftpTestSession session(server);
    session.config.keyFile = QStringLiteral("~/.ssh/id_upload");
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    session.target.Close();
    EXPECT_TRUE(session.Log().contains(QStringLiteral("Logged in with the key ~/.ssh/id_upload")))
        << session.Log().toStdString();
}

TEST_F(SftpUploadTargetTest, AnUnknownHostKeyIsAskedForAndTheAnswerKeptForTheProfile)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    session.config.description = QStringLiteral("My Site");
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    session.target.Close();

    ASSERT_EQ(session.requests.askedHostKeys.size(), 1);
    const UnknownHostKey& asked = session.requests.askedHostKeys.first();
    EXPECT_EQ(asked.hostAndPort, QStringLiteral("127.0.0.1:") + server.PortText());
    EXPECT_EQ(asked.keyType, QStringLiteral("ED25519"));
    EXPECT_EQ(asked.fingerprint, server.HostKeyFingerprint());
    ASSERT_EQ(session.events.choices.size(), 1);
    EXPECT_EQ(session.events.choices.first().setting, ProfileChoice::Setting::TrustedHostKey);
    EXPECT_EQ(session.events.choices.first().profileDescription, QStringLiteral("My Site"));
    EXPECT_EQ(session.events.choices.first().fingerprint, server.HostKeyFingerprint());
    EXPECT_EQ(session.target.AcceptedHostKey(), server.HostKeyFingerprint());
}

TEST_F(SftpUploadTargetTest, AHostKeyNotTrustedEndsTheSessionBeforeTheLogIn)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    session.requests.trustHostKey = false;
    EXPECT_THROW(session.target.ConnectAndLogIn(), SessionUnwind);
    EXPECT_TRUE(session.events.errorMessage.startsWith(QStringLiteral("The server's host key was not trusted")));
    EXPECT_TRUE(session.events.choices.isEmpty());
    EXPECT_FALSE(server.Log().contains(QStringLiteral("Accepted publickey")));
}

// A key the user's known hosts or the profile hold already is not asked for.
struct KnownCase
{
    const char* name;
    bool inKnownHosts;
    bool hashed;
};

class SftpKnownHostKeyTest : public SftpUploadTargetTest, public ::testing::WithParamInterface<KnownCase>
{
};

TEST_P(SftpKnownHostKeyTest, IsAcceptedWithoutAsking)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    if (GetParam().inKnownHosts)
        ASSERT_TRUE(client.WriteKnownHosts(server.KnownHostsLine(), GetParam().hashed));
    else
        session.config.trustedHostKey = server.HostKeyFingerprint();
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    session.target.Close();
    EXPECT_TRUE(session.requests.askedHostKeys.isEmpty());
    EXPECT_TRUE(session.events.choices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Where, SftpKnownHostKeyTest,
                         ::testing::Values(KnownCase{"KnownHosts", true, false},
                                           KnownCase{"HashedKnownHosts", true, true},
                                           KnownCase{"TrustedForTheProfile", false, false}),
                         [](const ::testing::TestParamInfo<KnownCase>& info) { return info.param.name; });

TEST_P(SftpKnownHostKeyTest, ThatChangedEndsTheSessionNamingBothKeys)
{
    const QString before = server.HostKeyFingerprint();
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    if (GetParam().inKnownHosts)
        ASSERT_TRUE(client.WriteKnownHosts(server.KnownHostsLine(), GetParam().hashed));
    else
        session.config.trustedHostKey = before;
    ASSERT_TRUE(server.RestartWithNewHostKey()) << server.ErrorText().toStdString();
    const QString after = server.HostKeyFingerprint();
    ASSERT_NE(before, after);

    EXPECT_THROW(session.target.ConnectAndLogIn(), SessionUnwind);
    EXPECT_TRUE(session.events.errorMessage.contains(before)) << session.events.errorMessage.toStdString();
    EXPECT_TRUE(session.events.errorMessage.contains(after));
    EXPECT_TRUE(session.requests.askedHostKeys.isEmpty());
    EXPECT_FALSE(server.Log().contains(QStringLiteral("Accepted publickey")));
}

TEST_F(SftpUploadTargetTest, AWrongPasswordEndsTheSessionAsTheFtpLogInDoes)
{
    SftpTestSession session(server);
    session.config.password = QStringLiteral("not the password");
    EXPECT_THROW(session.target.ConnectAndLogIn(), SessionUnwind);
    EXPECT_EQ(session.events.errorMessage, QStringLiteral("Invalid Username or Password!"));
    if (server.PasswordLogIn()) {
        EXPECT_TRUE(session.Log().contains(QStringLiteral("tried: password"))) << session.Log().toStdString();
    }
    EXPECT_FALSE(session.Log().contains(QStringLiteral("not the password")));
}

TEST_F(SftpUploadTargetTest, AFolderTheUserCannotWriteEndsTheSessionWithTheFolderMessage)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    const QString locked = server.Root() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    EXPECT_THROW(session.target.EnsureFolder(locked + QStringLiteral("/inner")), SessionUnwind);
    EXPECT_EQ(session.events.errorMessage, DirectoryPermissionDeniedMessage());
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(SftpUploadTargetTest, AFileTheServerWillNotOpenForWritingEndsTheSessionWithThePermissionMessage)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    const QString locked = server.Root() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    const QString file = local.AddFile(QStringLiteral("a.txt"), "a");
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    EXPECT_THROW(session.target.UploadFile(file, locked + QStringLiteral("/a.txt"), 1), SessionUnwind);
    EXPECT_EQ(session.events.errorMessage, PermissionDeniedMessage());
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(SftpUploadTargetTest, SkipsWhatCannotBeSentWithItsNote)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    const QString empty = local.AddFile(QStringLiteral("empty.bin"));
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    EXPECT_EQ(session.target.UploadFile(empty, server.Root() + QStringLiteral("/empty.bin"), 0).result,
              FileOutcome::Result::Skipped);
    EXPECT_EQ(session.target
                  .UploadFile(local.Path(QStringLiteral("gone.bin")), server.Root() + QStringLiteral("/gone.bin"), 5)
                  .noteEnding,
              NotFoundNoteEnding());
    session.target.Close();
    ASSERT_EQ(session.events.ends.size(), 2);
    EXPECT_EQ(session.events.ends.at(0).noteEnding, EmptyFileNoteEnding());
    EXPECT_FALSE(QFile::exists(server.Root() + QStringLiteral("/empty.bin")));
    EXPECT_EQ(session.record.UploadedFileCount, 0);
}

TEST_F(SftpUploadTargetTest, AConnectionDroppedInMidFileEndsTheSessionWithTheTransferMessage)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    const QString file = local.AddMarkedSparseFile(QStringLiteral("big.bin"), 256LL * 1024 * 1024);
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    bool killed = false;
    session.events.onProgress = [&](qint64) {
        if (!killed)
            killed = server.KillSessionProcesses() > 0;
    };
    EXPECT_THROW(session.target.UploadFile(file, server.Root() + QStringLiteral("/big.bin"), 256LL * 1024 * 1024),
                 SessionUnwind);
    EXPECT_TRUE(killed);
    EXPECT_EQ(session.events.errorMessage, TransferErrorMessage());
    EXPECT_EQ(session.record.UploadedFileCount, 0);
}

TEST_F(SftpUploadTargetTest, AnInterruptEndsTheUploadAtOnceAndQuietly)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    const QString file = local.AddMarkedSparseFile(QStringLiteral("big.bin"), 256LL * 1024 * 1024);
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    session.events.onProgress = [&](qint64) {
        session.cancel.Cancel();
        session.target.Interrupt();
    };
    EXPECT_THROW(session.target.UploadFile(file, server.Root() + QStringLiteral("/big.bin"), 256LL * 1024 * 1024),
                 SessionUnwind);
    // Whoever cancelled the session shows its end.
    EXPECT_EQ(session.events.errorMessage, QString());
    EXPECT_LT(session.events.lastProgress, 256LL * 1024 * 1024);
}

TEST_F(SftpUploadTargetTest, ABlankOrMissingStartDirectoryEndsTheSessionAsForFtp)
{
    SftpTestSession session(server);
    session.config.keyFile = server.KeyFile();
    session.config.startDirectory = server.Root() + QStringLiteral("/nowhere");
    ASSERT_EQ(session.target.ConnectAndLogIn().result, LogInOutcome::Result::LoggedIn) << session.Log().toStdString();
    EXPECT_THROW(session.target.PrepareSession(), SessionUnwind);
    EXPECT_EQ(session.events.errorMessage, StartDirectoryRefusedMessage(session.config.startDirectory));
}

TEST_F(SftpUploadTargetTest, NoServerAtThePortIsAFailedConnection)
{
    SftpTestSession session(server);
    const quint16 port = server.Port();
    server.Stop();
    session.config.portText = QString::number(port);
    const LogInOutcome login = session.target.ConnectAndLogIn();
    EXPECT_EQ(login.result, LogInOutcome::Result::NotConnected);
    EXPECT_EQ(login.notConnectedLogLine, QStringLiteral("Could Not Connect To SFTP Server!"));
}

} // namespace

#include "ftp/remote_directory.h"
#include "ftp_client_fixture.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Logged in; the commands and the log of the login are set aside, so a test sees only its own.
class RemoteDirectoryTest : public FtpClientTest
{
protected:
    ::testing::AssertionResult Begin(FtpServerFixture& server, const QStringList& folders = {})
    {
        for (const QString& folder : folders)
            QDir(server.Root()).mkpath(folder);
        ::testing::AssertionResult ready = StartConnectAndLogIn(server);
        commandsBefore = server.Commands().size();
        record.SessionLog.clear();
        events.statuses.clear();
        return ready;
    }

    QStringList CommandsSinceBegin(const FtpServerFixture& server) const
    {
        return server.Commands().mid(commandsBefore);
    }

    qsizetype commandsBefore = 0;
};

// The walk from the top, as EnsureRemotePath takes it and the upload's plan lists it.
TEST(RemotePathLevels, EachLevelFromTheTop)
{
    // The rows follow from splitting at "/", leaving out the first piece and adding "/" and the
    // next piece for each level. "/" splits into two empty pieces and gives one level; the empty
    // path has a single piece and gives none.
    const struct
    {
        const char* path;
        QStringList levels;
    } cases[] = {
        {"/pub/a/b", {"/pub", "/pub/a", "/pub/a/b"}},
        // The text before the first "/" is not used.
        {"pub/a", {"/a"}},
        // Two "/" in a row give a level that ends in "/".
        {"/pub//a", {"/pub", "/pub/", "/pub//a"}},
        {"", {}},
        {"/", {"/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RemotePathLevels(QString::fromUtf8(c.path)), c.levels);
    }
}

TEST_F(RemoteDirectoryTest, WalksAPathFromTheRootAndCreatesTheMissingLevels)
{
    FtpServerFixture server;
    ASSERT_TRUE(Begin(server, {QStringLiteral("pub")}));
    EnsureRemotePath(client, QStringLiteral("/pub/a/b"));

    EXPECT_EQ(CommandsSinceBegin(server),
              QStringList({"CWD /pub", "CWD /pub/a", "MKD /pub/a", "CWD /pub/a/b", "MKD /pub/a/b"}));
    // The probes stay out of the log; the MKD exchanges are in it.
    EXPECT_EQ(record.SessionLog,
              QStringLiteral("\r\nMKD /pub/a\r\n257 /pub/a directory created."
                             "\r\nMKD /pub/a/b\r\n257 /pub/a/b directory created."));
    EXPECT_TRUE(record.LogDialogue);
    EXPECT_TRUE(QFileInfo(server.Root() + QStringLiteral("/pub/a/b")).isDir());
    EXPECT_EQ(events.statuses,
              QStringList({"Checking For Remote Directory", "Checking For Remote Directory",
                           "Creating Remote Directory", "Checking For Remote Directory", "Creating Remote Directory"}));
    EXPECT_EQ(ErrorMessage(), QString());
}

TEST_F(RemoteDirectoryTest, ThePathIsSplitAtEverySlashAndItsFirstPieceIsNotUsed)
{
    struct Case
    {
        const char* path;
        QStringList commands;
        const char* created;
    } cases[] = {
        {"pub/a", {"CWD /a", "MKD /a"}, "a"},
        {"/pub//c", {"CWD /pub", "CWD /pub/", "CWD /pub//c", "MKD /pub//c"}, "pub/c"},
        {"/pub", {"CWD /pub"}, "pub"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FtpServerFixture server;
        ASSERT_TRUE(Begin(server, {QStringLiteral("pub")}));
        EnsureRemotePath(client, QString::fromLatin1(c.path));
        EXPECT_EQ(CommandsSinceBegin(server), c.commands);
        EXPECT_TRUE(QFileInfo(server.Root() + QLatin1Char('/') + QString::fromLatin1(c.created)).isDir());
    }
}

TEST_F(RemoteDirectoryTest, AProbeIsTrueForTheReply250Only)
{
    FtpServerFixture server;
    ASSERT_TRUE(Begin(server, {QStringLiteral("pub")}));
    EXPECT_TRUE(RemoteDirectoryExists(client, QStringLiteral("/pub")));
    EXPECT_FALSE(RemoteDirectoryExists(client, QStringLiteral("/missing")));
    EXPECT_EQ(record.SessionLog, QString());
    EXPECT_TRUE(record.LogDialogue);
}

// However the probe ends, the dialogue is logged again afterwards.
TEST_F(RemoteDirectoryTest, AProbeThatCannotBeSentCountsAsFoundAndLeavesTheLogOn)
{
    EXPECT_TRUE(RemoteDirectoryExists(client, QStringLiteral("/pub")));
    EXPECT_TRUE(record.LogDialogue);
}

TEST_F(RemoteDirectoryTest, AProbeOfAFolderWhoseNameHoldsALineFeedIsNotSentAndTheNextCommandIsLogged)
{
    FtpServerFixture server;
    ASSERT_TRUE(Begin(server, {QStringLiteral("pub")}));
    EXPECT_TRUE(RemoteDirectoryExists(client, QStringLiteral("/pub/a\nb")));
    EXPECT_TRUE(record.LogDialogue);
    MakeRemoteDirectory(client, QStringLiteral("/pub/c"));
    EXPECT_EQ(CommandsSinceBegin(server), QStringList{"MKD /pub/c"});
    EXPECT_TRUE(record.SessionLog.endsWith(QStringLiteral("\r\nMKD /pub/c\r\n257 /pub/c directory created.")))
        << record.SessionLog.toStdString();
}

TEST_F(RemoteDirectoryTest, TheStartDirectoryIsEnteredWithCwd)
{
    FtpServerFixture server;
    ASSERT_TRUE(Begin(server, {QStringLiteral("pub")}));
    config.startDirectory = QStringLiteral("/pub");
    ChangeToStartDirectory(client);
    EXPECT_EQ(CommandsSinceBegin(server), QStringList{"CWD /pub"});
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\nCWD /pub\r\n250 /pub is the current directory."));
    EXPECT_EQ(events.statuses, QStringList{"Changing Remote Directory"});
    EXPECT_GE(events.repaints, 1);
    EXPECT_EQ(ErrorMessage(), QString());
}

TEST_F(RemoteDirectoryTest, ARefusedStartDirectoryEndsTheSessionWithItsMessage)
{
    struct Case
    {
        const char* name;
        FtpServerOptions options;
        QString startdir;
        QString message;
    } cases[] = {
        {"a directory that does not exist", FtpServerOptions(), QStringLiteral("/missing"),
         QStringLiteral("Could not change to directory:\r\n\r\n/missing\r\n\r\non remote server!\r\n\r\nMake sure the "
                        "remote directory exists and that you have spelled it correctly.")},
        {"blanks only", FtpServerOptions().RefuseCwd(), QStringLiteral("   "),
         QStringLiteral("The remote server start directory for this entry is blank! You must supply a starting "
                        "remote directory!")},
        {"empty", FtpServerOptions().RefuseCwd(), QString(),
         QStringLiteral("The remote server start directory for this entry is blank! You must supply a starting "
                        "remote directory!")},
        {"a directory the server refuses, with blanks kept", FtpServerOptions().RefuseCwd(), QStringLiteral(" /pub "),
         QStringLiteral("Could not change to directory:\r\n\r\n /pub \r\n\r\non remote server!\r\n\r\nMake sure the "
                        "remote directory exists and that you have spelled it correctly.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(c.options);
        ASSERT_TRUE(Begin(server, {QStringLiteral("pub")}));
        events.errorMessage.clear();
        config.startDirectory = c.startdir;
        EXPECT_THROW(ChangeToStartDirectory(client), SessionUnwind);
        EXPECT_EQ(ErrorMessage(), c.message);
        EXPECT_EQ(CommandsSinceBegin(server), QStringList{"CWD " + c.startdir});
    }
}

TEST_F(RemoteDirectoryTest, AStartDirectoryThatCannotBeSentIsLetGo)
{
    config.startDirectory = QStringLiteral("/pub");
    ChangeToStartDirectory(client);
    EXPECT_EQ(ErrorMessage(), QString());
}

TEST_F(RemoteDirectoryTest, AnMkdRefusalEndsTheSessionOnlyWhenItSaysPermission)
{
    FtpServerFixture server(FtpServerOptions().RefuseMkd(QStringLiteral("550 Permission denied.")));
    ASSERT_TRUE(Begin(server));
    EXPECT_THROW(EnsureRemotePath(client, QStringLiteral("/a/b")), SessionUnwind);
    EXPECT_EQ(ErrorMessage(),
              QStringLiteral("Could not create directory.\r\n\r\n*Permission Denied* error from server"));
    EXPECT_EQ(CommandsSinceBegin(server), QStringList({"CWD /a", "MKD /a"}));
}

TEST_F(RemoteDirectoryTest, OtherMkdRefusalsAreLetGo)
{
    struct Case
    {
        const char* name;
        FtpServerOptions options;
    } cases[] = {
        {"permission denied in lower case only",
         FtpServerOptions().RefuseMkd(QStringLiteral("550 permission denied."))},
        {"a refusal without a reason", FtpServerOptions().RefuseMkd(QStringLiteral("550 Create directory failed."))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(c.options);
        ASSERT_TRUE(Begin(server));
        EnsureRemotePath(client, QStringLiteral("/a/b"));
        EXPECT_EQ(CommandsSinceBegin(server), QStringList({"CWD /a", "MKD /a", "CWD /a/b", "MKD /a/b"}));
        EXPECT_EQ(ErrorMessage(), QString());
    }
}

TEST_F(RemoteDirectoryTest, MakingADirectoryThatExistsIsLetGo)
{
    FtpServerFixture server;
    ASSERT_TRUE(Begin(server, {QStringLiteral("pub")}));
    MakeRemoteDirectory(client, QStringLiteral("/pub"));
    EXPECT_EQ(CommandsSinceBegin(server), QStringList{"MKD /pub"});
    EXPECT_TRUE(record.SessionLog.startsWith(QStringLiteral("\r\nMKD /pub\r\n550 ")));
    EXPECT_EQ(ErrorMessage(), QString());
}

} // namespace

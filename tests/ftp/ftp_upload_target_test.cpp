#include "ftp/connect_countdown.h"
#include "ftp/connect_to_server.h"
#include "ftp/control_channel.h"
#include "ftp/ftp_upload_target.h"
#include "ftp/log_in.h"
#include "ftp/remote_directory.h"
#include "ftp/server_feature_exchange.h"
#include "ftp/upload_file.h"
#include "ftp/upload_texts.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "test_session.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// The session log without the passive replies, whose ports differ from server to server.
// The log without what differs between two runs of the same steps: the passive replies' ports, and the
// wording of 150, which says whether the server had accepted the passive data connection yet.
std::string LogOfTheDialogue(const SessionRecord& record)
{
    QStringList lines = record.SessionLog.split(QStringLiteral("\r\n"));
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("227 ")) || line.startsWith(QLatin1String("229 "));
    });
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("150 ")))
            line = QStringLiteral("150");
    }
    return lines.join(QStringLiteral("\r\n")).toStdString();
}

QByteArray ServerBytes(const FtpServerFixture& server, const QString& remotePath)
{
    QFile file(server.Root() + remotePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A test session aimed at the server, with its user and password.
void AimAt(TestSession& session, const FtpServerFixture& server, const QString& password)
{
    session.config.host = server.Host();
    session.config.portText = server.PortText();
    session.config.userName = server.User();
    session.config.password = password;
}

struct LocalFiles
{
    TempTree tree;
    QByteArray textBytes = "one\ntwo\n"; // as TYPE A: the server keeps its own line ends
    QByteArray binaryBytes = PatternBytes(70000);
    QString text = tree.AddFile(QStringLiteral("notes.txt"), textBytes);
    QString binary = tree.AddFile(QStringLiteral("photo.bin"), binaryBytes);
    QString empty = tree.AddFile(QStringLiteral("empty.bin"));
    QString missing = tree.Path(QStringLiteral("gone.bin"));
};

TEST(FtpUploadTarget, LogsInMakesFoldersStoresFilesAndTellsSizes)
{
    FtpServerFixture server;
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TestSession session;
    AimAt(session, server, server.Password());
    const LocalFiles local;
    FtpUploadTarget target(session.client);
    UploadTarget& seam = target;

    const LogInOutcome login = seam.ConnectAndLogIn();
    ASSERT_EQ(login.result, LogInOutcome::Result::LoggedIn) << session.record.SessionLog.toStdString();
    EXPECT_EQ(login.notConnectedLogLine, QString());
    seam.PrepareSession();

    EXPECT_FALSE(seam.FolderExists(QStringLiteral("/pub/a/b")));
    seam.EnsureFolder(QStringLiteral("/pub/a/b"));
    EXPECT_TRUE(seam.FolderExists(QStringLiteral("/pub/a/b")));
    EXPECT_TRUE(QFileInfo(server.Root() + QStringLiteral("/pub/a/b")).isDir());

    const struct
    {
        QString localPath;
        QString remotePath;
        FileOutcome::Result result;
        QString note;
    } files[] = {
        {local.text, QStringLiteral("/pub/a/b/notes.txt"), FileOutcome::Result::Stored, QString()},
        {local.binary, QStringLiteral("/pub/a/photo.bin"), FileOutcome::Result::Stored, QString()},
        {local.empty, QStringLiteral("/pub/empty.bin"), FileOutcome::Result::Skipped, EmptyFileNoteEnding()},
        {local.missing, QStringLiteral("/pub/gone.bin"), FileOutcome::Result::Skipped, NotFoundNoteEnding()},
        {local.binary, QStringLiteral("/pub/line\nbreak.bin"), FileOutcome::Result::Skipped, LineBreakNoteEnding()},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.remotePath.toStdString());
        const FileOutcome outcome = seam.UploadFile(f.localPath, f.remotePath, QFileInfo(f.localPath).size());
        EXPECT_EQ(outcome.result, f.result);
        EXPECT_EQ(outcome.noteEnding, f.note);
    }
    EXPECT_EQ(ServerBytes(server, QStringLiteral("/pub/a/b/notes.txt")), local.textBytes);
    EXPECT_EQ(ServerBytes(server, QStringLiteral("/pub/a/photo.bin")), local.binaryBytes);
    EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/pub/empty.bin")));
    EXPECT_EQ(session.record.UploadedFileCount, 2);
    EXPECT_EQ(seam.UnusableNameNote(QStringLiteral("/pub/line\rbreak")), LineBreakNoteEnding());
    EXPECT_EQ(seam.UnusableNameNote(QStringLiteral("/pub/ blank ")), QString());

    // The last file went as TYPE I, in which the server tells sizes.
    EXPECT_EQ(seam.RemoteSize(QStringLiteral("/pub/a/photo.bin")), std::optional<qint64>(local.binaryBytes.size()));
    EXPECT_EQ(seam.RemoteSize(QStringLiteral("/pub/nothing.bin")), std::nullopt);

    seam.LogOff();
    seam.Close();
    EXPECT_FALSE(session.client.Control().Busy());
    EXPECT_EQ(server.Commands().last(), QStringLiteral("QUIT"));
    EXPECT_EQ(session.events.errorMessage, QString());

    // A file given up once the session's token is cancelled ends the session's entries.
    session.cancel.Cancel();
    const FileOutcome afterCancel = seam.UploadFile(local.missing, QStringLiteral("/pub/gone.bin"), 0);
    EXPECT_EQ(afterCancel.result, FileOutcome::Result::SessionEnded);
    EXPECT_EQ(afterCancel.noteEnding, NotFoundNoteEnding());
}

TEST(FtpUploadTarget, ARefusedLoginTearsDownAndAMissingServerIsNotConnected)
{
    FtpServerFixture server;
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TestSession refused;
    AimAt(refused, server, QStringLiteral("wrong"));
    FtpUploadTarget refusedTarget(refused.client);
    EXPECT_THROW(refusedTarget.ConnectAndLogIn(), SessionUnwind);
    EXPECT_EQ(refused.events.errorMessage, QStringLiteral("Invalid Username or Password!"));
    EXPECT_TRUE(refused.events.Steps.contains(QStringLiteral("SessionTornDown")));

    // A port no server listens on any more.
    quint16 closedPort = 0;
    {
        FtpServerFixture gone;
        ASSERT_TRUE(gone.Start());
        closedPort = gone.Port();
    }
    TestSession unanswered;
    unanswered.config.host = QStringLiteral("127.0.0.1");
    unanswered.config.portText = QString::number(closedPort);
    FtpUploadTarget unansweredTarget(unanswered.client);
    const LogInOutcome outcome = unansweredTarget.ConnectAndLogIn();
    EXPECT_EQ(outcome.result, LogInOutcome::Result::NotConnected);
    EXPECT_EQ(outcome.notConnectedLogLine, QStringLiteral("Could Not Connect To FTP Server!"));
    EXPECT_EQ(unanswered.events.Steps.last(), QStringLiteral("LoginEnded"));

    EXPECT_THROW(unansweredTarget.TearDown({QStringLiteral("Gone."), false}), SessionUnwind);
    EXPECT_EQ(unanswered.events.errorMessage, QStringLiteral("Gone."));
    EXPECT_TRUE(unanswered.events.endNotices.isEmpty());
}

// The same session, once through the FTP steps as the session run calls them and once through the
// target: the server sees the same commands and the log holds the same dialogue.
TEST(FtpUploadTarget, TheServerSeesTheDialogueOfTheStepsCalledDirectly)
{
    using Direct = std::function<void(FtpClient&, const LocalFiles&)>;
    using Seam = std::function<void(UploadTarget&, const LocalFiles&)>;
    const struct
    {
        const char* step;
        Direct direct;
        Seam seam;
    } steps[] = {
        {"log in",
         [](FtpClient& client, const LocalFiles&) {
             ASSERT_TRUE(ConnectToServer(client, client.Config().host));
             client.Events().StatusChanged(QStringLiteral("Logging In To Server"), StatusPaint::AtNextFrame);
             ASSERT_TRUE(LogIn(client, client.Config().userName, client.Config().password));
             client.Events().LoginEnded();
         },
         [](UploadTarget& target, const LocalFiles&) {
             ASSERT_EQ(target.ConnectAndLogIn().result, LogInOutcome::Result::LoggedIn);
         }},
        {"prepare",
         [](FtpClient& client, const LocalFiles&) {
             StopConnectCountdown(client);
             ExchangeServerFeatures(client);
             ChangeToStartDirectory(client);
         },
         [](UploadTarget& target, const LocalFiles&) { target.PrepareSession(); }},
        {"folders",
         [](FtpClient& client, const LocalFiles&) {
             if (!RemoteDirectoryExists(client, QStringLiteral("/up/deep")))
                 EnsureRemotePath(client, QStringLiteral("/up/deep"));
         },
         [](UploadTarget& target, const LocalFiles&) {
             if (!target.FolderExists(QStringLiteral("/up/deep")))
                 target.EnsureFolder(QStringLiteral("/up/deep"));
         }},
        {"files",
         [](FtpClient& client, const LocalFiles& local) {
             UploadFile(client, local.text, QStringLiteral("/up/deep/notes.txt"), 0);
             UploadFile(client, local.binary, QStringLiteral("/up/photo.bin"), 0);
             UploadFile(client, local.empty, QStringLiteral("/up/empty.bin"), 0);
         },
         [](UploadTarget& target, const LocalFiles& local) {
             target.UploadFile(local.text, QStringLiteral("/up/deep/notes.txt"), 0);
             target.UploadFile(local.binary, QStringLiteral("/up/photo.bin"), 0);
             target.UploadFile(local.empty, QStringLiteral("/up/empty.bin"), 0);
         }},
        {"log off",
         [](FtpClient& client, const LocalFiles&) {
             SendCommand(client, QStringLiteral("QUIT"));
             QString text;
             ReadReply(client, text);
             client.CloseConnections();
         },
         [](UploadTarget& target, const LocalFiles&) {
             target.LogOff();
             target.Close();
         }},
    };
    const LocalFiles local;
    for (const bool verify : {false, true}) {
        SCOPED_TRACE(verify ? "verified uploads" : "plain uploads");
        FtpServerFixture directServer;
        FtpServerFixture seamServer;
        ASSERT_TRUE(directServer.Start() && seamServer.Start());
        TestSession direct;
        TestSession viaSeam;
        AimAt(direct, directServer, directServer.Password());
        AimAt(viaSeam, seamServer, seamServer.Password());
        // Passive, so that no command carries a port of its own run.
        for (TestSession* session : {&direct, &viaSeam}) {
            session->config.dataConnection = DataConnectionMode::Passive;
            session->config.verifyUploads = verify;
        }
        FtpUploadTarget target(viaSeam.client);
        for (const auto& s : steps) {
            SCOPED_TRACE(s.step);
            const qsizetype directFrom = directServer.Commands().size();
            const qsizetype seamFrom = seamServer.Commands().size();
            s.direct(direct.client, local);
            s.seam(target, local);
            EXPECT_EQ(seamServer.Commands().mid(seamFrom), directServer.Commands().mid(directFrom));
        }
        EXPECT_EQ(LogOfTheDialogue(viaSeam.record), LogOfTheDialogue(direct.record));
        EXPECT_EQ(viaSeam.events.statuses, direct.events.statuses);
        EXPECT_EQ(viaSeam.record.UploadedFileCount, direct.record.UploadedFileCount);
        EXPECT_EQ(ServerBytes(seamServer, QStringLiteral("/up/photo.bin")), local.binaryBytes);
    }
}

} // namespace

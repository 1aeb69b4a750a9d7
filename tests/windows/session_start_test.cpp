// A drop on the real main window runs the real session: the confirmation box, the switch into transfer
// mode, the connect with its countdown, the login and the start directory against the real fixture
// server, then the upload, QUIT and the way the session ends.

#include "session_drop_driver.h"
#include "session_test_windows.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "widgets/c_progress_bar.h"
#include "windows/frm_main.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The two connects that fail below, to a blank host and to ::1, must both end with this text,
// which goes through AsShown before it is compared with the error window's.
const QString kNotConnected
    = QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and "
                     "make sure you have a good network connection!");

// Keeps the order in which the server received the commands, and any repeats, so a test can check
// which files were sent and in what order without regard to the commands between them.
QStringList StoreCommands(const QStringList& commands)
{
    QStringList stores;
    for (const QString& command : commands) {
        if (command.startsWith(QLatin1String("STOR ")))
            stores << command;
    }
    return stores;
}

// Adds nothing to the base fixture, which supplies tree and window; it only gives these tests a
// suite name of their own.
class SessionStartTest : public DropSessionTest
{
};

TEST_F(SessionStartTest, TheConfirmationNamesTheDropAndTheProfileAndYesRunsTheSessionToQuit)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    QDir(server.Root()).mkpath(QStringLiteral("pub"));
    FillEditor(server, QStringLiteral("/pub"));
    // Three dropped files and one dropped folder that holds two files.
    const QStringList drop{tree.AddFile(QStringLiteral("a.txt"), "a"), tree.AddFile(QStringLiteral("b.txt"), "b"),
                           tree.AddFile(QStringLiteral("c.txt"), "c"), tree.AddFolder(QStringLiteral("site"))};
    tree.AddFile(QStringLiteral("site/index.htm"), "<p>");
    tree.AddFile(QStringLiteral("site/style.css"), "p{}");
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({drop});

    ASSERT_EQ(answerer.Seen().size(), 1);
    const SeenDialog& box = answerer.Seen().first();
    EXPECT_EQ(box.title, QStringLiteral("Confirm This Upload..."));
    EXPECT_EQ(box.iconKind, QStringLiteral("question"));
    EXPECT_EQ(QSet<QString>(box.buttons.cbegin(), box.buttons.cend()),
              (QSet<QString>{"Yes", "No", QStringLiteral("Show Details\u2026")}));
    EXPECT_EQ(box.text.split(QLatin1Char('\n')),
              QStringList({
                  "Upload 5 Files, 1 Directory",
                  "Using Server Description: ",
                  "",
                  "Home page",
                  "",
                  "Host: 127.0.0.1",
                  "Port #: " + server.PortText(),
                  "Username: tester",
                  "Transfer Type: Auto Mode",
                  "Server Path: /pub",
              }));

    ASSERT_EQ(seen.size(), 1u);
    const QStringList commands = server.Commands();
    ASSERT_GE(commands.size(), 4);
    EXPECT_EQ(commands.mid(0, 3), QStringList({"USER tester", "PASS secret", "CWD /pub"}));
    EXPECT_EQ(commands.last(), QStringLiteral("QUIT"));
    const QString mirrored = QStringLiteral("STOR /pub") + tree.Root();
    QStringList stores = StoreCommands(commands);
    // The dropped files in the order of the drop; the folder's own files come in the file system's order.
    ASSERT_EQ(stores.size(), 5);
    EXPECT_EQ(stores.mid(0, 3), QStringList({mirrored + "/a.txt", mirrored + "/b.txt", mirrored + "/c.txt"}));
    EXPECT_EQ(QSet<QString>(stores.cbegin() + 3, stores.cend()),
              (QSet<QString>{mirrored + "/site/index.htm", mirrored + "/site/style.css"}));
    EXPECT_EQ(FileBytes(server.Root() + "/pub" + tree.Path("site/style.css")), QByteArray("p{}"));

    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_TRUE(seen[0].statusWindowShown);
    EXPECT_EQ(seen[0].status, QStringLiteral("5 Files Were Uploaded."));
    EXPECT_EQ(seen[0].currentFile, QStringLiteral("All Files Complete"));
    EXPECT_EQ(seen[0].bytesNow, QStringLiteral("9 Bytes Total"));
    EXPECT_TRUE(seen[0].log.startsWith(
        QStringLiteral("\r\nConnecting To 127.0.0.1...\r\n220 Dropvane test server ready."
                       "\r\nUSER tester\r\n331 Username ok, send password.\r\n230 Login successful."
                       "\r\nCWD /pub\r\n250 /pub is the current directory.\r\n")))
        << seen[0].log.toStdString();
    // The summary is no teardown: the session log ends with the goodbye.
    EXPECT_TRUE(seen[0].log.endsWith(QStringLiteral("\r\nQUIT\r\n221 Goodbye."))) << seen[0].log.toStdString();
    // The main window stays minimised and disabled under the summary until the user closes it.
    EXPECT_TRUE(seen[0].mainWindowMinimized);
    EXPECT_FALSE(seen[0].mainWindowBusyPointer);
    EXPECT_FALSE(seen[0].mainWindowEnabled);
    EXPECT_FALSE(seen[0].socket1Active);
    EXPECT_EQ(seen[0].socket1TimerInterval, 0);
    EXPECT_FALSE(seen[0].log.contains(server.Password()));
    // Close gives the main window back.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->isMinimized());
}

// A late greeting keeps the session in its connect step for a tick of the countdown: what the user
// sees then is taken from inside that tick, after the main window's own handler has run.
TEST_F(SessionStartTest, WhileItConnectsTheStatusWindowShowsTheCountdownAndTheMainWindowGivesWay)
{
    FtpServerFixture server(FtpServerOptions().DelayGreeting(1.6));
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    struct DuringConnect
    {
        bool taken = false;
        QString status;
        bool statusShown = false;
        bool abortEnabled = false, closeEnabled = true, viewLogEnabled = true;
        qint64 barMin = -1, barValue = -1;
        bool mainMinimized = false, mainEnabled = true, mainBusyPointer = false;
    } during;
    QObject context;
    atSessionStart = [&](Session& session) {
        SocketControl& control = session.Client().Control();
        QObject::connect(&control, &SocketControl::Timer, &context, [&] {
            FTPStatus* statusWindow = LoadedStatusWindow();
            if (during.taken || !statusWindow || !control.Busy())
                return;
            during.taken = true;
            during.status = statusWindow->Status->text();
            during.statusShown = statusWindow->isVisible();
            during.abortEnabled = statusWindow->Abort->isEnabled();
            during.closeEnabled = statusWindow->Close->isEnabled();
            during.viewLogEnabled = statusWindow->ViewLog->isEnabled();
            during.barMin = statusWindow->pBar->Min();
            during.barValue = statusWindow->pBar->Value();
            during.mainMinimized = window->isMinimized();
            during.mainEnabled = window->isEnabled();
            during.mainBusyPointer = window->cursor().shape() == Qt::WaitCursor;
        });
    };

    const std::vector<AfterSession> seen = RunDrops({{tree.AddFile(QStringLiteral("one.txt"), "1")}});

    ASSERT_TRUE(during.taken);
    EXPECT_EQ(during.status, QStringLiteral("Connecting - Timeout in 29 seconds"));
    EXPECT_TRUE(during.statusShown);
    EXPECT_TRUE(during.abortEnabled);
    EXPECT_FALSE(during.closeEnabled);
    EXPECT_FALSE(during.viewLogEnabled);
    EXPECT_EQ(during.barMin, 0);
    EXPECT_EQ(during.barValue, 1);
    EXPECT_TRUE(during.mainMinimized);
    EXPECT_FALSE(during.mainEnabled);
    EXPECT_TRUE(during.mainBusyPointer);
    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_EQ(answerer.Seen().first().text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Upload 1 File"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_EQ(seen[0].status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(FileBytes(server.Root() + tree.Path("one.txt")), QByteArray("1"));
}

TEST_F(SessionStartTest, AnsweringNoLeavesTheMainWindowAsItWas)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::No);

    const std::vector<AfterSession> seen = RunDrops({{tree.AddFile(QStringLiteral("one.txt"), "1")}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QStringLiteral("You chose not to transfer any files."));
    // The log holds nothing but the closing lines, without even a "Connecting To" line: the
    // question is asked before the connect begins.
    EXPECT_EQ(seen[0].log, kClosingLines);
    EXPECT_TRUE(seen[0].mainWindowEnabled);
    EXPECT_FALSE(seen[0].mainWindowMinimized);
    EXPECT_FALSE(seen[0].mainWindowBusyPointer);
    EXPECT_FALSE(seen[0].statusWindowLoaded);
    // The flag above was recorded when the session ended; this count is taken now and would also
    // find a status window that was left alive.
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPStatus")), 0);
    EXPECT_TRUE(server.Commands().isEmpty());
}

TEST_F(SessionStartTest, ARefusedLoginLeavesTheMainWindowDisabledUntilOK)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server.Host(), server.PortText(), server.User(), QStringLiteral("wrong"), QStringLiteral("/"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    bool enabledBeforeOK = true;
    bool enabledAfterOK = false;

    const std::vector<AfterSession> seen = RunDrops({{tree.AddFile(QStringLiteral("one.txt"), "1")}}, [&](int) {
        enabledBeforeOK = window->isEnabled();
        QTest::mouseClick(LoadedErrorWindow()->cmdOK, Qt::LeftButton);
        enabledAfterOK = window->isEnabled();
    });

    ASSERT_EQ(seen.size(), 1u);
    // The first line as ever, then the server and its reply line as it came.
    const QString refusal = QStringLiteral("530 Authentication failed.");
    EXPECT_EQ(
        seen[0].errorMessage,
        AsShownWithCause(QStringLiteral("Invalid Username or Password!"), server.Host(), server.PortText(), refusal));
    EXPECT_FALSE(seen[0].mainWindowMinimized);
    EXPECT_FALSE(enabledBeforeOK);
    EXPECT_TRUE(enabledAfterOK);
    // The connect countdown ends with the session: an idle program is not woken every second.
    EXPECT_EQ(seen[0].socket1TimerInterval, 0);
    EXPECT_EQ(server.Commands(), QStringList({"USER tester", "PASS wrong"}));
    EXPECT_TRUE(seen[0].log.endsWith(QStringLiteral("\r\n") + refusal
                                     + CauseLogLine(server.Host(), server.PortText(), refusal) + kClosingLines))
        << seen[0].log.toStdString();
}

// Blanks in the host pass the emptiness test but leave nothing to connect to; an IPv6 address is
// connected to like any other host (nothing listens on port 21 of ::1 here).
TEST_F(SessionStartTest, AnEmptyHostAsksNothingABlankOneFailsTheConnectAndAnIPv6OneIsTried)
{
    FillEditor(QString(), QStringLiteral("21"), QStringLiteral("tester"), QStringLiteral("secret"),
               QStringLiteral("/"));
    const QStringList drop{tree.AddFile(QStringLiteral("one.txt"), "1")};
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({drop, drop, drop}, [&](int k) {
        window->editor.hostname->setText(k == 0 ? QStringLiteral("   ") : QStringLiteral("::1"));
    });

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].errorMessage,
              QStringLiteral("Please specify a server! You have not defined a server to upload to."));
    EXPECT_EQ(seen[0].log, kClosingLines);
    EXPECT_TRUE(seen[0].mainWindowEnabled);
    EXPECT_FALSE(seen[0].statusWindowLoaded);

    // A blank host names no server.
    EXPECT_EQ(seen[1].errorMessage, AsShown(kNotConnected));
    EXPECT_EQ(seen[1].log,
              QStringLiteral("\r\nConnecting To    ...\r\nCould Not Connect To FTP Server!") + kClosingLines);
    EXPECT_FALSE(seen[1].mainWindowEnabled);
    EXPECT_FALSE(seen[1].mainWindowBusyPointer);

    const QString refused = QStringLiteral("Connection refused");
    EXPECT_EQ(seen[2].errorMessage,
              AsShownWithCause(kNotConnected, QStringLiteral("::1"), QStringLiteral("21"), refused));
    EXPECT_EQ(seen[2].log,
              QStringLiteral("\r\nConnecting To ::1...\r\nCould Not Connect To FTP Server!")
                  + CauseLogLine(QStringLiteral("::1"), QStringLiteral("21"), refused) + kClosingLines);
    EXPECT_FALSE(seen[2].mainWindowBusyPointer);
    EXPECT_EQ(seen[2].socket1TimerInterval, 0);

    ASSERT_EQ(answerer.Seen().size(), 2);
    EXPECT_TRUE(answerer.Seen()[0].text.contains(QStringLiteral("\nHost:    \n")));
}

TEST_F(SessionStartTest, ThePromptShowsTheFieldsAsTypedAndThePasswordNotAtAllAndTheLoginSendsThemTrimmed)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(QStringLiteral(" 127.0.0.1 "), server.PortText(), QStringLiteral("  tester "),
               QStringLiteral("  secret  "), QStringLiteral("/"));
    window->editor.BinaryMode->setChecked(true);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{tree.AddFile(QStringLiteral("one.txt"), "1")}});

    ASSERT_EQ(answerer.Seen().size(), 1);
    const QString prompt = answerer.Seen().first().text;
    // The label ends with one blank and the typed host begins with another, hence two here; the
    // user name begins with two, hence three in the next check.
    EXPECT_TRUE(prompt.contains(QStringLiteral("\nHost:  127.0.0.1 \n")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("\nUsername:   tester \n")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("\nTransfer Type: Binary Mode\n")));
    EXPECT_FALSE(prompt.contains(QStringLiteral("secret")));
    const QStringList commands = server.Commands();
    ASSERT_GE(commands.size(), 4);
    // The user name and the password lose their outer blanks only on the way to the server. That
    // the server is reached at all shows the same for the host.
    EXPECT_EQ(commands.mid(0, 3), QStringList({"USER tester", "PASS secret", "CWD /"}));
    // The transfer type the prompt named: a .txt file would go in ASCII type in Auto mode.
    EXPECT_TRUE(commands.contains(QStringLiteral("TYPE I")));
    EXPECT_FALSE(commands.contains(QStringLiteral("TYPE A")));
    EXPECT_EQ(StoreCommands(commands), QStringList{"STOR " + tree.Path("one.txt")});
    EXPECT_EQ(commands.last(), QStringLiteral("QUIT"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("1 File Was Uploaded."));
    // The log, like the prompt, keeps the host's blanks.
    EXPECT_TRUE(seen[0].log.startsWith(QStringLiteral("\r\nConnecting To  127.0.0.1 ...")));
}

// The time-out bounds the login's replies: each failing session ends with its own message soon after
// it, and the program goes on to run the next session normally.
TEST_F(SessionStartTest, ASilentServerAndADroppedConnectionEndWithTheirMessageAndTheNextSessionWorks)
{
    SettingsStore().SaveValue(kSetupSection, kConnectTimeoutKey, QStringLiteral("2"));
    FtpServerFixture silent(FtpServerOptions().SilentAfterGreeting());
    FtpServerFixture dropping(FtpServerOptions().DropOn(QStringLiteral("USER")));
    FtpServerFixture working;
    ASSERT_TRUE(Started(silent));
    ASSERT_TRUE(Started(dropping));
    ASSERT_TRUE(Started(working));
    FillEditor(silent);
    DialogAnswerer answerer;
    for (int k = 0; k < 3; ++k)
        answerer.Press(QMessageBox::Yes);
    const QStringList drop{tree.AddFile(QStringLiteral("one.txt"), "1")};

    const std::vector<AfterSession> seen = RunDrops({drop, drop, drop}, [&](int k) {
        window->editor.port->setText(k == 0 ? dropping.PortText() : working.PortText());
    });

    ASSERT_EQ(seen.size(), 3u);
    const QString silentReason = QStringLiteral("No complete reply within 2 seconds.");
    EXPECT_EQ(seen[0].errorMessage,
              AsShownWithCause(QStringLiteral("The server stopped responding."), silent.Host(), silent.PortText(),
                               silentReason));
    EXPECT_GE(seen[0].sessionMs, 1900);
    EXPECT_LT(seen[0].sessionMs, 2000 + 8000);
    EXPECT_EQ(
        seen[1].errorMessage,
        AsShownWithCause(QStringLiteral("The server closed the connection."), dropping.Host(), dropping.PortText()));
    EXPECT_LT(seen[1].sessionMs, 2000 + 8000);
    const QString causes[] = {CauseLogLine(silent.Host(), silent.PortText(), silentReason),
                              CauseLogLine(dropping.Host(), dropping.PortText())};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(seen[k].log.endsWith(QStringLiteral("\r\nUSER tester") + causes[k] + kClosingLines))
            << seen[k].log.toStdString();
        EXPECT_FALSE(seen[k].socket1Active);
        EXPECT_FALSE(seen[k].statusWindowLoaded);
        EXPECT_FALSE(seen[k].mainWindowMinimized);
    }
    EXPECT_EQ(silent.Commands(), QStringList{"USER tester"});
    EXPECT_EQ(dropping.Commands(), QStringList{"USER tester"});
    EXPECT_EQ(seen[2].errorMessage, QString());
    EXPECT_EQ(seen[2].status, QStringLiteral("1 File Was Uploaded."));
    const QStringList commands = working.Commands();
    ASSERT_GE(commands.size(), 4);
    EXPECT_EQ(commands.mid(0, 3), QStringList({"USER tester", "PASS secret", "CWD /"}));
    EXPECT_EQ(StoreCommands(commands), QStringList{"STOR " + tree.Path("one.txt")});
    EXPECT_EQ(commands.last(), QStringLiteral("QUIT"));
    EXPECT_EQ(FileBytes(working.Root() + tree.Path("one.txt")), QByteArray("1"));
}

// QUIT's reply is not examined, and a server that closes instead of answering it has still ended the
// session as asked: each session ends as it would have, not with a read failure. A drop of an empty
// folder stores nothing and ends with its teardown; a drop of a file ends with the summary.
TEST_F(SessionStartTest, AServerThatClosesOnQuitWithoutAReplyEndsTheSessionAsUsual)
{
    FtpServerFixture server(FtpServerOptions().DropOn(QStringLiteral("QUIT")));
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);
    const QStringList emptyFolder{tree.AddFolder(QStringLiteral("empty"))};
    const QStringList oneFile{tree.AddFile(QStringLiteral("one.txt"), "1")};

    const std::vector<AfterSession> seen = RunDrops({emptyFolder, oneFile});

    ASSERT_EQ(seen.size(), 2u);
    const QStringList commands = server.Commands();
    // One server takes both sessions and its command list runs on across them, so there is one
    // QUIT from each.
    EXPECT_EQ(commands.count(QStringLiteral("QUIT")), 2);
    EXPECT_EQ(commands.last(), QStringLiteral("QUIT"));
    // The empty folder adds no STOR of its own.
    EXPECT_EQ(StoreCommands(commands), QStringList{"STOR " + tree.Path("one.txt")});

    EXPECT_EQ(seen[0].errorMessage, QStringLiteral("No files were transferred!"));
    // This session ends in its teardown, so the closing lines follow QUIT. The second ends in the
    // summary, so there QUIT itself is the last text.
    EXPECT_TRUE(seen[0].log.endsWith(QStringLiteral("\r\nQUIT") + kClosingLines)) << seen[0].log.toStdString();
    EXPECT_FALSE(seen[0].statusWindowLoaded);

    EXPECT_EQ(seen[1].errorMessage, QString());
    EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_TRUE(seen[1].log.endsWith(QStringLiteral("\r\n226 Transfer complete.\r\nQUIT")))
        << seen[1].log.toStdString();
    // The missing reply must not leave the user stuck in the summary.
    EXPECT_TRUE(seen[1].closeEnabled);
    EXPECT_FALSE(seen[1].socket1Active);
}

} // namespace

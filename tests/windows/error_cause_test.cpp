// The error window after a session that the server or the connection ended: the first lines as they
// have always been, then the server and why, on lines of their own; the log says the same in one line
// before its closing lines. Real windows, real servers on 127.0.0.1.

#include "connection_settings_driver.h"
#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "windows/connection_settings.h"
#include "windows/frm_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString kNotConnected
    = QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and "
                     "make sure you have a good network connection!");

enum class Server
{
    Stopped, // the port of a server that has just stopped: nothing listens there
    Running,
};

struct CauseCase
{
    const char* name;
    FtpServerOptions (*options)();
    Server server;
    const char* host; // nullptr: the server's own
    const char* password; // nullptr: the right one
    qint64 fileBytes;
    const char* firstLines; // the message as ever
    // The reason as it must read; nullptr: one the system words (a cut connection), a line of its own.
    const char* reason;
};

void PrintTo(const CauseCase& row, std::ostream* out)
{
    *out << row.name;
}

FtpServerOptions Plain()
{
    return FtpServerOptions();
}

const CauseCase kCauseCases[] = {
    {"ARefusedConnect", Plain, Server::Stopped, nullptr, nullptr, 1000, nullptr, "Connection refused"},
    // A name no resolver could take (blanks inside it): the lookup fails here, without asking a name
    // server elsewhere.
    {"AnUnknownHostName", Plain, Server::Running, "no such host", nullptr, 1000, nullptr,
     "The name no such host is not known"},
    {"AWrongPassword", Plain, Server::Running, nullptr, "wrong", 1000, "Invalid Username or Password!",
     "530 Authentication failed."},
    {"ACutInMidFile", [] { return FtpServerOptions().CloseDataAfter(64 * 1024); }, Server::Running, nullptr, nullptr,
     32 * 1024 * 1024, "An Error Occured During The File Transfer", nullptr},
    {"ARefusedFolder", [] { return FtpServerOptions().RefuseMkd(QStringLiteral("550 Permission denied.")); },
     Server::Running, nullptr, nullptr, 1000,
     "Could not create directory.\r\n\r\n*Permission Denied* error from server", "550 Permission denied."},
    {"ARefusedFile", [] { return FtpServerOptions().DenyStore(); }, Server::Running, nullptr, nullptr, 1000,
     "Could not upload file.\r\n\r\n*Permission Denied* error from server", "553 Permission denied."},
};

class ErrorCauseTest : public DropSessionTest, public ::testing::WithParamInterface<CauseCase>
{
};

TEST_P(ErrorCauseTest, TheErrorWindowKeepsItsFirstLinesAndNamesTheServerAndWhy)
{
    const CauseCase& row = GetParam();
    FtpServerFixture server(row.options());
    ASSERT_TRUE(Started(server));
    const QString host = row.host ? QString::fromLatin1(row.host) : server.Host();
    const QString port = server.PortText();
    FillEditor(host, port, server.User(), row.password ? QString::fromLatin1(row.password) : server.Password(),
               QStringLiteral("/"));
    if (row.server == Server::Stopped)
        server.Stop();
    // The file goes into a folder of its own, which the session makes first.
    const QString file = tree.AddFile(QStringLiteral("sub/file.bin"), QByteArray(row.fileBytes, 'x'));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{file}});

    ASSERT_EQ(seen.size(), 1u);
    const QString shown = seen[0].errorMessage;
    const QString firstLines = row.firstLines ? QString::fromLatin1(row.firstLines) : kNotConnected;
    EXPECT_EQ(FirstLinesOf(shown), AsShown(firstLines)) << shown.toStdString();
    QString reason;
    if (row.reason) {
        reason = QString::fromLatin1(row.reason);
    } else {
        // The system's words for the cut, whatever they are on this system: one line, after the server's.
        reason = shown.section(QLatin1Char('\n'), -1);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.startsWith(QLatin1String("Server: "))) << shown.toStdString();
    }
    EXPECT_EQ(shown, AsShownWithCause(firstLines, host, port, reason));
    EXPECT_TRUE(seen[0].log.endsWith(CauseLogLine(host, port, reason) + kClosingLines))
        << seen[0].log.right(400).toStdString();
    EXPECT_EQ(seen[0].log.count(QStringLiteral("\r\nServer ")), 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, ErrorCauseTest, ::testing::ValuesIn(kCauseCases),
                         [](const ::testing::TestParamInfo<CauseCase>& info) { return info.param.name; });

class ErrorCauseSftpTest : public DropSessionTest
{
};

// A profile on SFTP whose port nothing listens on: the same first lines, the server and the system's
// reason after them.
TEST_F(ErrorCauseSftpTest, ARefusedConnectNamesTheServerAndWhy)
{
    FtpServerFixture stopped;
    ASSERT_TRUE(Started(stopped));
    const QString port = stopped.PortText();
    stopped.Stop();
    FillEditor(stopped.Host(), port, QStringLiteral("tester"), QStringLiteral("secret"), QStringLiteral("/"));
    ConnectionSettingsDriver driver([](ConnectionSettings& dialog) {
        dialog.SftpOption->click();
        dialog.OkButton->click();
    });
    QTest::mouseClick(window->ConnectionButton, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(driver.Answered());
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{tree.AddFile(QStringLiteral("one.txt"), "1")}});

    ASSERT_EQ(seen.size(), 1u);
    const QString shown = seen[0].errorMessage;
    EXPECT_EQ(FirstLinesOf(shown), AsShown(kNotConnected));
    const QString reason = shown.section(QLatin1Char('\n'), -1);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(shown, AsShownWithCause(kNotConnected, stopped.Host(), port, reason));
    EXPECT_TRUE(seen[0].log.endsWith(CauseLogLine(stopped.Host(), port, reason) + kClosingLines))
        << seen[0].log.right(400).toStdString();
}

} // namespace

// The desktop notification at the end of a real session: a drop on the real main window, run by the
// real drop loop and session against a real server, with a stand-in notification service on a session
// bus of the test's own.

#include "platform/desktop_notification.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/notification_service_fixture.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {
const QString kNotConnected = QStringLiteral(
    "Connection was not successful!\r\n\r\nCheck your server profile setup and make sure you have a good network "
    "connection!");

// Keeps the main window the active one while the session runs, as when the user works in it.
class KeepTheMainWindowActive
{
public:
    explicit KeepTheMainWindowActive(QWidget* mainWindow)
    {
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [mainWindow] {
            if (!mainWindow->isActiveWindow())
                mainWindow->activateWindow();
        });
        timer.start();
    }

private:
    QTimer timer;
};

enum class Ending
{
    Stored, // the session goes to its end
    NotConnected, // nothing listens at the port
    PermissionDenied, // the server refuses the first STOR with "Permission"
    Declined, // the user answers No to the confirmation
};

struct NoticeCase
{
    const char* name;
    NotificationServiceFixture::Service service;
    int files;
    Ending ending;
    bool mainWindowActive;
    const char* summary; // nullptr: no notification; "" : the error window's first line
};

void PrintTo(const NoticeCase& row, std::ostream* out)
{
    *out << row.name;
}

class SessionEndNoticeTest : public DropSessionTest, public ::testing::WithParamInterface<NoticeCase>
{
};

using Service = NotificationServiceFixture::Service;
const NoticeCase kNoticeCases[] = {
    {"TwelveFilesStored", Service::Running, 12, Ending::Stored, false, "12 files uploaded to 127.0.0.1"},
    {"OneFileStored", Service::Running, 1, Ending::Stored, false, "1 file uploaded to 127.0.0.1"},
    {"NotConnected", Service::Running, 2, Ending::NotConnected, false, ""},
    {"PermissionDenied", Service::Running, 2, Ending::PermissionDenied, false, ""},
    {"DeclinedConfirmation", Service::Running, 2, Ending::Declined, false, nullptr},
    {"MainWindowActive", Service::Running, 2, Ending::Stored, true, nullptr},
    {"MainWindowActiveWhenItEndsEarly", Service::Running, 2, Ending::PermissionDenied, true, nullptr},
    {"NoServiceOnTheBus", Service::Absent, 2, Ending::Stored, false, nullptr},
    // The session ends as ever, and the service that never answers is given up on.
    {"HungService", Service::Hanging, 2, Ending::Stored, false, nullptr},
};

} // namespace

TEST_P(SessionEndNoticeTest, TheDesktopIsToldHowTheSessionEndedWhenTheUserIsNotAtTheMainWindow)
{
    const NoticeCase& row = GetParam();
    NotificationServiceFixture service(row.service);
    ASSERT_TRUE(service.Start()) << service.ErrorText().toStdString();
    FtpServerOptions options;
    if (row.ending == Ending::PermissionDenied)
        options.DenyStore();
    // The status window comes forward as the session starts; the wait for the greeting gives the user
    // time to go back to the main window.
    if (row.mainWindowActive)
        options.DelayGreeting(0.3);
    FtpServerFixture server(options);
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    const QString port = server.PortText();
    if (row.ending == Ending::NotConnected) {
        // The port of a server that has just stopped: the connection is refused at once.
        server.Stop();
    }
    QStringList drop;
    for (int k = 0; k < row.files; ++k)
        drop << tree.AddFile(QStringLiteral("f%1.bin").arg(k), PatternBytes(1000 + k, k + 1));
    DialogAnswerer answerer;
    answerer.Press(row.ending == Ending::Declined ? QMessageBox::No : QMessageBox::Yes);
    std::unique_ptr<KeepTheMainWindowActive> keepActive;
    if (row.mainWindowActive)
        keepActive = std::make_unique<KeepTheMainWindowActive>(window.get());

    bool mainWindowActiveAtTheEnd = false;
    const std::vector<AfterSession> seen
        = RunDrops({drop}, [&](int) { mainWindowActiveAtTheEnd = window->isActiveWindow(); });

    ASSERT_EQ(seen.size(), 1u);
    // The session's own windows come forward by themselves: the main window is not active unless kept so.
    // (After an early end the error window has come forward since, whatever stood before.)
    if (row.ending == Ending::Stored) {
        EXPECT_EQ(mainWindowActiveAtTheEnd, row.mainWindowActive);
    }
    if (row.ending == Ending::Stored) {
        // The summary the status window shows is as it always was.
        EXPECT_EQ(seen[0].errorMessage, QString());
        EXPECT_EQ(seen[0].status,
                  row.files == 1 ? QStringLiteral("1 File Was Uploaded.")
                                 : QStringLiteral("%1 Files Were Uploaded.").arg(row.files));
    } else if (row.ending == Ending::NotConnected) {
        EXPECT_EQ(seen[0].errorMessage,
                  AsShownWithCause(kNotConnected, server.Host(), port, QStringLiteral("Connection refused")));
    } else if (row.ending == Ending::Declined) {
        EXPECT_EQ(seen[0].errorMessage, QStringLiteral("You chose not to transfer any files."));
    }
    // The notification goes out without waiting for the service: its answer comes later.
    EXPECT_TRUE(QTest::qWaitFor([] { return DesktopNotificationsInFlight() == 0; }, 20000));
    const QList<QJsonObject> notifications = service.Notifications();
    if (!row.summary) {
        EXPECT_TRUE(notifications.isEmpty());
        return;
    }
    ASSERT_EQ(notifications.size(), 1);
    const QString summary = notifications[0][QLatin1String("summary")].toString();
    const QString body = notifications[0][QLatin1String("body")].toString();
    if (*row.summary) {
        EXPECT_EQ(summary, QString::fromUtf8(row.summary));
        EXPECT_EQ(body, QString());
    } else {
        // It ended early: the error window's first line, then the profile, the server and the reason.
        ASSERT_FALSE(seen[0].errorMessage.isEmpty());
        const QString shown = seen[0].errorMessage;
        EXPECT_EQ(summary, shown.section(QLatin1Char('\n'), 0, 0));
        const QString reason = row.ending == Ending::NotConnected ? QStringLiteral("Connection refused")
                                                                  : QStringLiteral("553 Permission denied.");
        EXPECT_EQ(body, QStringLiteral("Home page - %1, port %2: %3").arg(server.Host(), port, reason));
    }
    EXPECT_EQ(notifications[0][QLatin1String("app_name")].toString(), QStringLiteral("Dropvane"));
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEndNoticeTest, ::testing::ValuesIn(kNoticeCases),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return info.param.name; });

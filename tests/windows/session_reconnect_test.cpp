// A connection lost in mid-file, through the real main window, the real drop loop and a real server that
// loses it once: with Reconnect chosen in Connection Settings the session connects again, every file
// arrives whole and the summary counts them; without it the error window says what it always said.

#include "connection_settings_driver.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "windows/connection_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The parameter: whether Reconnect is chosen.
class SessionReconnectTest : public DropSessionTest, public ::testing::WithParamInterface<bool>
{
protected:
    // What the user sets in the Connection Settings window before the drop (OK, not saved).
    void ChooseReconnect(bool reconnect)
    {
        ConnectionSettingsDriver driver([&](ConnectionSettings& dialog) {
            dialog.ReconnectWhenDropped->setChecked(reconnect);
            dialog.OkButton->click();
        });
        QTest::mouseClick(window->ConnectionButton, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(driver.Answered());
    }
};

} // namespace

TEST_P(SessionReconnectTest, ALostConnectionIsMadeAgainOnlyWhenReconnectIsChosen)
{
    const bool reconnect = GetParam();
    FtpServerFixture server(FtpServerOptions().LoseOnce(FtpServerOptions::LossOnce::Both, 1024 * 1024));
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    ChooseReconnect(reconnect);
    const QString cut = tree.AddFile(QStringLiteral("cut.bin"), PatternBytes(32 * 1024 * 1024, 1));
    const QString after = tree.AddFile(QStringLiteral("after.bin"), PatternBytes(5000, 2));
    // After the Connection Settings window, which the answerer would take for an unexpected one.
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{cut, after}});

    ASSERT_EQ(seen.size(), 1u);
    const QRegularExpression lost(
        QStringLiteral("\r\nConnection lost \\([^)]+\\)\\. Reconnecting \\(1 of 3\\)\\.\\.\\.\r\n"));
    if (reconnect) {
        EXPECT_EQ(seen[0].errorMessage, QString());
        EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
        EXPECT_EQ(FileBytes(server.Root() + cut), FileBytes(cut));
        EXPECT_EQ(FileBytes(server.Root() + after), FileBytes(after));
        EXPECT_EQ(seen[0].log.count(lost), 1) << seen[0].log.toStdString();
    } else {
        // The message as ever, the server and the system's words for the loss after it.
        const QString message = QStringLiteral("An Error Occured During The File Transfer");
        EXPECT_EQ(FirstLinesOf(seen[0].errorMessage), AsShown(message));
        EXPECT_TRUE(seen[0].errorMessage.startsWith(AsShownWithCause(message, server.Host(), server.PortText())))
            << seen[0].errorMessage.toStdString();
        EXPECT_EQ(seen[0].log.count(lost), 0) << seen[0].log.toStdString();
        EXPECT_EQ(server.Commands().count(QStringLiteral("USER tester")), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, SessionReconnectTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Reconnect" : "NoReconnect");
                         });

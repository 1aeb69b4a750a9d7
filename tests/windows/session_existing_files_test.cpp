// Files already on the server through the real main window, drop loop and session, against a real
// pyftpdlib: the rule chosen in Connection Settings, the plan's line about it, the second drop of the
// same files that sends no STOR, and its summary with the skipped files on a line of their own.

#include "connection_settings_driver.h"
#include "ftp/remote_file_texts.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "windows/connection_settings.h"
#include "windows/ftp_status.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList Stores(const QStringList& commands)
{
    return commands.filter(QRegularExpression(QStringLiteral("^(STOR|APPE|REST) ")));
}

// Over one connection, and over several, each of which asks the server about the files it sends.
class SessionExistingFilesTest : public DropSessionTest, public ::testing::WithParamInterface<int>
{
protected:
    // Skip same with kept times, and the connections, chosen in the window as a user does.
    void ChooseSkipSameWithKeptTimes(int connections)
    {
        ConnectionSettingsDriver driver([connections](ConnectionSettings& dialog) {
            dialog.SkipSameExisting->setChecked(true);
            dialog.KeepTimes->setChecked(true);
            dialog.SimultaneousTransfers->setValue(connections);
            dialog.OkButton->click();
        });
        QTest::mouseClick(window->ConnectionButton, Qt::LeftButton);
        ASSERT_TRUE(driver.Answered());
    }
};

TEST_P(SessionExistingFilesTest, TheSecondDropOfTheSameFilesSkipsThemAndEndsWithTheSummary)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    ChooseSkipSameWithKeptTimes(GetParam());
    const QString first = tree.AddFile(QStringLiteral("one.bin"), PatternBytes(3000, 1));
    const QString second = tree.AddFile(QStringLiteral("two.bin"), PatternBytes(5000, 2));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);
    QStringList skippedLines;
    qsizetype firstSessionCommands = 0;

    const std::vector<AfterSession> seen = RunDrops({{first, second}, {first, second}}, [&](int) {
        FTPStatus* status = LoadedStatusWindow();
        skippedLines << (status && status->Skipped ? status->Skipped->text() : QString());
        if (firstSessionCommands == 0)
            firstSessionCommands = server.Commands().size();
    });

    ASSERT_EQ(seen.size(), 2u);
    const QStringList commands = server.Commands();
    EXPECT_EQ(Stores(commands.mid(0, firstSessionCommands)).size(), 2);
    EXPECT_EQ(Stores(commands.mid(firstSessionCommands)), QStringList());
    EXPECT_EQ(FileBytes(server.Root() + first), PatternBytes(3000, 1));
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[1].errorMessage, QString());
    EXPECT_EQ(seen[1].status, QStringLiteral("0 Files Were Uploaded."));
    EXPECT_EQ(skippedLines, QStringList({QString(), QStringLiteral("2 Skipped (see the log)")}));
    for (const QString& path : {first, second}) {
        EXPECT_TRUE(seen[1].log.contains(QStringLiteral("\r\n\r\n*** Note: ") + path + AlreadyThereNoteEnding()))
            << seen[1].log.toStdString();
    }
    ASSERT_EQ(answerer.Seen().size(), 2);
    EXPECT_TRUE(answerer.Seen().first().detailedText.endsWith(
        QStringLiteral("Files already on the server are skipped when they are the same, otherwise replaced; "
                       "modification times are kept.")))
        << answerer.Seen().first().detailedText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Connections, SessionExistingFilesTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Connections";
                         });

} // namespace

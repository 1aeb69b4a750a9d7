// Sessions over SFTP through the real main window, the real drop loop and a real OpenSSH sshd: the
// confirmation, the host key question and its answer kept with the profile, several connections, and
// every file arriving byte for byte.

#include "connection_settings_driver.h"
#include "ftp/remote_file_texts.h"
#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/openssh_server_fixture.h"
#include "support/ssh_client_home.h"
#include "widgets/c_progress_bar.h"
#include "windows/connection_settings.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SessionSftpTest : public DropSessionTest
{
protected:
    void SetUp() override
    {
        const QString unavailable = OpenSshServerFixture::Unavailable();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        DropSessionTest::SetUp();
        // Slow enough that every connection is up before the first has sent a tree alone.
        server.readLimitBytesPerSecond = 1000 * 1000;
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        FillEditor(server.Host(), server.PortText(), server.User(), QString(), server.Root());
    }

    // SFTP with the server's key file (or the one given), over this many connections (OK, not saved);
    // with skipSame, files the server holds as they are are skipped and times kept.
    void ChooseSftp(int connections, const QString& keyFile = QString(), bool skipSame = false)
    {
        ConnectionSettingsDriver driver([&](ConnectionSettings& dialog) {
            dialog.SftpOption->click();
            if (skipSame) {
                dialog.SkipSameExisting->setChecked(true);
                dialog.KeepTimes->setChecked(true);
            }
            dialog.KeyFile->setText(keyFile.isEmpty() ? server.KeyFile() : keyFile);
            dialog.SimultaneousTransfers->setValue(connections);
            dialog.OkButton->click();
        });
        QTest::mouseClick(window->ConnectionButton, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(driver.Answered());
    }

    OpenSshServerFixture server;
    SshClientHome client;
};

TEST_F(SessionSftpTest, AnUnknownHostKeyIsTrustedOnceAndKeptWithTheProfile)
{
    ChooseSftp(1);
    const QString page = tree.AddFile(QStringLiteral("site/index.htm"), "<html>index</html>\n");
    const QString photo = tree.AddFile(QStringLiteral("site/img/photo.bin"), PatternBytes(300000));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok); // Trust This Key
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{tree.Path(QStringLiteral("site"))}, {page}});

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].errorMessage, QString()) << seen[0].log.toStdString();
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[1].errorMessage, QString()) << seen[1].log.toStdString();
    EXPECT_EQ(FileBytes(server.Root() + page), FileBytes(page));
    EXPECT_EQ(FileBytes(server.Root() + photo), FileBytes(photo));
    // Confirmation, the question, and the second session's confirmation: nothing asked again.
    ASSERT_EQ(answerer.Seen().size(), 3);
    EXPECT_TRUE(answerer.Seen()[0].text.contains(QStringLiteral("Transfer Type: Binary (SFTP)")));
    // The plan names where each file goes, below the start directory.
    EXPECT_TRUE(answerer.Seen()[0].detailedText.contains(server.Root() + photo))
        << answerer.Seen()[0].detailedText.toStdString();
    EXPECT_EQ(answerer.Seen()[1].title, QStringLiteral("Unknown Host Key"));
    EXPECT_TRUE(answerer.Seen()[1].text.startsWith(QStringLiteral("The server's host key is not known")));
    EXPECT_TRUE(answerer.Seen()[1].text.contains(QStringLiteral("127.0.0.1:") + server.PortText()));
    EXPECT_TRUE(answerer.Seen()[1].text.contains(QStringLiteral("ED25519")));
    EXPECT_TRUE(answerer.Seen()[1].text.contains(QStringLiteral("  Profile: "))) << "the question names the profile";
    EXPECT_TRUE(answerer.Seen()[1].informativeText.startsWith(QStringLiteral("SHA256:")));
    EXPECT_TRUE(answerer.Seen()[1].informativeFixedPitch) << "the fingerprint is in a fixed-width face";
    EXPECT_TRUE(answerer.Seen()[1].informativeText.contains(server.HostKeyFingerprint()));
    EXPECT_TRUE(answerer.Seen()[1].buttons.contains(QStringLiteral("Trust This Key")));
    EXPECT_EQ(answerer.Seen()[2].title, answerer.Seen()[0].title);
    const SettingsStore store;
    EXPECT_EQ(store.GetValue(window->editor.server_list->currentText(), kTrustedHostKeyKey, QString()),
              server.HostKeyFingerprint());
    EXPECT_TRUE(seen[0].log.contains(QStringLiteral("Logged in with the key ")));
    EXPECT_TRUE(
        seen[0].log.contains(QStringLiteral("Made folder ") + server.Root() + tree.Path(QStringLiteral("site/img"))));
}

TEST_F(SessionSftpTest, ThreeConnectionsSendATreeByteForByteWithOneQuestion)
{
    ChooseSftp(3);
    QStringList sent;
    quint32 seed = 1;
    for (int f = 0; f < 4; ++f) {
        for (int k = 0; k < 10; ++k)
            sent << tree.AddFile(QStringLiteral("site/d%1/f%2.bin").arg(f).arg(k), PatternBytes(20000 + k, seed++));
    }
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok);

    const std::vector<AfterSession> seen = RunDrops({{tree.Path(QStringLiteral("site"))}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString()) << seen[0].log.toStdString();
    EXPECT_EQ(seen[0].status, QStringLiteral("40 Files Were Uploaded."));
    EXPECT_EQ(answerer.Seen().size(), 2);
    for (const QString& path : sent) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(FileBytes(server.Root() + path), FileBytes(path));
    }
    for (int connection = 1; connection <= 3; ++connection) {
        const QString mark = QStringLiteral("[%1] ").arg(connection);
        EXPECT_TRUE(seen[0].log.contains(mark + QStringLiteral("Logged in with the key "))) << connection;
        EXPECT_TRUE(seen[0].log.contains(mark + QStringLiteral("Stored "))) << connection;
    }
}

TEST_F(SessionSftpTest, TheSecondDropOfTheSameFileSkipsItWithTheNote)
{
    ChooseSftp(1, QString(), true);
    const QString page = tree.AddFile(QStringLiteral("index.htm"), "<html>index</html>\n");
    const QDateTime changed(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok);
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{page}, {page}});

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].status, QStringLiteral("1 File Was Uploaded.")) << seen[0].log.toStdString();
    EXPECT_EQ(seen[1].errorMessage, QString()) << seen[1].log.toStdString();
    EXPECT_EQ(seen[1].status, QStringLiteral("0 Files Were Uploaded."));
    EXPECT_TRUE(seen[1].log.contains(QStringLiteral("\r\n\r\n*** Note: ") + page + AlreadyThereNoteEnding()))
        << seen[1].log.toStdString();
    EXPECT_EQ(FileBytes(server.Root() + page), FileBytes(page));
    EXPECT_EQ(QFileInfo(server.Root() + page).lastModified().toUTC(), changed);
    ASSERT_EQ(answerer.Seen().size(), 3);
    EXPECT_TRUE(answerer.Seen()[0].detailedText.endsWith(
        QStringLiteral("Files already on the server are skipped when they are the same, otherwise replaced; "
                       "modification times are kept.")))
        << answerer.Seen()[0].detailedText.toStdString();
}

// A key file whose passphrase the profile does not hold: the user is asked for it, and the session
// goes on with it; it is not stored.
TEST_F(SessionSftpTest, AKeyFilesMissingPassphraseIsAskedFor)
{
    ChooseSftp(1, server.PassphraseKeyFile());
    const QString page = tree.AddFile(QStringLiteral("index.htm"), "<html>index</html>\n");
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok);
    answerer.Type(server.KeyPassphrase());

    const std::vector<AfterSession> seen = RunDrops({{page}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString()) << seen[0].log.toStdString();
    EXPECT_EQ(FileBytes(server.Root() + page), FileBytes(page));
    ASSERT_EQ(answerer.Seen().size(), 3);
    EXPECT_EQ(answerer.Seen()[2].title, QStringLiteral("Key Passphrase"));
    EXPECT_TRUE(answerer.Seen()[2].text.contains(server.PassphraseKeyFile()));
    EXPECT_FALSE(seen[0].log.contains(server.KeyPassphrase()));
    const SettingsStore store;
    EXPECT_EQ(store.GetValue(window->editor.server_list->currentText(), kKeyPassphraseKey, QString()), QString());
}

// Abort in mid-file ends the session as it ends one over FTP, and the next drop goes through whole.
TEST_F(SessionSftpTest, AbortInMidFileEndsTheSessionAndTheNextDropUploadsWhole)
{
    ChooseSftp(1);
    // About twenty seconds at the server's pace: Abort comes long before the end.
    const QString large = tree.AddFile(QStringLiteral("large.bin"), PatternBytes(20 * 1000 * 1000));
    const QString small = tree.AddFile(QStringLiteral("after.txt"), "after\n");
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok);
    answerer.Press(QMessageBox::Yes);
    qint64 barWhenAborted = 0;
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [&] {
        FTPStatus* status = LoadedStatusWindow();
        if (!status || status->pBar->Value() < 100000)
            return;
        abort.stop();
        barWhenAborted = status->pBar->Value();
        QTest::mouseClick(status->Abort, Qt::LeftButton);
    });
    abort.start(10);

    const std::vector<AfterSession> seen = RunDrops({{large}, {small}}, [&](int k) {
        if (FTPError* errorWindow = LoadedErrorWindow(); k == 0 && errorWindow)
            QTest::mouseClick(errorWindow->cmdOK, Qt::LeftButton);
    });

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(barWhenAborted, 0);
    // As over FTP, the file on the wire is named with about how much of it went.
    EXPECT_TRUE(IsAbortLeavingPartial(seen[0].errorMessage, {server.Root() + large}, QStringLiteral("20.0 MB")));
    EXPECT_TRUE(seen[0].log.endsWith(kClosingLines)) << seen[0].log.right(300).toStdString();
    EXPECT_FALSE(seen[0].statusWindowLoaded);
    EXPECT_LT(QFileInfo(server.Root() + large).size(), 20 * 1000 * 1000);
    EXPECT_EQ(seen[1].errorMessage, QString()) << seen[1].log.toStdString();
    EXPECT_EQ(FileBytes(server.Root() + small), FileBytes(small));
}

} // namespace

// After a whole session with a known password, saved in the profile and sent to the server, the
// password is nowhere the program shows or writes: not in the session log, the log window, the
// confirmation box, the settings file, the process's command line, nor any file in the test's settings,
// data and runtime folders or the folders it dropped from and uploaded to. The key that protects it
// keeps its modes. (A third party that reaches the data listener first gets nothing: see
// UploadFileTest.AThirdPartyThatConnectsFirstGetsNothingAndTheServerGetsTheFile in
// tests/ftp/upload_data_connection_test.cpp.)

#include "session_drop_driver.h"
#include "settings/password_key_file.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/qt_printers.h"
#include "windows/frm_main.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Unique to this run, so that no file holds it by chance.
QString KnownPassword()
{
    static const QString password
        = QStringLiteral("Pw-") + QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-'));
    return password;
}

FtpServerOptions ServerWithKnownPassword()
{
    FtpServerOptions options;
    options.password = KnownPassword();
    return options;
}

// Every regular file below the folder that holds the password, in UTF-8 or UTF-16.
QStringList FilesHolding(const QString& folder, const QString& secret)
{
    const QByteArray utf8 = secret.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            holding << path + QStringLiteral(" (unreadable)");
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            holding << path;
    }
    return holding;
}

int ModeOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

class SessionSecretsTest : public DropSessionTest
{
};

TEST_F(SessionSecretsTest, TheKnownPasswordIsNowhereTheProgramShowsOrWritesAndItsKeyKeepsItsModes)
{
    const QString password = KnownPassword();
    FtpServerFixture server(ServerWithKnownPassword());
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    ASSERT_EQ(window->editor.password->text(), password);
    // Saved as the user saves it, so that the settings file holds the protected form.
    QTest::mouseClick(window->save_button, Qt::LeftButton);
    const QString stored = SettingsStore().GetValue(QStringLiteral("Home page"), kPasswordKey, QString());
    ASSERT_FALSE(stored.isEmpty());
    const QString file = tree.AddFile(QStringLiteral("page.htm"), "<p>hello</p>\n");
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    QString logWindowText;

    const std::vector<AfterSession> seen = RunDrops({{file}}, [&](int) {
        if (FTPStatus* status = LoadedStatusWindow())
            QTest::mouseClick(status->ViewLog, Qt::LeftButton);
        if (FTPLog* log = LoadedLogWindow())
            logWindowText = log->Text1->toPlainText();
    });

    // The session did log in with it and store the file.
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("PASS ") + password));
    EXPECT_EQ(FileBytes(server.Root() + file), FileBytes(file));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("1 File Was Uploaded."));

    EXPECT_FALSE(stored.contains(password));
    EXPECT_FALSE(seen[0].log.contains(password));
    EXPECT_FALSE(logWindowText.isEmpty());
    EXPECT_FALSE(logWindowText.contains(password));
    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_FALSE(answerer.Seen().first().text.contains(password));
    EXPECT_FALSE(answerer.Seen().first().title.contains(password));
    EXPECT_FALSE(FileBytes(SettingsStore().FilePath()).contains(password.toUtf8()));

    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    EXPECT_FALSE(commandLine.readAll().contains(password.toUtf8()));

    QStringList folders{tree.Root(), server.Root()};
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = qEnvironmentVariable(variable);
        ASSERT_FALSE(folder.isEmpty()) << variable;
        folders << folder;
    }
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(FilesHolding(folder, password), QStringList());
    }

    EXPECT_EQ(ModeOf(PasswordKeyFilePath()), 0600);
    EXPECT_EQ(ModeOf(PasswordKeyFolder()), 0700);
}

} // namespace

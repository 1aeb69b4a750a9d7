// A profile's protocol and what SFTP logs in with, through the real main window, its Connection Settings
// window and the real settings file.

#include "connection_settings_driver.h"
#include "engine/profile_editor_view.h"
#include "frm_main_fixture.h"
#include "settings/setting_keys.h"
#include "support/dialog_answerer.h"
#include "windows/connection_settings.h"
#include "windows/program_session_windows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

const StoredProfile kOnFtpPort{QStringLiteral("Site"), QStringLiteral("site.example"), QStringLiteral("21"),
                               QStringLiteral("ann"),  QStringLiteral("pw"),           QStringLiteral("/pub"),
                               QStringLiteral("1")};
const QString kHostKey = QStringLiteral("SHA256:uNiVztksCsDhcc0u9e8BujQXVUpKZIDTMczCvj3tD2s");
const QString kMissing = QStringLiteral("<missing>");

class SftpSettingsTest : public FrmMainTest
{
protected:
    QString Stored(const QString& key) const { return store.GetValue(kOnFtpPort.description, key, kMissing); }

    void OpenConnectionSettings(frmMain& w, const std::function<void(ConnectionSettings&)>& answer)
    {
        ConnectionSettingsDriver driver(answer);
        QTest::mouseClick(w.ConnectionButton, Qt::LeftButton);
        ProcessEvents();
        EXPECT_TRUE(driver.Answered());
    }

    const ProfileEditorView& Session() const { return *window->SessionWindows().Editor(); }

    void Save(frmMain& w)
    {
        QTest::mouseClick(w.save_button, Qt::LeftButton);
        CloseMessage();
    }
};

TEST_F(SftpSettingsTest, TheStoredProtocolIsReadAndAnythingElseIsFtp)
{
    const std::pair<QString, ConnectionProtocol> cases[] = {
        {kMissing, ConnectionProtocol::Ftp},
        {QStringLiteral("ftp"), ConnectionProtocol::Ftp},
        {QStringLiteral("sftp"), ConnectionProtocol::Sftp},
        {QStringLiteral(" SFTP "), ConnectionProtocol::Sftp},
        {QStringLiteral("scp"), ConnectionProtocol::Ftp},
    };
    for (const auto& [stored, protocol] : cases) {
        SCOPED_TRACE(stored.toStdString());
        store.DeleteSection(kOnFtpPort.description);
        StoreProfile(kOnFtpPort);
        if (stored != kMissing)
            store.SaveValue(kOnFtpPort.description, kProtocolKey, stored);
        Start();
        EXPECT_EQ(Session().Protocol(), protocol);
        window.reset();
    }
}

TEST_F(SftpSettingsTest, TheWindowShowsTheSftpSettingsAndDisablesWhatOnlyFtpUses)
{
    StoreProfile(kOnFtpPort);
    store.SaveValue(kOnFtpPort.description, kProtocolKey, QStringLiteral("sftp"));
    store.SaveValue(kOnFtpPort.description, kKeyFileKey, QStringLiteral("/home/ann/.ssh/id_ed25519"));
    store.SaveValue(kOnFtpPort.description, kTrustedHostKeyKey, kHostKey);
    frmMain& w = Start();
    EXPECT_EQ(Session().KeyFile(), QStringLiteral("/home/ann/.ssh/id_ed25519"));
    EXPECT_EQ(Session().TrustedHostKey(), kHostKey);
    OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
        EXPECT_TRUE(dialog.SftpOption->isChecked());
        EXPECT_FALSE(dialog.DataConnectionFrame->isEnabled());
        EXPECT_FALSE(dialog.EncryptionFrame->isEnabled());
        EXPECT_TRUE(dialog.SshFrame->isEnabled());
        EXPECT_EQ(dialog.KeyFile->text(), QStringLiteral("/home/ann/.ssh/id_ed25519"));
        EXPECT_EQ(dialog.BrowseKeyFile->text(), QStringLiteral("Browse..."));
        EXPECT_EQ(dialog.KeyPassphrase->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dialog.HostKeyLine->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.TrustedHostKey->text(), kHostKey);
        // Back to FTP: its settings come back, SSH's go grey.
        dialog.FtpOption->click();
        EXPECT_TRUE(dialog.DataConnectionFrame->isEnabled());
        EXPECT_TRUE(dialog.EncryptionFrame->isEnabled());
        EXPECT_FALSE(dialog.SshFrame->isEnabled());
        dialog.CancelButton->click();
    });
    EXPECT_EQ(Session().Protocol(), ConnectionProtocol::Sftp);
}

TEST_F(SftpSettingsTest, ChoosingSftpMovesFtpsPortToSshsAndSaveStoresTheKeys)
{
    StoreProfile(kOnFtpPort);
    frmMain& w = Start();
    OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
        EXPECT_TRUE(dialog.FtpOption->isChecked());
        EXPECT_FALSE(dialog.SshFrame->isEnabled());
        EXPECT_FALSE(dialog.HostKeyLine->isVisibleTo(&dialog));
        dialog.SftpOption->click();
        dialog.KeyFile->setText(QStringLiteral("/keys/site"));
        dialog.KeyPassphrase->setText(QStringLiteral("open sesame"));
        dialog.OkButton->click();
    });
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("22"));
    EXPECT_EQ(Session().Protocol(), ConnectionProtocol::Sftp);
    EXPECT_EQ(Stored(kProtocolKey), kMissing); // only Save stores it
    Save(w);
    EXPECT_EQ(Stored(kProtocolKey), QStringLiteral("sftp"));
    EXPECT_EQ(Stored(kPortKey), QStringLiteral("22"));
    EXPECT_EQ(Stored(kKeyFileKey), QStringLiteral("/keys/site"));
    const QString passphrase = Stored(kKeyPassphraseKey);
    EXPECT_NE(passphrase, kMissing);
    EXPECT_FALSE(passphrase.contains(QStringLiteral("open sesame")));

    window.reset();
    frmMain& again = Start();
    EXPECT_EQ(Session().KeyPassphrase(), QStringLiteral("open sesame"));
    // A port the user chose stays: only FTP's own moves.
    again.editor.port->setText(QStringLiteral("2222"));
    OpenConnectionSettings(again, [&](ConnectionSettings& dialog) {
        dialog.FtpOption->click();
        dialog.OkButton->click();
    });
    OpenConnectionSettings(again, [&](ConnectionSettings& dialog) {
        dialog.SftpOption->click();
        dialog.OkButton->click();
    });
    EXPECT_EQ(again.editor.port->text(), QStringLiteral("2222"));
}

TEST_F(SftpSettingsTest, AProfileOnFtpWritesNoneOfTheSftpKeys)
{
    StoreProfile(kOnFtpPort);
    frmMain& w = Start();
    Save(w);
    for (const QString& key : {kProtocolKey, kKeyFileKey, kKeyPassphraseKey, kTrustedHostKeyKey})
        EXPECT_EQ(Stored(key), kMissing) << key.toStdString();
}

TEST_F(SftpSettingsTest, AddGivesANewProfileFtpAndNothingOfSsh)
{
    // A section left under the new name gives the new profile nothing.
    store.SaveValue(QStringLiteral("Home"), kProtocolKey, QStringLiteral("sftp"));
    store.SaveValue(QStringLiteral("Home"), kTrustedHostKeyKey, kHostKey);
    frmMain& w = Start();
    DialogAnswerer answers;
    answers.Type(QStringLiteral("Home"));
    QTest::mouseClick(w.add_button, Qt::LeftButton);
    EXPECT_EQ(Session().Protocol(), ConnectionProtocol::Ftp);
    EXPECT_EQ(Session().TrustedHostKey(), QString());
    EXPECT_EQ(Session().KeyFile(), QString());
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kProtocolKey, kMissing), kMissing);
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kTrustedHostKeyKey, kMissing), kMissing);
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("21"));
}

TEST_F(SftpSettingsTest, AForgottenHostKeyGoesFromTheStoreOnSave)
{
    StoreProfile(kOnFtpPort);
    store.SaveValue(kOnFtpPort.description, kProtocolKey, QStringLiteral("sftp"));
    store.SaveValue(kOnFtpPort.description, kTrustedHostKeyKey, kHostKey);
    frmMain& w = Start();
    OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
        dialog.ForgetHostKey->click();
        EXPECT_EQ(dialog.HostKeyCaption->text(), QStringLiteral("Forgotten: the next session asks again."));
        EXPECT_FALSE(dialog.ForgetHostKey->isEnabled());
        dialog.OkButton->click();
    });
    EXPECT_EQ(Session().TrustedHostKey(), QString());
    EXPECT_EQ(Stored(kTrustedHostKeyKey), kHostKey);
    Save(w);
    EXPECT_EQ(Stored(kTrustedHostKeyKey), kMissing);
}

} // namespace

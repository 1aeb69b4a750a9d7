#include "windows/connection_settings.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The Connection Settings window's protocol choice and what SFTP logs in with.

QGroupBox* ConnectionSettings::MakeProtocolFrame(const ConnectionChoices& current)
{
    auto* frame = new QGroupBox(QStringLiteral("Protocol"), this);
    frame->setObjectName(QStringLiteral("ProtocolFrame"));
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(8, 12, 8, 6);
    FtpOption = new QRadioButton(QStringLiteral("FTP"), frame);
    FtpOption->setObjectName(QStringLiteral("FtpOption"));
    SftpOption = new QRadioButton(QStringLiteral("SFTP (over SSH)"), frame);
    SftpOption->setObjectName(QStringLiteral("SftpOption"));
    line->addWidget(FtpOption);
    line->addWidget(SftpOption);
    line->addStretch(1);
    auto* group = new QButtonGroup(this);
    group->addButton(FtpOption);
    group->addButton(SftpOption);
    (current.protocol == ConnectionProtocol::Sftp ? SftpOption : FtpOption)->setChecked(true);
    connect(SftpOption, &QRadioButton::toggled, this, &ConnectionSettings::ShowProtocol);
    return frame;
}

QGroupBox* ConnectionSettings::MakeSshFrame(const ConnectionChoices& current)
{
    SshFrame = new QGroupBox(QStringLiteral("SSH log-in"), this);
    SshFrame->setObjectName(QStringLiteral("SshFrame"));
    auto* layout = new QVBoxLayout(SshFrame);
    layout->setSpacing(3);
    layout->setContentsMargins(8, 12, 8, 6);
    auto* note = new QLabel(QStringLiteral("Tried in turn: the SSH agent, the key file, then the profile's password."),
                            SshFrame);
    note->setObjectName(QStringLiteral("SshLogInNote"));
    layout->addWidget(note);

    auto* grid = new QGridLayout;
    auto* keyCaption = new QLabel(QStringLiteral("Key file:"), SshFrame);
    keyCaption->setObjectName(QStringLiteral("KeyFileCaption"));
    KeyFile = new QLineEdit(current.keyFile, SshFrame);
    KeyFile->setObjectName(QStringLiteral("KeyFile"));
    KeyFile->setPlaceholderText(QStringLiteral("~/.ssh/id_ed25519"));
    keyCaption->setBuddy(KeyFile);
    BrowseKeyFile = new QPushButton(QStringLiteral("Browse..."), SshFrame);
    BrowseKeyFile->setObjectName(QStringLiteral("BrowseKeyFile"));
    auto* passphraseCaption = new QLabel(QStringLiteral("Passphrase:"), SshFrame);
    passphraseCaption->setObjectName(QStringLiteral("KeyPassphraseCaption"));
    KeyPassphrase = new QLineEdit(current.keyPassphrase, SshFrame);
    KeyPassphrase->setObjectName(QStringLiteral("KeyPassphrase"));
    KeyPassphrase->setEchoMode(QLineEdit::Password);
    KeyPassphrase->setPlaceholderText(QStringLiteral("asked for when needed"));
    passphraseCaption->setBuddy(KeyPassphrase);
    grid->addWidget(keyCaption, 0, 0);
    grid->addWidget(KeyFile, 0, 1);
    grid->addWidget(BrowseKeyFile, 0, 2);
    grid->addWidget(passphraseCaption, 1, 0);
    grid->addWidget(KeyPassphrase, 1, 1);
    layout->addLayout(grid);

    HostKeyLine = new QWidget(SshFrame);
    HostKeyLine->setObjectName(QStringLiteral("HostKeyLine"));
    auto* hostKeyLayout = new QHBoxLayout(HostKeyLine);
    hostKeyLayout->setContentsMargins(0, 6, 0, 0);
    auto* hostKeyTexts = new QVBoxLayout;
    hostKeyTexts->setSpacing(1);
    HostKeyCaption = new QLabel(QStringLiteral("Trusted host key:"), HostKeyLine);
    HostKeyCaption->setObjectName(QStringLiteral("HostKeyCaption"));
    TrustedHostKey = new QLabel(trustedHostKey, HostKeyLine);
    TrustedHostKey->setObjectName(QStringLiteral("TrustedHostKey"));
    TrustedHostKey->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hostKeyTexts->addWidget(HostKeyCaption);
    hostKeyTexts->addWidget(TrustedHostKey);
    ForgetHostKey = new QPushButton(QStringLiteral("Forget"), HostKeyLine);
    ForgetHostKey->setObjectName(QStringLiteral("ForgetHostKey"));
    ForgetHostKey->setToolTip(QStringLiteral("Ask Again At The Next Session Whether To Trust The Server"));
    hostKeyLayout->addLayout(hostKeyTexts, 1);
    hostKeyLayout->addWidget(ForgetHostKey, 0, Qt::AlignTop);
    layout->addWidget(HostKeyLine);
    HostKeyLine->setVisible(!trustedHostKey.isEmpty());

    connect(BrowseKeyFile, &QPushButton::clicked, this, &ConnectionSettings::OnBrowseKeyFileClick);
    connect(ForgetHostKey, &QPushButton::clicked, this, &ConnectionSettings::OnForgetHostKeyClick);
    return SshFrame;
}

// What FTP alone uses means nothing over SFTP, and the other way round.
void ConnectionSettings::ShowProtocol()
{
    const bool sftp = SftpOption->isChecked();
    DataConnectionFrame->setEnabled(!sftp);
    EncryptionFrame->setEnabled(!sftp);
    SshFrame->setEnabled(sftp);
}

void ConnectionSettings::OnBrowseKeyFileClick()
{
    const QString start = KeyFile->text().isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh") : KeyFile->text();
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Choose The Private Key File"), start);
    if (!chosen.isEmpty())
        KeyFile->setText(chosen);
}

void ConnectionSettings::OnForgetHostKeyClick()
{
    trustedHostKey.clear();
    HostKeyCaption->setText(QStringLiteral("Forgotten: the next session asks again."));
    TrustedHostKey->hide();
    ForgetHostKey->setEnabled(false);
    OkButton->setFocus();
}

#include "windows/connection_settings.h"

#include "ftp/certificate_facts.h"
#include "platform/unwind.h"
#include "windows/form_dialogs.h"
#include "windows/form_font.h"
#include "windows/form_frame_style.h"
#include "windows/program_icon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A choice and its one-line explanation, indented to the choice's text.
QRadioButton* AddOption(QGroupBox* frame, QVBoxLayout* layout, const char* name, const QString& caption,
                        const QString& explanation)
{
    auto* option = new QRadioButton(caption, frame);
    option->setObjectName(QLatin1String(name));
    layout->addWidget(option);
    auto* line = new QLabel(explanation, frame);
    line->setObjectName(QLatin1String(name) + QLatin1String("Note"));
    const int indent = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
        + option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
    line->setContentsMargins(indent, 0, 0, 2);
    layout->addWidget(line);
    return option;
}

QGroupBox* MakeChoiceFrame(QWidget* parent, const char* name, const QString& caption, QVBoxLayout** layout)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    *layout = new QVBoxLayout(frame);
    (*layout)->setSpacing(1);
    (*layout)->setContentsMargins(8, 12, 8, 6);
    return frame;
}

} // namespace

ConnectionSettings::ConnectionSettings(const ConnectionChoices& current, QWidget* parent)
    : QDialog(parent)
    , trustedCertificate(current.trustedCertificate)
    , trustedHostKey(current.trustedHostKey)
{
    setObjectName(QStringLiteral("ConnectionSettings"));
    setWindowTitle(QStringLiteral("Connection Settings"));
    setWindowIcon(ProgramIcon());
    setModal(true);
    setFont(DefaultFormFont());
    UseFormFrameStyle(this);

    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setSizeConstraint(QLayout::SetFixedSize);
    // Two columns, so that the window fits a small screen: how the server is reached on the left, what
    // a session does with the files on the right.
    auto* columns = new QHBoxLayout;
    auto* layout = new QVBoxLayout;
    auto* filesColumn = new QVBoxLayout;
    columns->addLayout(layout);
    columns->addLayout(filesColumn);
    windowLayout->addLayout(columns);

    layout->addWidget(MakeProtocolFrame(current));

    QVBoxLayout* dataLayout = nullptr;
    QGroupBox* dataFrame = MakeChoiceFrame(this, "DataConnectionFrame", QStringLiteral("Data connection"), &dataLayout);
    ActiveOption = AddOption(dataFrame, dataLayout, "ActiveOption", QStringLiteral("Active"),
                             QStringLiteral("The server connects back to this computer."));
    PassiveOption = AddOption(dataFrame, dataLayout, "PassiveOption", QStringLiteral("Passive"),
                              QStringLiteral("This computer connects to the server; works behind routers."));
    AutoOption = AddOption(dataFrame, dataLayout, "AutoOption", QStringLiteral("Auto"),
                           QStringLiteral("Active where the server can reach this computer, else passive."));
    layout->addWidget(dataFrame);

    QVBoxLayout* encryptionLayout = nullptr;
    QGroupBox* encryptionFrame
        = MakeChoiceFrame(this, "EncryptionFrame", QStringLiteral("Encryption"), &encryptionLayout);
    NoEncryption = AddOption(encryptionFrame, encryptionLayout, "NoEncryption", QStringLiteral("None"),
                             QStringLiteral("Everything, the password too, is sent unencrypted."));
    TlsWhenOffered = AddOption(encryptionFrame, encryptionLayout, "TlsWhenOffered",
                               QStringLiteral("Use TLS when the server offers it"),
                               QStringLiteral("Encrypted where the server can, unencrypted otherwise."));
    TlsRequired = AddOption(encryptionFrame, encryptionLayout, "TlsRequired", QStringLiteral("Require TLS"),
                            QStringLiteral("A server without TLS is left before the login is sent."));

    CertificateLine = new QWidget(encryptionFrame);
    CertificateLine->setObjectName(QStringLiteral("CertificateLine"));
    auto* certificateLayout = new QHBoxLayout(CertificateLine);
    certificateLayout->setContentsMargins(0, 6, 0, 0);
    auto* certificateTexts = new QVBoxLayout;
    certificateTexts->setSpacing(1);
    CertificateCaption = new QLabel(QStringLiteral("Trusted certificate (SHA-256):"), CertificateLine);
    CertificateCaption->setObjectName(QStringLiteral("CertificateCaption"));
    TrustedCertificate = new QLabel(FingerprintInTwoLines(trustedCertificate), CertificateLine);
    TrustedCertificate->setObjectName(QStringLiteral("TrustedCertificate"));
    TrustedCertificate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    certificateTexts->addWidget(CertificateCaption);
    certificateTexts->addWidget(TrustedCertificate);
    ForgetCertificate = new QPushButton(QStringLiteral("Forget"), CertificateLine);
    ForgetCertificate->setObjectName(QStringLiteral("ForgetCertificate"));
    ForgetCertificate->setToolTip(QStringLiteral("Ask Again At The Next Session Whether To Trust The Server"));
    certificateLayout->addLayout(certificateTexts, 1);
    certificateLayout->addWidget(ForgetCertificate, 0, Qt::AlignTop);
    encryptionLayout->addWidget(CertificateLine);
    CertificateLine->setVisible(!trustedCertificate.isEmpty());
    layout->addWidget(encryptionFrame);
    DataConnectionFrame = dataFrame;
    EncryptionFrame = encryptionFrame;
    layout->addWidget(MakeSshFrame(current));

    QVBoxLayout* transfersLayout = nullptr;
    QGroupBox* transfersFrame
        = MakeChoiceFrame(this, "TransfersFrame", QStringLiteral("Simultaneous transfers"), &transfersLayout);
    auto* transfersLine = new QHBoxLayout;
    SimultaneousTransfers = new QSpinBox(transfersFrame);
    SimultaneousTransfers->setObjectName(QStringLiteral("SimultaneousTransfers"));
    SimultaneousTransfers->setRange(kFewestConnections, kMostConnections);
    SimultaneousTransfers->setValue(std::clamp(current.connections, kFewestConnections, kMostConnections));
    auto* transfersNote
        = new QLabel(QStringLiteral("Files sent at once, each over a connection of its own."), transfersFrame);
    transfersNote->setObjectName(QStringLiteral("SimultaneousTransfersNote"));
    transfersNote->setBuddy(SimultaneousTransfers);
    transfersLine->addWidget(SimultaneousTransfers);
    transfersLine->addWidget(transfersNote, 1);
    transfersLayout->addLayout(transfersLine);
    ReconnectWhenDropped = new QCheckBox(QStringLiteral("Reconnect when the connection drops"), transfersFrame);
    ReconnectWhenDropped->setObjectName(QStringLiteral("ReconnectWhenDropped"));
    ReconnectWhenDropped->setChecked(current.reconnect);
    transfersLayout->addWidget(ReconnectWhenDropped);
    filesColumn->addWidget(transfersFrame);

    QVBoxLayout* linksLayout = nullptr;
    QGroupBox* linksFrame
        = MakeChoiceFrame(this, "WebAddressFrame", QStringLiteral("Web address of the start directory"), &linksLayout);
    WebAddress = new QLineEdit(current.webAddress, linksFrame);
    WebAddress->setObjectName(QStringLiteral("WebAddress"));
    WebAddress->setPlaceholderText(QStringLiteral("https://example.org/files/"));
    WebAddress->setToolTip(QStringLiteral("Where The Start Directory Is Seen On The Web: Links To Uploaded Files Are "
                                          "Copied To The Clipboard"));
    auto* linksNote = new QLabel(QStringLiteral("Links to the uploaded files go to the clipboard."), linksFrame);
    linksNote->setObjectName(QStringLiteral("WebAddressNote"));
    linksNote->setBuddy(WebAddress);
    linksLayout->addWidget(WebAddress);
    linksLayout->addWidget(linksNote);
    filesColumn->addWidget(linksFrame);
    QVBoxLayout* existingLayout = nullptr;
    QGroupBox* existingFrame
        = MakeChoiceFrame(this, "ExistingFilesFrame", QStringLiteral("Files already on the server"), &existingLayout);
    ReplaceExisting = AddOption(existingFrame, existingLayout, "ReplaceExisting", QStringLiteral("Replace"),
                                QStringLiteral("Every file is sent whole, over what the server holds."));
    SkipSameExisting
        = AddOption(existingFrame, existingLayout, "SkipSameExisting", QStringLiteral("Skip files that are the same"),
                    QStringLiteral("Same size and stored after the local file changed: not sent."));
    ResumeExisting = AddOption(existingFrame, existingLayout, "ResumeExisting",
                               QStringLiteral("Resume partial files, skip the same ones"),
                               QStringLiteral("A shorter copy stored since the change is completed from its end."));
    TemporaryNames = new QCheckBox(QStringLiteral("Upload to a temporary name, then rename"), existingFrame);
    TemporaryNames->setObjectName(QStringLiteral("TemporaryNames"));
    TemporaryNames->setChecked(current.fileHandling.temporaryNames);
    existingLayout->addWidget(TemporaryNames);
    KeepTimes = new QCheckBox(QStringLiteral("Keep modification times"), existingFrame);
    KeepTimes->setObjectName(QStringLiteral("KeepTimes"));
    KeepTimes->setChecked(current.fileHandling.keepTimes);
    existingLayout->addWidget(KeepTimes);
    filesColumn->addWidget(existingFrame);
    layout->addStretch(1);
    filesColumn->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QDialogButtonBox::Ok);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    windowLayout->addWidget(buttons);

    // Each frame's options form a group of their own.
    for (const auto& options :
         {std::initializer_list<QRadioButton*>{ActiveOption, PassiveOption, AutoOption},
          std::initializer_list<QRadioButton*>{NoEncryption, TlsWhenOffered, TlsRequired},
          std::initializer_list<QRadioButton*>{ReplaceExisting, SkipSameExisting, ResumeExisting}}) {
        auto* group = new QButtonGroup(this);
        for (QRadioButton* option : options)
            group->addButton(option);
    }
    switch (current.dataConnection) {
    case DataConnectionMode::Active:
        ActiveOption->setChecked(true);
        break;
    case DataConnectionMode::Passive:
        PassiveOption->setChecked(true);
        break;
    case DataConnectionMode::Auto:
        AutoOption->setChecked(true);
        break;
    }
    switch (current.encryption) {
    case EncryptionMode::None:
        NoEncryption->setChecked(true);
        break;
    case EncryptionMode::WhenOffered:
        TlsWhenOffered->setChecked(true);
        break;
    case EncryptionMode::Required:
        TlsRequired->setChecked(true);
        break;
    }
    switch (current.fileHandling.existingFiles) {
    case ExistingFiles::Replace:
        ReplaceExisting->setChecked(true);
        break;
    case ExistingFiles::SkipSame:
        SkipSameExisting->setChecked(true);
        break;
    case ExistingFiles::Resume:
        ResumeExisting->setChecked(true);
        break;
    }

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ForgetCertificate, &QPushButton::clicked, this, &ConnectionSettings::OnForgetClick);
    OkButton->setDefault(true);
    // A frame the style sheet draws takes no font from its window, so every control gets the forms' face
    // of its own, as the forms' controls do.
    for (QWidget* control : findChildren<QWidget*>())
        control->setFont(DefaultFormFont());
    QFont fixed = FormFont(QStringLiteral("Courier New"), 8.25);
    fixed.setStyleHint(QFont::Monospace);
    TrustedCertificate->setFont(fixed);
    TrustedHostKey->setFont(fixed);
    ShowProtocol();
    PrepareFormDialog(this);
}

ConnectionChoices ConnectionSettings::Choices() const
{
    ConnectionChoices choices;
    if (ActiveOption->isChecked())
        choices.dataConnection = DataConnectionMode::Active;
    else if (PassiveOption->isChecked())
        choices.dataConnection = DataConnectionMode::Passive;
    else
        choices.dataConnection = DataConnectionMode::Auto;
    if (TlsWhenOffered->isChecked())
        choices.encryption = EncryptionMode::WhenOffered;
    else if (TlsRequired->isChecked())
        choices.encryption = EncryptionMode::Required;
    else
        choices.encryption = EncryptionMode::None;
    choices.trustedCertificate = trustedCertificate;
    choices.connections = SimultaneousTransfers->value();
    choices.protocol = SftpOption->isChecked() ? ConnectionProtocol::Sftp : ConnectionProtocol::Ftp;
    choices.keyFile = KeyFile->text();
    choices.keyPassphrase = KeyPassphrase->text();
    choices.trustedHostKey = trustedHostKey;
    choices.reconnect = ReconnectWhenDropped->isChecked();
    choices.webAddress = WebAddress->text().trimmed();
    if (SkipSameExisting->isChecked())
        choices.fileHandling.existingFiles = ExistingFiles::SkipSame;
    else if (ResumeExisting->isChecked())
        choices.fileHandling.existingFiles = ExistingFiles::Resume;
    else
        choices.fileHandling.existingFiles = ExistingFiles::Replace;
    choices.fileHandling.temporaryNames = TemporaryNames->isChecked();
    choices.fileHandling.keepTimes = KeepTimes->isChecked();
    return choices;
}

void ConnectionSettings::OnForgetClick()
{
    trustedCertificate.clear();
    CertificateCaption->setText(QStringLiteral("Forgotten: the next session asks again."));
    TrustedCertificate->hide();
    ForgetCertificate->setEnabled(false);
    OkButton->setFocus();
}

bool EditConnectionSettings(QWidget* parent, ConnectionChoices* choices)
{
    ConnectionSettings window(*choices, parent);
    const int answer = window.exec();
    // A program that ends while the window is open takes nothing from it.
    if (answer != QDialog::Accepted || ProgramExitRequested())
        return false;
    *choices = window.Choices();
    return true;
}

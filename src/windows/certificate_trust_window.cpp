#include "windows/certificate_trust_window.h"

#include "windows/form_font.h"
#include "windows/session_question.h"

#include <QLabel>
#include <QMessageBox>

QString CertificateTrustText(const CertificateFacts& facts)
{
    QString text;
    if (!facts.profile.trimmed().isEmpty())
        text += QStringLiteral("Profile: ") + facts.profile.trimmed() + QLatin1Char('\n');
    if (!facts.host.isEmpty())
        text += QStringLiteral("Server: ") + facts.host + QStringLiteral(", port ") + facts.port
            + QStringLiteral("\n\n");
    text += QStringLiteral("The server's certificate could not be verified:\n");
    for (const QString& error : facts.errors)
        text += QStringLiteral("  - ") + error + QLatin1Char('\n');
    text += QStringLiteral("\nSubject: ") + facts.subject;
    text += QStringLiteral("\nIssuer: ") + facts.issuer;
    text += QStringLiteral("\nValid from: ") + facts.validFrom;
    text += QStringLiteral("\nValid to: ") + facts.validTo;
    text += QStringLiteral("\n\nTrust this certificate for this profile only if you know it is the server's own. "
                           "A different certificate later will be refused.");
    text += QStringLiteral("\n\nSHA-256 fingerprint:");
    return text;
}

QString CertificateTrustFingerprint(const CertificateFacts& facts)
{
    return FingerprintInTwoLines(facts.fingerprint);
}

QString HostKeyTrustText(const UnknownHostKey& hostKey)
{
    QString text = QStringLiteral("The server's host key is not known:\n\n");
    if (!hostKey.profile.trimmed().isEmpty())
        text += QStringLiteral("  Profile: ") + hostKey.profile.trimmed() + QLatin1Char('\n');
    return text + QStringLiteral("  Server: ") + hostKey.hostAndPort + QStringLiteral("\n  Key type: ")
        + hostKey.keyType
        + QStringLiteral("\n\nTrust this key for this profile only if you know it is the server's own (ask its "
                         "administrator, or compare it with what ssh-keygen -lf shows on the server). A different "
                         "key later will be refused.\n\nSHA-256 fingerprint:");
}

namespace {
// A fingerprint is compared character by character with one read out elsewhere: under the question, fixed
// width, in the face Connection Settings shows it in.
void ShowFingerprint(QMessageBox& box, const QString& fingerprint)
{
    box.setInformativeText(fingerprint);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        QFont fixed = FormFont(QStringLiteral("Courier New"), 8.25);
        fixed.setStyleHint(QFont::Monospace);
        label->setFont(fixed);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
}
} // namespace

bool AskToTrustHostKey(const UnknownHostKey& hostKey, QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unknown Host Key"), HostKeyTrustText(hostKey),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    ShowFingerprint(box, hostKey.fingerprint);
    return AskSessionQuestion(box, QStringLiteral("Trust This Key"));
}

bool AskToTrustCertificate(const CertificateFacts& facts, QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Untrusted Server Certificate"), CertificateTrustText(facts),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    ShowFingerprint(box, CertificateTrustFingerprint(facts));
    return AskSessionQuestion(box, QStringLiteral("Trust This Certificate"));
}

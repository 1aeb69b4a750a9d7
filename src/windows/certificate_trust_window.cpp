#include "windows/certificate_trust_window.h"

#include "windows/session_question.h"

#include <QMessageBox>

QString CertificateTrustText(const CertificateFacts& facts)
{
    QString text = QStringLiteral("The server's certificate could not be verified:\n");
    for (const QString& error : facts.errors)
        text += QStringLiteral("  - ") + error + QLatin1Char('\n');
    text += QStringLiteral("\nSHA-256 fingerprint:\n") + facts.fingerprint;
    text += QStringLiteral("\n\nSubject: ") + facts.subject;
    text += QStringLiteral("\nIssuer: ") + facts.issuer;
    text += QStringLiteral("\nValid from: ") + facts.validFrom;
    text += QStringLiteral("\nValid to: ") + facts.validTo;
    text += QStringLiteral("\n\nTrust this certificate for this profile only if you know it is the server's own. "
                           "A different certificate later will be refused.");
    return text;
}

bool AskToTrustCertificate(const CertificateFacts& facts, QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Untrusted Server Certificate"), CertificateTrustText(facts),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    return AskSessionQuestion(box, QStringLiteral("Trust This Certificate"));
}

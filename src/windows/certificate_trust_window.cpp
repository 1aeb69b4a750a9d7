#include "windows/certificate_trust_window.h"

#include "platform/unwind.h"
#include "windows/form_dialogs.h"

#include <QMessageBox>
#include <QPushButton>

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
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Trust This Certificate"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel Session"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    PrepareFormDialog(&box);
    int answer = QMessageBox::Cancel;
    {
        // What runs while the window waits are event handlers: they must not unwind through it.
        EventHandlerScope handlers;
        answer = box.exec();
    }
    return answer == QMessageBox::Ok && !ProgramExitRequested();
}

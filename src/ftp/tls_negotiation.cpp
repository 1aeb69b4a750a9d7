#include "ftp/tls_negotiation.h"

#include "ftp/certificate_facts.h"
#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/tear_down_session.h"

namespace {
constexpr int kAuthAccepted = 234;
constexpr int kCommandOk = 200;
// Data goes to the TLS socket in pieces this large: four full TLS records each.
constexpr qint64 kDataPieceBytes = 64 * 1024;

const QString kNothingSent = QStringLiteral("Nothing was sent: not the user name, not the password.");

// A trusted fingerprint shows that this server has spoken TLS to this profile before. A server that now
// refuses it may be someone else in its place, so plain is no longer an option for the profile.
EncryptionMode SessionEncryptionOf(const SessionConfig& config)
{
    const EncryptionMode mode = config.encryption;
    if (mode == EncryptionMode::WhenOffered && !config.trustedFingerprint.trimmed().isEmpty())
        return EncryptionMode::Required;
    return mode;
}

UntrustedCertificate UntrustedOf(const CertificateFacts& facts, const FtpClient& client)
{
    return {facts.fingerprint,
            facts.subject,
            facts.issuer,
            facts.validFrom,
            facts.validTo,
            facts.errors,
            client.Control().RemoteHost(),
            client.Control().RemotePort(),
            client.Config().description};
}

// Tears down and says false, so callers can return what this returns. The user's own refusals end
// here.
bool EndSession(FtpClient& client, const QString& message)
{
    TearDownSession(client, message);
    return false;
}

// EndSession for what the server or the connection did: the server is named, with the reason when
// the message does not say it already.
bool EndSessionBecause(FtpClient& client, const QString& message, const QString& reason = QString())
{
    TearDownSessionBecause(client, message, reason);
    return false;
}

// The server refused AUTH TLS and TLS is only wanted when offered: the user decides before the user
// name and password would go out in the clear.
bool AskToGoOnUnencrypted(FtpClient& client)
{
    const SendUnencryptedAnswer answer = AskSendUnencrypted(client.Requests(), client.Cancel());
    if (!answer.send)
        return EndSession(client, UnencryptedCancelledMessage());
    client.Log(QStringLiteral("The server does not offer TLS: the session goes on unencrypted, as chosen."));
    if (!answer.doNotAskAgain)
        return true;
    // The windows hand it on to the editor while it still shows the session's profile, and log which.
    client.Events().ProfileChosen({ProfileChoice::Setting::NoEncryption, client.Config().description, QString(),
                                   QStringLiteral("The profile's encryption is now None: it will not ask again."),
                                   QStringLiteral("Encryption None could not be stored with the profile.")});
    return true;
}

// The control connection's certificate, once the handshake is over and before anything is sent on it.
bool AcceptControlCertificate(FtpClient& client)
{
    SocketControl& control = client.Control();
    const QSslCertificate certificate = control.PeerCertificate();
    const QString offered = CertificateFingerprint(certificate);
    if (offered.isEmpty())
        return EndSessionBecause(client, QStringLiteral("The server sent no certificate. ") + kNothingSent);
    // Verified against the system's authorities and the host name: nothing to ask, nothing to keep.
    if (control.HandshakeErrors().isEmpty())
        return true;

    const QString trusted = client.Config().trustedFingerprint.trimmed();
    if (!trusted.isEmpty()) {
        if (trusted.compare(offered, Qt::CaseInsensitive) == 0)
            return true;
        return EndSessionBecause(client, CertificateChangedMessage(trusted, offered));
    }

    const CertificateFacts facts = FactsOf(certificate, control.HandshakeErrors());
    if (!AskTrustCertificate(client.Requests(), UntrustedOf(facts, client), client.Cancel()))
        return EndSession(client,
                          QStringLiteral("The server's certificate was not trusted, so the session was cancelled. ")
                              + kNothingSent);
    client.Events().ProfileChosen({ProfileChoice::Setting::TrustedCertificate, client.Config().description, offered,
                                   QString(),
                                   QStringLiteral("The trusted certificate could not be stored with the profile.")});
    client.Log(QStringLiteral("Trusted the server's certificate ") + offered);
    return true;
}
} // namespace

QString TlsRequiredMessage()
{
    return QStringLiteral("The server does not offer an encrypted connection (TLS), and this profile requires one. ")
        + kNothingSent;
}

QString DataProtectionRequiredMessage()
{
    return QStringLiteral("The server does not encrypt data connections (PROT P was refused), and this profile "
                          "requires encryption.");
}

QString UnencryptedCancelledMessage()
{
    return QStringLiteral("The server does not offer an encrypted connection (TLS), so the session was cancelled. ")
        + kNothingSent;
}

QString CertificateChangedMessage(const QString& trusted, const QString& offered)
{
    return QStringLiteral("The server's certificate has changed.\r\n\r\nTrusted: %1\r\nOffered now: %2\r\n\r\n"
                          "The session was ended before the user name or password was sent. If the server's "
                          "certificate was replaced on purpose, clear the profile's trusted certificate and "
                          "connect again.")
        .arg(trusted, offered);
}

bool NegotiateTls(FtpClient& client)
{
    client.tls.dataProtected = false;
    client.tls.mode = SessionEncryptionOf(client.Config());
    const EncryptionMode mode = client.tls.mode;
    if (mode == EncryptionMode::None)
        return true;

    client.Events().StatusChanged(QStringLiteral("Starting Encryption"), StatusPaint::AtNextFrame);
    QString text;
    const bool sent = SendCommand(client, QStringLiteral("AUTH TLS"));
    const int code = sent ? ReadReply(client, text) : 0;
    if (code != kAuthAccepted) {
        if (mode == EncryptionMode::Required)
            return EndSessionBecause(client, TlsRequiredMessage(),
                                     sent ? client.lastReplyLine : client.Control().LastError());
        // A command that could not be sent leaves nothing to ask about.
        return sent && AskToGoOnUnencrypted(client);
    }

    SocketControl& control = client.Control();
    if (!control.StartClientEncryption(control.RemoteHost()))
        return EndSessionBecause(client,
                                 QStringLiteral("The encrypted connection (TLS) could not be set up: ")
                                     + control.LastError() + QStringLiteral("\r\n\r\n") + kNothingSent);
    if (!AcceptControlCertificate(client))
        return false;
    client.Log(QStringLiteral("Encrypted connection established (") + control.EncryptionProtocol()
               + QStringLiteral(")"));
    return true;
}

bool ProtectDataConnections(FtpClient& client)
{
    if (!client.Control().Encrypted())
        return true;
    QString text;
    if (!SendCommand(client, QStringLiteral("PBSZ 0")))
        return false;
    const int sizeCode = ReadReply(client, text);
    if (!SendCommand(client, QStringLiteral("PROT P")))
        return false;
    const int protectCode = ReadReply(client, text);
    if (sizeCode == kCommandOk && protectCode == kCommandOk) {
        client.tls.dataProtected = true;
        return true;
    }
    // The mode the session started with: a certificate first trusted in this session makes TLS required
    // from the next session on.
    if (client.tls.mode == EncryptionMode::Required)
        return EndSessionBecause(client, DataProtectionRequiredMessage(), client.lastReplyLine);
    client.Log(QStringLiteral("The server does not encrypt data connections: files go unencrypted."));
    return true;
}

bool StartDataEncryption(FtpClient& client)
{
    if (!client.tls.dataProtected)
        return true;
    SocketControl& data = client.Data();
    SocketControl& control = client.Control();
    if (!data.StartClientEncryption(control.RemoteHost(), control.SessionTicket())) {
        const QString reason = data.LastError();
        data.SetAction(SocketAction::DropConnection);
        return EndSessionBecause(client, QStringLiteral("The data connection could not be encrypted: ") + reason);
    }
    // The same server, the same certificate: the user was asked (or the authorities vouched) once.
    const QString expected = CertificateFingerprint(control.PeerCertificate());
    const QString offered = CertificateFingerprint(data.PeerCertificate());
    if (offered.isEmpty() || offered != expected) {
        data.SetAction(SocketAction::DropConnection);
        return EndSessionBecause(client,
                                 QStringLiteral("The data connection came with another certificate than the control "
                                                "connection.\r\n\r\nControl connection: %1\r\nData connection: %2")
                                     .arg(expected, offered));
    }
    data.SetEncryptedSendPiece(kDataPieceBytes);
    return true;
}

#pragma once

#include <QString>

class FtpClient;

// Explicit TLS on the control connection and the data connections, as the profile's Encryption asks.
// With EncryptionMode::None none of this sends anything.

// After the greeting, before USER: "AUTH TLS", and on 234 the handshake and the certificate's check.
// A profile that holds a trusted fingerprint requires TLS whatever it says, unless it says None. When a
// server refuses and TLS is required, the session ends through teardown before anything of the login is
// sent; when TLS is only wanted when offered, the user is asked whether to send unencrypted (and may set
// the profile to None), and cancelling ends the session the same way. A certificate that cannot be
// verified is accepted when its fingerprint is the one trusted for the profile, refused when another one
// is trusted, and otherwise put to the user, whose trust is stored with the profile. True when the
// session goes on.
bool NegotiateTls(FtpClient& client);

// After the login on an encrypted control connection: "PBSZ 0" and "PROT P", so that the data
// connections are encrypted too. A refusal ends the session when it requires TLS (as it did when it
// negotiated); otherwise files go unencrypted, with a note. True when the session goes on.
bool ProtectDataConnections(FtpClient& client);

// Called by every kind of data connection once the client's data connection carries it, before any data: when the data
// connections are protected, runs the TLS handshake on it as the client, resuming the control
// connection's TLS session, and accepts only the control connection's certificate. Nothing to do
// otherwise. False (after teardown) when the data connection cannot be encrypted.
bool StartDataEncryption(FtpClient& client);

// The teardown messages.
QString TlsRequiredMessage();
QString DataProtectionRequiredMessage();
QString UnencryptedCancelledMessage();
QString CertificateChangedMessage(const QString& trusted, const QString& offered);

#pragma once

#include <QString>

// Explicit TLS on the control connection and the data connections, as the profile's Encryption asks.
// With EncryptionMode::None none of this sends anything.

// After the greeting, before USER: "AUTH TLS", and on 234 the handshake and the certificate's check.
// A server that refuses leaves the session plain (with a note in the log) when TLS is only wanted
// when offered; when it is required, the session ends through teardown before anything of the login
// is sent. A certificate that cannot be verified is accepted when its fingerprint is the one trusted
// for the profile, refused when another one is trusted, and otherwise put to the user, whose trust is
// stored with the profile. True when the session goes on.
bool NegotiateTls();

// After the login on an encrypted control connection: "PBSZ 0" and "PROT P", so that the data
// connections are encrypted too. True when the session goes on.
bool ProtectDataConnections();

// Whether the session's data connections are to be encrypted.
bool DataConnectionsProtected();

// Called by every kind of data connection once Socket2 carries it, before any data: when the data
// connections are protected, runs the TLS handshake on it as the client, resuming the control
// connection's TLS session, and accepts only the control connection's certificate. Nothing to do
// otherwise. False (after teardown) when the data connection cannot be encrypted.
bool StartDataEncryption();

// The teardown messages.
QString TlsRequiredMessage();
QString CertificateChangedMessage(const QString& trusted, const QString& offered);

#pragma once

#include "ftp/certificate_facts.h"
#include "session/session_requests.h"

#include <QString>

class QWidget;

// The window that asks whether to trust a server certificate that could not be verified: modal,
// titled "Untrusted Server Certificate", naming the profile, the server and its port, with the
// certificate's facts, its fingerprint below them in a fixed-width font, and the buttons "Trust This
// Certificate" and "Cancel Session" (the default, and what Escape and closing the window mean). True
// only for the trust button, and not when an exit was asked for meanwhile.
bool AskToTrustCertificate(const CertificateFacts& facts, QWidget* parent);

// The window's text, down to the fingerprint's caption.
QString CertificateTrustText(const CertificateFacts& facts);
// The fingerprint as the window shows it under its text: two lines of sixteen bytes.
QString CertificateTrustFingerprint(const CertificateFacts& facts);

// The SSH variant: asks whether to trust a server's host key that neither the user's known hosts nor the
// profile know, titled "Unknown Host Key", with host:port, the key's type and its SHA-256 fingerprint,
// and the buttons "Trust This Key" and "Cancel Session" (the default).
bool AskToTrustHostKey(const UnknownHostKey& hostKey, QWidget* parent);
QString HostKeyTrustText(const UnknownHostKey& hostKey);

#include "sftp/host_key.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <libssh2.h>

namespace {

int KnownHostKeyBits(int libssh2Type)
{
    switch (libssh2Type) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return LIBSSH2_KNOWNHOST_KEY_SSHRSA;
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return LIBSSH2_KNOWNHOST_KEY_SSHDSS;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_256;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_384;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return LIBSSH2_KNOWNHOST_KEY_ECDSA_521;
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return LIBSSH2_KNOWNHOST_KEY_ED25519;
    default:
        return LIBSSH2_KNOWNHOST_KEY_UNKNOWN;
    }
}

} // namespace

QString HostKeyFingerprint(const QByteArray& blob)
{
    const QByteArray digest = QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:")
        + QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString HostKeyTypeName(int libssh2Type)
{
    switch (libssh2Type) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return QStringLiteral("RSA");
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return QStringLiteral("DSA");
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return QStringLiteral("ECDSA");
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return QStringLiteral("ED25519");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

HostKey ServerHostKey(LIBSSH2_SESSION* session)
{
    HostKey key;
    size_t length = 0;
    int type = 0;
    const char* bytes = libssh2_session_hostkey(session, &length, &type);
    if (!bytes)
        return key;
    key.blob = QByteArray(bytes, static_cast<qsizetype>(length));
    key.libssh2Type = type;
    key.typeName = HostKeyTypeName(type);
    key.fingerprint = HostKeyFingerprint(key.blob);
    return key;
}

QString UserKnownHostsFile()
{
    return QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
}

KnownHostsVerdict CheckKnownHosts(LIBSSH2_SESSION* session, const QString& knownHostsFile, const QString& host,
                                  int port, const HostKey& key)
{
    KnownHostsVerdict verdict;
    if (!QFile::exists(knownHostsFile))
        return verdict;
    LIBSSH2_KNOWNHOSTS* known = libssh2_knownhost_init(session);
    if (!known)
        return verdict;
    const QByteArray fileName = QFile::encodeName(knownHostsFile);
    libssh2_knownhost_readfile(known, fileName.constData(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
    const QByteArray hostName = host.toUtf8();
    libssh2_knownhost* entry = nullptr;
    const int check = libssh2_knownhost_checkp(
        known, hostName.constData(), port, key.blob.constData(), static_cast<size_t>(key.blob.size()),
        LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | KnownHostKeyBits(key.libssh2Type), &entry);
    if (check == LIBSSH2_KNOWNHOST_CHECK_MATCH) {
        verdict.result = KnownHostsVerdict::Result::Known;
    } else if (check == LIBSSH2_KNOWNHOST_CHECK_MISMATCH) {
        verdict.result = KnownHostsVerdict::Result::Changed;
        if (entry && entry->key)
            verdict.knownFingerprint = HostKeyFingerprint(QByteArray::fromBase64(QByteArray(entry->key)));
    }
    libssh2_knownhost_free(known);
    return verdict;
}

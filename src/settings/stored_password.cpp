#include "settings/stored_password.h"

#include "settings/legacy_password.h"
#include "settings/password_key_file.h"
#include "settings/sodium_ready.h"

#include <QByteArray>
#include <QStringDecoder>
#include <sodium.h>

namespace {

const QString kProtectedPrefix = QStringLiteral("sb1:");
const QString kKeyringPrefix = QStringLiteral("kr1:");

// Clears a buffer that held a password before it is freed.
class WipedBytes
{
public:
    explicit WipedBytes(QByteArray bytes)
        : bytes(std::move(bytes))
    {
    }
    ~WipedBytes()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    QByteArray& Get() { return bytes; }

private:
    QByteArray bytes;
};

QString Unreadable(bool* unreadable)
{
    if (unreadable)
        *unreadable = true;
    return QString();
}

QString DecodeProtectedPassword(const QString& stored, bool* unreadable, PasswordKeyRefusal* refusal)
{
    const QByteArray text = stored.mid(kProtectedPrefix.size()).toLatin1();
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& sealed = decoded.decoded;
    constexpr qsizetype kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || sealed.size() < kOverhead)
        return Unreadable(unreadable);

    PasswordKey key;
    if (!SodiumReady() || ReadPasswordKey(key, refusal) != PasswordKeyStatus::Ready)
        return Unreadable(unreadable);

    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const auto* ciphertext = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype ciphertextSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    WipedBytes plain(QByteArray(ciphertextSize - crypto_secretbox_MACBYTES, Qt::Uninitialized));
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.Get().data()), ciphertext,
                                   static_cast<unsigned long long>(ciphertextSize), nonce, key.Bytes())
        != 0)
        return Unreadable(unreadable);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString password = utf8.decode(plain.Get());
    if (utf8.hasError())
        return Unreadable(unreadable);
    return password;
}

} // namespace

QString EncodeStoredPassword(const QString& plain, bool* failed, PasswordKeyRefusal* refusal)
{
    if (failed)
        *failed = false;
    if (plain.isEmpty())
        return QString();
    PasswordKey key;
    if (!SodiumReady() || ReadOrCreatePasswordKey(key, refusal) != PasswordKeyStatus::Ready) {
        if (failed)
            *failed = true;
        return QString();
    }

    WipedBytes message(plain.toUtf8());
    const qsizetype messageSize = message.Get().size();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + messageSize, Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.Get().constData()),
                          static_cast<unsigned long long>(messageSize), nonce, key.Bytes());
    // Without padding the value has no "=", which QSettings would put in quotes.
    return kProtectedPrefix
        + QString::fromLatin1(sealed.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString DecodeStoredPassword(const QString& stored, bool* unreadable, PasswordKeyRefusal* refusal)
{
    if (unreadable)
        *unreadable = false;
    if (stored.isEmpty())
        return QString();
    if (stored.startsWith(kProtectedPrefix))
        return DecodeProtectedPassword(stored, unreadable, refusal);
    if (IsLegacyPasswordForm(stored))
        return DecodeLegacyPassword(stored, unreadable);
    return Unreadable(unreadable);
}

bool IsProtectedPasswordForm(const QString& stored)
{
    return stored.startsWith(kProtectedPrefix);
}

QString KeyringReference(const QString& key)
{
    return kKeyringPrefix + key;
}

bool IsKeyringReference(const QString& stored)
{
    return stored.size() > kKeyringPrefix.size() && stored.startsWith(kKeyringPrefix);
}

QString KeyringReferenceKey(const QString& stored)
{
    return IsKeyringReference(stored) ? stored.mid(kKeyringPrefix.size()) : QString();
}

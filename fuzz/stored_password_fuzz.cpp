// Decoding any stored value, protected or not, gives a password or "unreadable" and nothing else; a
// password protected with the key decodes to itself, and the same value with one byte changed does not
// open. The key lives in a temporary data folder made for this run.
#include "fuzz_check.h"
#include "settings/password_key_file.h"
#include "settings/stored_password.h"

#include <QTemporaryDir>
#include <cstdlib>

namespace {
QTemporaryDir* dataFolder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dataFolder = new QTemporaryDir();
    FUZZ_CHECK(dataFolder->isValid());
    setenv("XDG_DATA_HOME", dataFolder->path().toLocal8Bit().constData(), 1);
    PasswordKey key;
    FUZZ_CHECK(ReadOrCreatePasswordKey(key) == PasswordKeyStatus::Ready);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = BytesOf(data, size);
    for (const QString& stored : {QString::fromLatin1(bytes), QStringLiteral("sb1:") + QString::fromLatin1(bytes),
                                  QStringLiteral("sb1:") + QString::fromLatin1(bytes.toBase64())}) {
        bool unreadable = false;
        const QString password = DecodeStoredPassword(stored, &unreadable);
        if (unreadable)
            FUZZ_CHECK(password.isEmpty());
    }

    const QString plain = QString::fromUtf8(bytes);
    bool failed = true;
    const QString stored = EncodeStoredPassword(plain, &failed);
    FUZZ_CHECK(!failed);
    FUZZ_CHECK(stored.isEmpty() == plain.isEmpty());
    bool unreadable = true;
    FUZZ_CHECK(DecodeStoredPassword(stored, &unreadable) == plain);
    FUZZ_CHECK(!unreadable);

    if (!stored.isEmpty()) {
        // Change one character of the base64 text to another valid one.
        QString tampered = stored;
        const qsizetype at = 4 + static_cast<qsizetype>(size) % (stored.size() - 4);
        tampered[at] = tampered[at] == u'A' ? u'B' : u'A';
        unreadable = false;
        const QString opened = DecodeStoredPassword(tampered, &unreadable);
        // A change in the last character may only touch the unused low bits of the base64 text.
        if (!unreadable)
            FUZZ_CHECK(opened == plain && at == stored.size() - 1);
    }
    return 0;
}

#pragma once

#include <QString>
#include <array>
#include <cstddef>

// The per-user secret that protects stored passwords: 32 random bytes in
// $XDG_DATA_HOME/Dropvane/password.key (folder 0700, file 0600). It never leaves this process other than
// in that file.

inline constexpr std::size_t kPasswordKeySize = 32;

// Holds the key in memory and wipes it when it goes.
class PasswordKey
{
public:
    PasswordKey() = default;
    ~PasswordKey();
    PasswordKey(const PasswordKey&) = delete;
    PasswordKey& operator=(const PasswordKey&) = delete;

    unsigned char* Bytes() { return bytes.data(); }
    const unsigned char* Bytes() const { return bytes.data(); }

private:
    std::array<unsigned char, kPasswordKeySize> bytes{};
};

enum class PasswordKeyStatus
{
    Ready, // the key was read (or made) and is in the PasswordKey
    Missing, // there is no key file
    Damaged, // the key file exists but cannot be read or is not 32 bytes; it is left as it is
    CannotCreate, // there was no key file and none could be made
};

QString PasswordKeyFolder();
QString PasswordKeyFilePath();

// Reads the key without ever creating one.
PasswordKeyStatus ReadPasswordKey(PasswordKey& key);

// Reads the key, creating it first when there is no key file. Creation publishes a complete file
// without replacing one that appeared meanwhile, so of two processes starting at once both end up with
// the key of whichever came first.
PasswordKeyStatus ReadOrCreatePasswordKey(PasswordKey& key);

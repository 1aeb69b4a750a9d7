#pragma once

#include <QString>
#include <array>
#include <cstddef>

// The per-user secret that protects stored passwords: 32 random bytes in
// $XDG_DATA_HOME/Dropvane/password.key (folder 0700, file 0600). It never leaves this process other than
// in that file. As ssh does with a private key, a key that others could read, or replace with their own,
// is not used: a folder or file that the group or others may read or write, that belongs to another
// user, or that is a symbolic link. Such a key is never replaced either; the user puts it right.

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
    Refused, // the key file or its folder is open to others (PasswordKeyRefusal says how); left as it is
};

// Why a key was refused, for telling the user what to put right.
struct PasswordKeyRefusal
{
    enum class Reason
    {
        None,
        OpenToOthers, // the group or others may read or write it
        OtherOwner, // it belongs to another user
        SymbolicLink,
    };
    Reason reason = Reason::None;
    // The folder is refused, not the file in it.
    bool folder = false;
    QString path;
    // The user the program runs as, who should own it.
    QString userName;
};

QString PasswordKeyFolder();
QString PasswordKeyFilePath();

// Reads the key without ever creating one. *refusal is filled when the result is Refused.
PasswordKeyStatus ReadPasswordKey(PasswordKey& key, PasswordKeyRefusal* refusal = nullptr);

// Reads the key, creating it first when there is no key file. Creation publishes a complete file
// without replacing one that appeared meanwhile, so of two processes starting at once both end up with
// the key of whichever came first.
PasswordKeyStatus ReadOrCreatePasswordKey(PasswordKey& key, PasswordKeyRefusal* refusal = nullptr);

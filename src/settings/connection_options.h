#pragma once

#include <QString>

// A profile's connection settings beyond host, port and login. Each one's first value is the behaviour of
// a plain FTP client in active mode, and a profile stored before the setting existed reads as that
// setting's stored default.

// How data connections are made.
enum class DataConnectionMode
{
    Active, // the server connects to us (PORT, or EPRT over IPv6)
    Passive, // we connect to the server (EPSV, then PASV)
    Auto, // active where the server can reach us, otherwise passive; falls back to passive
};

// Whether the control and data connections are encrypted (explicit TLS: AUTH TLS, PBSZ 0, PROT P).
enum class EncryptionMode
{
    None,
    WhenOffered, // TLS when the server accepts AUTH TLS, plain otherwise once the user agrees
    Required, // the session ends before the login when the server has no TLS
};

// Stored codes: "active", "passive", "auto"; anything else (a missing key included) reads as Auto.
DataConnectionMode ReadDataConnectionMode(const QString& stored);
QString DataConnectionModeCode(DataConnectionMode mode);

// Stored codes: "none", "when offered", "required"; anything else (a missing key included) reads as None.
EncryptionMode ReadEncryptionMode(const QString& stored);
QString EncryptionModeCode(EncryptionMode mode);

// How many connections a session sends files over at once: one, as a plain FTP client does, up to eight.
inline constexpr int kFewestConnections = 1;
inline constexpr int kMostConnections = 8;

// Stored as the decimal count; anything that is not a count from 1 to 8 (a missing key included) reads
// as 1.
int ReadConnectionCount(const QString& stored);
QString ConnectionCountCode(int connections);

// What a session does with a file the server holds already under the name it stores to.
enum class ExistingFiles
{
    Replace, // stored again, whole
    SkipSame, // left alone when its size is the local one and it is not older than the local file
    Resume, // as SkipSame, and a shorter one that is not older is completed from its end
};

// Stored codes: "replace", "skip same", "resume"; anything else (a missing key included) reads as Replace.
ExistingFiles ReadExistingFiles(const QString& stored);
QString ExistingFilesCode(ExistingFiles rule);

// How a profile's sessions treat the files on the server: what they do with one that exists, whether a
// file is stored under a temporary name and renamed once whole, and whether the server is asked to keep
// the local file's modification time. The stored defaults are a plain STOR of every file.
struct RemoteFileHandling
{
    ExistingFiles existingFiles = ExistingFiles::Replace;
    bool temporaryNames = false;
    bool keepTimes = false;

    bool operator==(const RemoteFileHandling&) const = default;
};

// Stored "1" on, "0" off; anything but "1" (a missing key included) reads as off.
bool ReadSwitch(const QString& stored);
QString SwitchCode(bool on);

// What a profile made with Add starts with.
inline constexpr DataConnectionMode kNewProfileDataConnection = DataConnectionMode::Auto;
inline constexpr EncryptionMode kNewProfileEncryption = EncryptionMode::WhenOffered;
inline constexpr int kNewProfileConnections = 3;
inline constexpr bool kNewProfileReconnect = true;
inline constexpr RemoteFileHandling kNewProfileFileHandling{ExistingFiles::Resume, true, true};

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

// Whether a session connects again when a connection drops: stored "1" for on; anything else (a missing
// key included) reads as off.
bool ReadReconnect(const QString& stored);
QString ReconnectCode(bool reconnect);

// What a profile made with Add starts with.
inline constexpr DataConnectionMode kNewProfileDataConnection = DataConnectionMode::Auto;
inline constexpr EncryptionMode kNewProfileEncryption = EncryptionMode::WhenOffered;
inline constexpr int kNewProfileConnections = 3;
inline constexpr bool kNewProfileReconnect = true;

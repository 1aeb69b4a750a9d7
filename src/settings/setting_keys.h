#pragma once

#include <QString>

// Names of the sections and keys of the settings store, and the defaults their readers pass.

inline const QString kSetupSection = QStringLiteral("setup");
inline const QString kLastServerKey = QStringLiteral("LastServer");
inline const QString kLastServerDefault = QStringLiteral(" ");
inline const QString kConnectTimeoutKey = QStringLiteral("Connect Timeout");
inline const QString kConnectTimeoutDefault = QStringLiteral("30");
inline const QString kAsciiExtensionsKey = QStringLiteral("ASCII Extensions");
inline const QString kAsciiExtensionsDefault = QStringLiteral("/txt/sh/c/htm/html/pl");
inline const QString kAnonymousEmailKey = QStringLiteral("Anonymous EMail");
inline const QString kAnonymousEmailDefault = QStringLiteral("anonymous@example.com");
// After each stored file its size on the server is compared with the bytes sent ("1" on, "0" off).
inline const QString kVerifyUploadsKey = QStringLiteral("Verify Uploads");
inline const QString kVerifyUploadsDefault = QStringLiteral("1");
// Name patterns separated by blanks: what the expansion of a dropped folder leaves out.
inline const QString kLeaveOutKey = QStringLiteral("Leave Out");
inline const QString kLeaveOutDefault = QString();

// One key per profile description, plus "dummy" so that the section always exists. The value is never
// read.
inline const QString kServerNamesSection = QStringLiteral("ServerNames");
inline const QString kDummyKey = QStringLiteral("dummy");
inline const QString kServerNamesValue = QStringLiteral("server");

// Keys of a profile's own section, which is named by the profile's description. Several defaults are one
// blank, not empty: readers trim before testing for blankness.
inline const QString kHostnameKey = QStringLiteral("hostname");
inline const QString kHostnameDefault = QStringLiteral(" ");
inline const QString kPortKey = QStringLiteral("port");
inline const QString kPortDefault = QStringLiteral("21");
inline const QString kUsernameKey = QStringLiteral("username");
inline const QString kUsernameDefault = QStringLiteral(" ");
inline const QString kPasswordKey = QStringLiteral("password");
inline const QString kPasswordDefault = QString();
inline const QString kStartdirKey = QStringLiteral("startdir");
inline const QString kStartdirDefault = QStringLiteral(" ");
inline const QString kBinarycheckKey = QStringLiteral("binarycheck");
inline const QString kBinarycheckDefault = QStringLiteral("3");
// The connection settings of a profile (settings/connection_options.h), and the SHA-256 fingerprint of the
// server certificate the user chose to trust for it (hex, upper case, colon-separated; empty: none).
inline const QString kDataConnectionKey = QStringLiteral("data connection");
inline const QString kDataConnectionDefault = QStringLiteral("auto");
inline const QString kEncryptionKey = QStringLiteral("encryption");
inline const QString kEncryptionDefault = QStringLiteral("none");
inline const QString kTrustedCertificateKey = QStringLiteral("trusted certificate");
inline const QString kTrustedCertificateDefault = QString();
// How many files the profile's sessions send at once, each over a connection of its own ("1" to "8").
inline const QString kConnectionsKey = QStringLiteral("connections");
inline const QString kConnectionsDefault = QStringLiteral("1");
// The protocol of a profile ("ftp" or "sftp", settings/connection_protocol.h), and for SFTP the private
// key file to log in with, its passphrase (in the password's stored forms), and the server's host key
// the user chose to trust, as `ssh-keygen -lf` prints it ("SHA256:" and base64 without padding). A
// profile on FTP writes none of them.
inline const QString kProtocolKey = QStringLiteral("protocol");
inline const QString kProtocolDefault = QStringLiteral("ftp");
inline const QString kKeyFileKey = QStringLiteral("key file");
inline const QString kKeyFileDefault = QString();
inline const QString kKeyPassphraseKey = QStringLiteral("key passphrase");
inline const QString kKeyPassphraseDefault = QString();
inline const QString kTrustedHostKeyKey = QStringLiteral("trusted host key");
inline const QString kTrustedHostKeyDefault = QString();
// Whether the profile's sessions connect again and go on when a connection drops ("1" on, "0" off).
inline const QString kReconnectKey = QStringLiteral("reconnect");
inline const QString kReconnectDefault = QStringLiteral("0");
// The web address of the profile's start directory ("https://example.org/files/"): the links to what a
// session uploaded are made from it. Empty, or absent: no links.
inline const QString kWebAddressKey = QStringLiteral("web address");
inline const QString kWebAddressDefault = QString();
// What the profile's sessions do with files the server holds already, whether they store under a
// temporary name first ("1" on, "0" off), and whether they keep the files' modification times.
inline const QString kExistingFilesKey = QStringLiteral("existing files");
inline const QString kExistingFilesDefault = QStringLiteral("replace");
inline const QString kTemporaryNamesKey = QStringLiteral("temporary names");
inline const QString kTemporaryNamesDefault = QStringLiteral("0");
inline const QString kKeepTimesKey = QStringLiteral("keep times");
inline const QString kKeepTimesDefault = QStringLiteral("0");

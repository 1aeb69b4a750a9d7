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

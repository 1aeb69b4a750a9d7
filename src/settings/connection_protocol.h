#pragma once

#include <QString>

// How a profile's sessions speak to the server: FTP, as ever, or SFTP over SSH.
enum class ConnectionProtocol
{
    Ftp,
    Sftp,
};

// Stored codes: "ftp", "sftp"; anything else (a missing key included) reads as Ftp.
ConnectionProtocol ReadConnectionProtocol(const QString& stored);
QString ConnectionProtocolCode(ConnectionProtocol protocol);

// What a profile made with Add starts with.
inline constexpr ConnectionProtocol kNewProfileProtocol = ConnectionProtocol::Ftp;

// The ports each protocol's servers listen on unless told otherwise: choosing SFTP for a profile still
// on FTP's port moves it to SSH's.
inline const QString kFtpPortText = QStringLiteral("21");
inline const QString kSshPortText = QStringLiteral("22");

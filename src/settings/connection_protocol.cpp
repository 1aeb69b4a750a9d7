#include "settings/connection_protocol.h"

namespace {
const QString kFtpCode = QStringLiteral("ftp");
const QString kSftpCode = QStringLiteral("sftp");
} // namespace

ConnectionProtocol ReadConnectionProtocol(const QString& stored)
{
    return stored.trimmed().toLower() == kSftpCode ? ConnectionProtocol::Sftp : ConnectionProtocol::Ftp;
}

QString ConnectionProtocolCode(ConnectionProtocol protocol)
{
    return protocol == ConnectionProtocol::Sftp ? kSftpCode : kFtpCode;
}

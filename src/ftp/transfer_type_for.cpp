#include "ftp/transfer_type_for.h"

#include "settings/extension_list.h"

QString PathExtension(const QString& localPath)
{
    const qsizetype dot = localPath.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : localPath.mid(dot + 1);
}

int TransferTypeForExtensions(const QString& localPath, const QString& storedList)
{
    const QString extension = PathExtension(localPath).toUpper();
    for (const QString& listed : ReadExtensionList(storedList)) {
        if (listed.toUpper() == extension)
            return kAsciiTransfer;
    }
    return kBinaryTransfer;
}

int TransferTypeFor(const QString& localPath, const QString& asciiExtensions)
{
    return TransferTypeForExtensions(localPath, asciiExtensions);
}

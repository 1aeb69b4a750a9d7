#include "settings/transfer_mode.h"

#include "text/leading_number.h"

TransferMode ReadTransferMode(const QString& stored)
{
    switch (LeadingWholeNumber(stored)) {
    case 1:
        return TransferMode::Binary;
    case 2:
        return TransferMode::ASCII;
    default:
        return TransferMode::Auto;
    }
}

QString TransferModeCode(TransferMode mode)
{
    switch (mode) {
    case TransferMode::Binary:
        return QStringLiteral("1");
    case TransferMode::ASCII:
        return QStringLiteral("2");
    case TransferMode::Auto:
        break;
    }
    return QStringLiteral("3");
}

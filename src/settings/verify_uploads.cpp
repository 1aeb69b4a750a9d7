#include "settings/verify_uploads.h"

bool VerifyUploadsEnabled(const QString& stored)
{
    return stored.trimmed() != QLatin1String("0");
}

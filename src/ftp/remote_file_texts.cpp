#include "ftp/remote_file_texts.h"

#include "text/keep_printable.h"

QString AlreadyThereNoteEnding()
{
    return QStringLiteral(" Already On The Server - Skipped");
}

QString NotRenamedNoteEnding(const QString& temporaryName, int code, const QString& replyText)
{
    return QStringLiteral(" Left As ") + temporaryName + QStringLiteral(" - Not Renamed - ") + QString::number(code)
        + QLatin1Char(' ') + KeepPrintable(replyText);
}

QString NoTimesNote()
{
    return QStringLiteral("The Server Gives No Modification Times - Nothing Is Skipped Or Resumed");
}

QString CannotKeepTimesNote()
{
    return QStringLiteral("The Server Cannot Keep Modification Times");
}

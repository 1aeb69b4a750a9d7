#include "ftp/verify_upload.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/reply_class.h"
#include "ftp/upload_texts.h"

namespace {
// Room for every size a 64-bit count holds.
constexpr qsizetype kMaxSizeDigits = 18;
} // namespace

qint64 SizeReplyBytes(const QString& replyText)
{
    const QString digits = replyText.trimmed();
    if (digits.isEmpty() || digits.size() > kMaxSizeDigits)
        return -1;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return digits.toLongLong();
}

bool StoredSizeMatches(FtpClient& client, const QString& remotePath, bool sentAsBinary, qint64 sentBytes,
                       QString& noteEnding)
{
    if (!sentAsBinary || !client.features.Lists(QStringLiteral("SIZE")))
        return true;
    if (!SendCommand(client, QStringLiteral("SIZE ") + remotePath)) {
        noteEnding = SizeNotCheckedNoteEnding(0, QString());
        return true;
    }
    QString replyText;
    const int code = ReadReply(client, replyText);
    const qint64 held = code == kFileStatus ? SizeReplyBytes(replyText) : -1;
    if (held < 0) {
        noteEnding = SizeNotCheckedNoteEnding(code, replyText);
        return true;
    }
    if (held == sentBytes)
        return true;
    noteEnding = NotVerifiedNoteEnding(held, sentBytes);
    return false;
}

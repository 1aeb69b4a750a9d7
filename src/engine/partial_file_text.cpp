#include "engine/partial_file_text.h"

#include "text/overall_progress_text.h"

#include <algorithm>

QString PartialFileText(const FileOnTheWire& file)
{
    const qint64 sent = std::clamp<qint64>(file.sentBytes, 0, file.bytes);
    return QStringLiteral("%1: about %2 of %3 were sent; it is incomplete on the server")
        .arg(file.remotePath, DecimalBytesText(sent), DecimalBytesText(file.bytes));
}

#include "text/keep_printable.h"

QString KeepPrintable(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 32 && code <= 126 && code != '"')
            kept.append(c);
    }
    return kept;
}

/*
 * Turns section and key names into a form QSettings keeps intact, and back again. Both escapes
 * write the same "%XX" form, so one function undoes either.
 */
#include "settings/settings_name_escape.h"

#include "text/hex_digit.h"

namespace {

const QString kGeneral = QStringLiteral("General");

void AppendEscaped(QString& out, QChar c)
{
    // "/" (0x2F) becomes "%2F"; upper case matters, since unescaping takes no lower-case digits.
    out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString EscapeKeyName(const QString& name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (QChar c : name) {
        if (c == u'%' || c == u'/' || c == u'\\')
            AppendEscaped(escaped, c);
        else
            escaped += c;
    }
    return escaped;
}

QString EscapeSectionName(const QString& name)
{
    // "GENERAL" becomes "%47ENERAL"; the remaining letters hold nothing to escape.
    if (name != kGeneral && name.compare(kGeneral, Qt::CaseInsensitive) == 0) {
        QString escaped;
        AppendEscaped(escaped, name.front());
        return escaped + name.mid(1);
    }
    return EscapeKeyName(name);
}

QString UnescapeSettingsName(const QString& escaped)
{
    QString name;
    name.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == u'%' && i + 2 < escaped.size()) {
            const int high = UpperHexDigitValue(escaped[i + 1]);
            const int low = UpperHexDigitValue(escaped[i + 2]);
            if (high >= 0 && low >= 0) {
                // The decoded character is not scanned again, so "%252F" gives "%2F" and not "/".
                name += QChar(high * 16 + low);
                i += 2;
                continue;
            }
        }
        name += escaped[i];
    }
    return name;
}

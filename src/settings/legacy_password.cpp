#include "settings/legacy_password.h"

#include "text/hex_digit.h"

namespace {

// Windows-1252 differs from Latin-1 only from 0x80 to 0x9F. The five codes it leaves undefined map to
// the control characters of the same number, as Windows itself converts them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar Windows1252Character(int code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kWindows1252High[code - 0x80]);
    return QChar(static_cast<char16_t>(code));
}

} // namespace

bool IsLegacyPasswordForm(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    for (QChar c : stored) {
        if (UpperHexDigitValue(c) < 0)
            return false;
    }
    return true;
}

QString DecodeLegacyPassword(const QString& stored, bool* unreadable)
{
    QString password;
    for (qsizetype pair = 0; 2 * pair + 1 < stored.size(); ++pair) {
        const int high = UpperHexDigitValue(stored[2 * pair]);
        const int low = UpperHexDigitValue(stored[2 * pair + 1]);
        const int code = high * 16 + low - static_cast<int>(pair);
        if (high < 0 || low < 0 || code < 0 || code > 255) {
            if (unreadable)
                *unreadable = true;
            return QString();
        }
        password += Windows1252Character(code);
    }
    return password;
}

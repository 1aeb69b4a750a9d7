#include "text/one_line_text.h"

#include <algorithm>

namespace {
constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kReplacement = 0xfffd;

// Characters that would end or bend a line: the C0 and C1 controls, DEL, and the Unicode line and
// paragraph separators.
bool BreaksLines(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

QChar Symbol(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return QChar(static_cast<char16_t>(kControlPictures + u));
    if (u == 0x7f)
        return QChar(kDeletePicture);
    return QChar(kReplacement);
}
} // namespace

QString OneLineText(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), BreaksLines))
        return text;
    QString shown = text;
    for (QChar& c : shown) {
        if (BreaksLines(c))
            c = Symbol(c);
    }
    return shown;
}

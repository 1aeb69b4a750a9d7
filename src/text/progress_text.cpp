#include "text/progress_text.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {
__extension__ using Wide = __int128;

// Room for the longest of the texts: three 20-character numbers and the words between them.
class TextBuffer
{
public:
    void Number(qint64 value) { end = std::to_chars(end, bytes + sizeof bytes, value).ptr; }
    void Words(std::string_view words)
    {
        std::memcpy(end, words.data(), words.size());
        end += words.size();
    }
    QString Text() const { return QString::fromLatin1(bytes, end - bytes); }

private:
    char bytes[128];
    char* end = bytes;
};
} // namespace

qint64 PercentOf(qint64 sent, qint64 size)
{
    if (size <= 0)
        return 0;
    // 100 × sent overflows 64 bits past 92 PB; the product of 128 bits does not.
    return static_cast<qint64>(static_cast<Wide>(sent) * 100 / size);
}

QString BytesNowText(qint64 sent, qint64 size, qint64 percent)
{
    TextBuffer text;
    text.Number(sent);
    text.Words(" of ");
    text.Number(size);
    text.Words(" Bytes (");
    text.Number(percent);
    text.Words("%)");
    return text.Text();
}

QString FileCaptionText(qint64 number, qint64 count, qint64 percent)
{
    TextBuffer text;
    text.Words("File ");
    text.Number(number);
    text.Words(" of ");
    text.Number(count);
    text.Words(" (");
    text.Number(percent);
    text.Words("%)");
    return text.Text();
}

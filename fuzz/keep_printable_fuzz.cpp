// KeepPrintable keeps exactly the blank-to-tilde characters other than the double quote, in order.
#include "fuzz_check.h"
#include "text/keep_printable.h"

namespace {

bool Printable(QChar c)
{
    return c.unicode() >= 32 && c.unicode() <= 126 && c != QLatin1Char('"');
}

void Check(const QString& text)
{
    const QString kept = KeepPrintable(text);
    qsizetype at = 0;
    for (QChar c : text) {
        if (!Printable(c))
            continue;
        // The size test comes first, so a result cut short fails before it is indexed past its
        // end.
        FUZZ_CHECK(at < kept.size() && kept[at] == c);
        ++at;
    }
    // The loop proves only a prefix: for a"b, a result of abb passes it with at = 2 and fails here
    // against size 3.
    FUZZ_CHECK(at == kept.size());
    FUZZ_CHECK(KeepPrintable(kept) == kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Reaches lone surrogates, which the UTF-8 decoding below would replace.
    Check(Utf16Of(data, size));
    Check(QString::fromUtf8(BytesOf(data, size)));
    return 0;
}

// The leading number of any text is a number (never NaN), its whole value stays within 64 bits and
// within a half of it, and a minus sign in front negates it.
#include "fuzz_check.h"
#include "text/leading_number.h"

#include <cmath>
#include <limits>

namespace {

void Check(const QString& text)
{
    const double value = LeadingNumber(text);
    FUZZ_CHECK(!std::isnan(value));
    const qint64 whole = LeadingWholeNumber(text);
    // Near the 64-bit bound either the value or the bound is right.
    if (std::fabs(value) < 9.1e18)
        FUZZ_CHECK(std::fabs(static_cast<double>(whole) - value) <= 0.5);
    else if (std::fabs(value) > 9.3e18)
        FUZZ_CHECK(whole == (value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min()));
    else
        FUZZ_CHECK((whole > 0) == (value > 0));

    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && trimmed[0].unicode() < 128 && (trimmed[0].isDigit() || trimmed[0] == u'.'))
        FUZZ_CHECK(LeadingNumber(QLatin1Char('-') + trimmed) == -LeadingNumber(trimmed));
    // A text that starts with neither blank, sign, digit nor point has no number.
    if (!text.isEmpty()) {
        const QChar first = text[0];
        const bool canStart = first == u' ' || first == u'\t' || first == u'+' || first == u'-' || first == u'.'
            || (first.unicode() < 128 && first.isDigit());
        if (!canStart)
            FUZZ_CHECK(value == 0.0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(QString::fromLatin1(BytesOf(data, size)));
    Check(Utf16Of(data, size));
    return 0;
}

// Any stored text decodes without harm to a password or to "unreadable" (and then nothing), and a
// legacy value made from known codes decodes to exactly those characters.
#include "fuzz_check.h"
#include "settings/legacy_password.h"

#include <QList>

namespace {

const char kHex[] = "0123456789ABCDEF";

void CheckAnyText(const QString& stored)
{
    bool unreadable = false;
    const QString password = DecodeLegacyPassword(stored, &unreadable);
    if (unreadable)
        FUZZ_CHECK(password.isEmpty());
    else
        FUZZ_CHECK(password.size() == stored.size() / 2);
    if (IsLegacyPasswordForm(stored)) {
        for (QChar c : stored)
            FUZZ_CHECK((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    }
}

// Each byte is a character code; the k-th pair stores it plus k - 1, as far as that fits two digits.
void CheckKnownCodes(const std::uint8_t* data, std::size_t size)
{
    QString stored;
    QList<int> codes;
    for (std::size_t k = 0; k < size; ++k) {
        const int value = data[k] + static_cast<int>(k);
        if (value > 255)
            break;
        stored += QLatin1Char(kHex[value >> 4]);
        stored += QLatin1Char(kHex[value & 15]);
        codes << data[k];
    }
    bool unreadable = false;
    const QString password = DecodeLegacyPassword(stored, &unreadable);
    FUZZ_CHECK(!unreadable);
    FUZZ_CHECK(password.size() == codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // Windows-1252 and Latin-1 differ only from 0x80 to 0x9F.
        if (codes[i] < 0x80 || codes[i] > 0x9F)
            FUZZ_CHECK(password[i].unicode() == codes[i]);
        else
            FUZZ_CHECK(password[i].unicode() >= 0x80);
    }
    FUZZ_CHECK(stored.isEmpty() || IsLegacyPasswordForm(stored));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckAnyText(QString::fromLatin1(BytesOf(data, size)));
    CheckAnyText(Utf16Of(data, size));
    // The same bytes mapped onto hexadecimal digits, so most inputs take the legacy path all the way.
    QString hex;
    for (std::size_t i = 0; i < size; ++i)
        hex += QLatin1Char(kHex[data[i] & 15]);
    CheckAnyText(hex);
    CheckKnownCodes(data, size);
    return 0;
}

// Escaped names read back as they were, never hold a separator QSettings would split at, and a section
// spelled like "General" in another case never reaches the file in a form QSettings folds.
#include "fuzz_check.h"
#include "settings/settings_name_escape.h"

namespace {

void Check(const QString& name)
{
    const QString key = EscapeKeyName(name);
    FUZZ_CHECK(!key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\')));
    FUZZ_CHECK(UnescapeSettingsName(key) == name);

    const QString section = EscapeSectionName(name);
    FUZZ_CHECK(!section.contains(QLatin1Char('/')) && !section.contains(QLatin1Char('\\')));
    FUZZ_CHECK(UnescapeSettingsName(section) == name);
    if (section.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        FUZZ_CHECK(section == QStringLiteral("General"));

    // Any text read from a file unescapes to something no longer than itself.
    FUZZ_CHECK(UnescapeSettingsName(name).size() <= name.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(QString::fromUtf8(BytesOf(data, size)));
    Check(Utf16Of(data, size));
    return 0;
}

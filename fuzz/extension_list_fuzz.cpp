// Reading a stored list gives one entry per "/", and a written list reads back as its non-blank
// entries, as long as no entry holds a "/" itself.
#include "fuzz_check.h"
#include "settings/extension_list.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString stored = QString::fromUtf8(BytesOf(data, size));
    const QStringList read = ReadExtensionList(stored);
    FUZZ_CHECK(read.size() == stored.count(QLatin1Char('/')));
    if (!read.isEmpty())
        FUZZ_CHECK(QLatin1Char('/') + read.join(QLatin1Char('/')) == stored.mid(stored.indexOf(QLatin1Char('/'))));

    // The same bytes as a list of entries, one per line, with every "/" taken out.
    QStringList entries = QString(stored).remove(QLatin1Char('/')).split(QLatin1Char('\n'));
    QStringList kept;
    for (const QString& entry : entries) {
        if (!entry.trimmed().isEmpty())
            kept << entry;
    }
    const QString written = WriteExtensionList(entries);
    FUZZ_CHECK(written.isEmpty() == kept.isEmpty());
    FUZZ_CHECK(ReadExtensionList(written) == kept);
    return 0;
}

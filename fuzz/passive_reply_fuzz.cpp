// Whatever a server writes after 227 or 229, the readers give a port from 1 to 65535 or nothing, and
// an IPv4 address; what they read, written back in the reply's usual form, reads the same again.
#include "ftp/passive_reply.h"
#include "fuzz_check.h"

#include <QStringList>

namespace {

void Check(const QString& text)
{
    if (const std::optional<quint16> port = ExtendedPassivePort(text)) {
        FUZZ_CHECK(*port >= 1);
        FUZZ_CHECK(text.contains(QLatin1Char('(')) && text.contains(QLatin1Char(')')));
        FUZZ_CHECK(ExtendedPassivePort(QStringLiteral("(|||%1|)").arg(*port)) == port);
    }
    if (const std::optional<PassiveAddress> reply = PassiveAddressOf(text)) {
        FUZZ_CHECK(reply->port >= 1);
        bool isIPv4 = false;
        const quint32 ipv4 = reply->address.toIPv4Address(&isIPv4);
        FUZZ_CHECK(isIPv4);
        QStringList numbers;
        for (int shift = 24; shift >= 0; shift -= 8)
            numbers << QString::number((ipv4 >> shift) & 0xFF);
        numbers << QString::number(reply->port >> 8) << QString::number(reply->port & 0xFF);
        const std::optional<PassiveAddress> again
            = PassiveAddressOf(QStringLiteral("Entering Passive Mode (%1).").arg(numbers.join(QLatin1Char(','))));
        FUZZ_CHECK(again && again->address == reply->address && again->port == reply->port);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(QString::fromLatin1(BytesOf(data, size)));
    Check(Utf16Of(data, size));
    return 0;
}

/*
 * Feeds reply texts to the two parsers for passive mode, and addresses to the formatter of the
 * extended port argument, with no socket involved. The parser tests are tables in which a row is
 * one reply text with its expected result, and a refused text has to give an empty optional. Many
 * refused rows are near misses of an accepted one, so a failing row points to the rule that
 * changed.
 */
#include "ftp/passive_reply.h"
#include "ftp/port_argument.h"

#include <gtest/gtest.h>

namespace {

// The delimiter may be another character than "|", as "!" and "#" show, but all four must be the
// same and none a digit: with 1 as the delimiter, "(1116441)" would read as port 644. The port has
// to be 1 to 65535 in digits alone, without sign or blank. Of two groups the first counts.
TEST(ExtendedPassivePort, ReadsThePortBetweenTheDelimitersAndRefusesEverythingElse)
{
    struct Case
    {
        const char* text;
        int port; // 0: no value
    } cases[] = {
        {"Entering Extended Passive Mode (|||6446|)\r\n", 6446},
        {"Entering extended passive mode (|||1|).", 1},
        {"(|||65535|)", 65535},
        {"EPSV ok (!!!2000!)", 2000},
        {"Here: (###47001#) and more text", 47001},
        {"Entering Extended Passive Mode |||6446|", 0}, // no parentheses
        {"Entering Extended Passive Mode (|||6446|", 0}, // not closed
        {"(|||0|)", 0},
        {"(|||65536|)", 0},
        {"(|||123456|)", 0},
        {"(||||)", 0},
        {"(|||-1|)", 0},
        {"(||| 21|)", 0},
        {"(|2|::1|6446|)", 0}, // a protocol and an address are for EPRT, not a reply
        {"(|||64|46|)", 0},
        {"(|||6446!)", 0}, // mixed delimiters
        {"(1116441)", 0}, // a digit cannot delimit
        {"(|||6446|) (|||7000|)", 6446},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<quint16> port = ExtendedPassivePort(QString::fromLatin1(c.text));
        // 0 can stand for a refusal in the table because port 0 is itself refused.
        if (c.port == 0)
            EXPECT_FALSE(port.has_value());
        else
            EXPECT_EQ(port, std::optional<quint16>(static_cast<quint16>(c.port)));
    }
}

// The port is the fifth number times 256 plus the sixth: 4,6 gives 1030 and 183,187 gives 47035.
// There must be exactly six numbers of at most three digits, none above 255; blanks after the
// commas are accepted. An opening parenthesis without its partner is a refusal, even though the
// same numbers without parentheses would be read.
TEST(PassiveAddressOf, ReadsSixNumbersAndRefusesAnythingOutOfRange)
{
    struct Case
    {
        const char* text;
        const char* address; // nullptr: no value
        int port;
    } cases[] = {
        {"Entering Passive Mode (127,0,0,1,4,6).\r\n", "127.0.0.1", 1030},
        {"Entering Passive Mode (127,0,0,1,255,255)", "127.0.0.1", 65535},
        {"Entering Passive Mode (127, 0, 0, 2, 0, 21)", "127.0.0.2", 21},
        // Servers that leave the parentheses out: the first run of numbers.
        {"Entering Passive Mode 127,0,0,1,4,6", "127.0.0.1", 1030},
        {"=127,0,0,1,183,187 ok", "127.0.0.1", 47035},
        {"Entering Passive Mode (127,0,0,1,4)", nullptr, 0}, // five numbers
        {"Entering Passive Mode (127,0,0,1,4,6,7)", nullptr, 0}, // seven
        {"Entering Passive Mode (256,0,0,1,4,6)", nullptr, 0},
        {"Entering Passive Mode (127,0,0,1,4,256)", nullptr, 0},
        {"Entering Passive Mode (127,0,0,1,0004,6)", nullptr, 0}, // four digits
        {"Entering Passive Mode (127,0,0,1,0,0)", nullptr, 0}, // port 0
        {"Entering Passive Mode (127,0,0,1,-4,6)", nullptr, 0},
        {"Entering Passive Mode (127,0,0,1,4,6x)", nullptr, 0}, // extra text inside
        {"Entering Passive Mode (127,0,0,1,,6)", nullptr, 0},
        {"Entering Passive Mode (127,0,0,1,4,6", nullptr, 0}, // not closed
        {"Entering Passive Mode", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<PassiveAddress> reply = PassiveAddressOf(QString::fromLatin1(c.text));
        if (!c.address) {
            EXPECT_FALSE(reply.has_value());
            continue;
        }
        // Has to be an ASSERT, because the checks after it dereference the optional.
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->address, QHostAddress(QString::fromLatin1(c.address)));
        EXPECT_EQ(reply->port, c.port);
    }
}

TEST(ExtendedPortArgumentFor, AnnouncesIPv6AddressesWithoutTheirScope)
{
    // The 2 is EPRT's protocol number for IPv6. A scope such as %1 means something only on this
    // machine, so it is dropped.
    EXPECT_EQ(ExtendedPortArgumentFor(QHostAddress(QStringLiteral("::1")), 6446), QStringLiteral("|2|::1|6446|"));
    EXPECT_EQ(ExtendedPortArgumentFor(QHostAddress(QStringLiteral("fe80::1%1")), 21), QStringLiteral("|2|fe80::1|21|"));
    EXPECT_EQ(ExtendedPortArgumentFor(QHostAddress(QStringLiteral("2001:db8::5")), 65535),
              QStringLiteral("|2|2001:db8::5|65535|"));
    // IPv4, in either spelling, is PORT's.
    EXPECT_EQ(ExtendedPortArgumentFor(QHostAddress::LocalHost, 21), QString());
    // The IPv4-mapped form counts as IPv4. It gives an empty string, as does an address that was
    // never set.
    EXPECT_EQ(ExtendedPortArgumentFor(QHostAddress(QStringLiteral("::ffff:127.0.0.1")), 21), QString());
    EXPECT_EQ(ExtendedPortArgumentFor(QHostAddress(), 21), QString());
}

} // namespace

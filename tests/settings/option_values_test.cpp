/*
 * Checks how two settings typed as free text are turned into stored text and back into usable
 * values: the list of file extensions and the connect timeout. Most tests run a table of inputs
 * through one conversion function, with the input or stored text as the trace for a failing row.
 * One test goes through a SettingsStore as well, because a missing key and an empty value have to
 * give different lists.
 */
#include "settings/connect_timeout.h"
#include "settings/extension_list.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

#include <gtest/gtest.h>

// The text is split at each slash and the first piece is thrown away. So "txt/sh" loses txt, and
// "/" splits into two empty pieces, of which one remains as an empty extension. Pieces are neither
// trimmed nor changed in case.
TEST(ExtensionList, ReadingDropsThePieceBeforeTheFirstSlash)
{
    struct Case
    {
        QString stored;
        QStringList extensions;
    } cases[] = {
        {QStringLiteral("/txt/sh/c/htm/html/pl"),
         {QStringLiteral("txt"), QStringLiteral("sh"), QStringLiteral("c"), QStringLiteral("htm"),
          QStringLiteral("html"), QStringLiteral("pl")}},
        {QString(), {}},
        {QStringLiteral("txt/sh"), {QStringLiteral("sh")}},
        {QStringLiteral("txt"), {}},
        {QStringLiteral("/"), {QString()}},
        {QStringLiteral("//"), {QString(), QString()}},
        {QStringLiteral("/txt//sh"), {QStringLiteral("txt"), QString(), QStringLiteral("sh")}},
        {QStringLiteral("/ md /TXT"), {QStringLiteral(" md "), QStringLiteral("TXT")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(ReadExtensionList(c.stored), c.extensions);
    }
}

// Blank entries are dropped, but the others keep their blanks, so " sh " is written as it is. An
// empty list gives empty text and not "/", which would read back as one empty extension.
TEST(ExtensionList, WritingLeavesOutBlankEntries)
{
    struct Case
    {
        QStringList entries;
        QString stored;
    } cases[] = {
        {{QStringLiteral("c"), QStringLiteral("txt")}, QStringLiteral("/c/txt")},
        {{}, QString()},
        {{QStringLiteral("   "), QString()}, QString()},
        {{QStringLiteral("md"), QStringLiteral("  "), QStringLiteral(" sh ")}, QStringLiteral("/md/ sh ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(WriteExtensionList(c.entries), c.stored);
    }
}

TEST(ExtensionList, AMissingKeyGivesTheDefaultSixAndAnEmptyValueGivesNone)
{
    SettingsStore store;
    EXPECT_EQ(ReadExtensionList(store.GetValue(kSetupSection, kAsciiExtensionsKey, kAsciiExtensionsDefault)),
              QStringList({QStringLiteral("txt"), QStringLiteral("sh"), QStringLiteral("c"), QStringLiteral("htm"),
                           QStringLiteral("html"), QStringLiteral("pl")}));

    // The default applies to an absent key alone. Saving an empty list creates the key with an
    // empty value, so a user who clears the list does not get the six extensions back.
    store.SaveValue(kSetupSection, kAsciiExtensionsKey, WriteExtensionList({}));
    SettingsStore reopened;
    EXPECT_TRUE(
        ReadExtensionList(reopened.GetValue(kSetupSection, kAsciiExtensionsKey, kAsciiExtensionsDefault)).isEmpty());
}

// The number is parsed and written anew, which drops leading blanks, zeros and a plus sign; text
// without a number gives 0. A negative number is kept here, since the range is applied when the
// value is read.
TEST(ConnectTimeoutText, StoresTheLeadingNumberAsDecimalText)
{
    struct Case
    {
        QString typed, stored;
    } cases[] = {
        {QStringLiteral("45abc"), QStringLiteral("45")},
        {QStringLiteral("abc"), QStringLiteral("0")},
        {QString(), QStringLiteral("0")},
        {QStringLiteral("  60"), QStringLiteral("60")},
        {QStringLiteral("007"), QStringLiteral("7")},
        {QStringLiteral("+9"), QStringLiteral("9")},
        {QStringLiteral("-5"), QStringLiteral("-5")},
        {QStringLiteral("2.5s"), QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(ConnectTimeoutText(c.typed), c.stored);
    }
}

// Values are limited after parsing: "-5" gives 0, and a number too large for an int gives the
// upper bound instead of wrapping round. Fractions round with halves going to the even number, so
// 2.5 gives 2 and 3.5 gives 4, unlike the text conversion, which cuts "2.5s" to 2.
TEST(ConnectTimeoutSeconds, TakesTheStoredNumberWithinZeroAndTheUpperBound)
{
    struct Case
    {
        QString stored;
        int seconds;
    } cases[] = {
        {QStringLiteral("30"), 30},
        {QStringLiteral("32"), 32},
        // Past the 16 bits of milliseconds the old socket took: used as they are.
        {QStringLiteral("33"), 33},
        {QStringLiteral("45"), 45},
        {QStringLiteral("3600"), 3600},
        {QStringLiteral("3601"), kMaxConnectTimeoutSeconds},
        {QStringLiteral("99999999999999"), kMaxConnectTimeoutSeconds},
        {QStringLiteral("abc"), 0},
        {QString(), 0},
        {QStringLiteral("0"), 0},
        {QStringLiteral("-5"), 0},
        {QStringLiteral("2.5"), 2},
        {QStringLiteral("3.5"), 4},
        {QStringLiteral(" 12 seconds"), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(ConnectTimeoutSeconds(c.stored), c.seconds);
    }
}

#include "settings/connect_timeout.h"
#include "settings/extension_list.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

#include <gtest/gtest.h>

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

    store.SaveValue(kSetupSection, kAsciiExtensionsKey, WriteExtensionList({}));
    SettingsStore reopened;
    EXPECT_TRUE(
        ReadExtensionList(reopened.GetValue(kSetupSection, kAsciiExtensionsKey, kAsciiExtensionsDefault)).isEmpty());
}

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

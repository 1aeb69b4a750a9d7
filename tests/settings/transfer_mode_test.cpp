/*
 * Checks the mapping between a stored transfer mode code and TransferMode in both directions, with
 * Auto as the answer for a code that names no other mode.
 */
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/transfer_mode.h"

#include <gtest/gtest.h>

TEST(TransferMode, ReadsTheLeadingNumberOfTheStoredCode)
{
    // Leading blanks are skipped and text after the number is ignored, so " 1" is Binary and "2
    // ASCII" is ASCII. Text without a number, an empty value and numbers out of range, such as 7
    // or -1, fall back to Auto.
    struct Case
    {
        QString stored;
        TransferMode mode;
    } cases[] = {
        {QStringLiteral("1"), TransferMode::Binary},
        {QStringLiteral("2"), TransferMode::ASCII},
        {QStringLiteral("3"), TransferMode::Auto},
        {QStringLiteral("0"), TransferMode::Auto},
        {QStringLiteral("7"), TransferMode::Auto},
        {QStringLiteral("x"), TransferMode::Auto},
        {QString(), TransferMode::Auto},
        {QStringLiteral(" 1"), TransferMode::Binary},
        {QStringLiteral("2 ASCII"), TransferMode::ASCII},
        {QStringLiteral("-1"), TransferMode::Auto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(ReadTransferMode(c.stored), c.mode);
    }
}

TEST(TransferMode, AMissingKeyReadsAsAuto)
{
    // Nothing has been saved, so GetValue hands back the default, which must itself read as Auto.
    SettingsStore store;
    EXPECT_EQ(ReadTransferMode(store.GetValue(QStringLiteral("Home"), kBinarycheckKey, kBinarycheckDefault)),
              TransferMode::Auto);
}

TEST(TransferMode, WritesOneOfThreeCodesThatReadBack)
{
    // Each written code is compared literally, because existing settings files depend on it, and
    // then read back.
    const struct
    {
        TransferMode mode;
        QString code;
    } cases[] = {
        {TransferMode::Binary, QStringLiteral("1")},
        {TransferMode::ASCII, QStringLiteral("2")},
        {TransferMode::Auto, QStringLiteral("3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(TransferModeCode(c.mode), c.code);
        EXPECT_EQ(ReadTransferMode(TransferModeCode(c.mode)), c.mode);
    }
}

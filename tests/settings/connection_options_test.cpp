#include "settings/connection_options.h"
#include "settings/setting_keys.h"

#include <gtest/gtest.h>

TEST(ConnectionOptions, StoredCodesReadBackAndAnythingElseReadsAsTheStoredDefault)
{
    for (DataConnectionMode mode : {DataConnectionMode::Active, DataConnectionMode::Passive, DataConnectionMode::Auto})
        EXPECT_EQ(ReadDataConnectionMode(DataConnectionModeCode(mode)), mode);
    for (EncryptionMode mode : {EncryptionMode::None, EncryptionMode::WhenOffered, EncryptionMode::Required})
        EXPECT_EQ(ReadEncryptionMode(EncryptionModeCode(mode)), mode);

    // A profile stored before these settings existed: Auto and no encryption.
    EXPECT_EQ(ReadDataConnectionMode(kDataConnectionDefault), DataConnectionMode::Auto);
    EXPECT_EQ(ReadEncryptionMode(kEncryptionDefault), EncryptionMode::None);
    for (const QString& stored : {QString(), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("tls")}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(ReadDataConnectionMode(stored), DataConnectionMode::Auto);
        EXPECT_EQ(ReadEncryptionMode(stored), EncryptionMode::None);
    }
    // Hand-edited files: case and blanks at either end do not matter.
    EXPECT_EQ(ReadDataConnectionMode(QStringLiteral(" Passive ")), DataConnectionMode::Passive);
    EXPECT_EQ(ReadEncryptionMode(QStringLiteral("Required")), EncryptionMode::Required);
}

TEST(ConnectionOptions, ReconnectIsOnOnlyWhenStoredAsOne)
{
    EXPECT_TRUE(ReadSwitch(SwitchCode(true)));
    EXPECT_FALSE(ReadSwitch(SwitchCode(false)));
    EXPECT_FALSE(ReadSwitch(kReconnectDefault)) << "a profile stored before the setting existed";
    EXPECT_TRUE(ReadSwitch(QStringLiteral(" 1 ")));
    for (const QString& stored : {QString(), QStringLiteral("0"), QStringLiteral("yes"), QStringLiteral("2")}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_FALSE(ReadSwitch(stored));
    }
}

TEST(ExistingFilesCodes, ReadAsStoredAndStoredAsRead)
{
    const std::pair<const char*, ExistingFiles> rows[] = {
        {"replace", ExistingFiles::Replace}, {"skip same", ExistingFiles::SkipSame}, {"resume", ExistingFiles::Resume},
        {" Resume ", ExistingFiles::Resume}, {"", ExistingFiles::Replace},           {"skip", ExistingFiles::Replace},
    };
    for (const auto& [stored, rule] : rows) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(ReadExistingFiles(QLatin1String(stored)), rule);
        EXPECT_EQ(ReadExistingFiles(ExistingFilesCode(rule)), rule);
    }
    for (const auto& [stored, on] : {std::pair{"1", true}, {"0", false}, {"", false}, {"yes", false}, {" 1", true}}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(ReadSwitch(QLatin1String(stored)), on);
        EXPECT_EQ(ReadSwitch(SwitchCode(on)), on);
    }
}

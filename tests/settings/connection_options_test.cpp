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
    EXPECT_TRUE(ReadReconnect(ReconnectCode(true)));
    EXPECT_FALSE(ReadReconnect(ReconnectCode(false)));
    EXPECT_FALSE(ReadReconnect(kReconnectDefault)) << "a profile stored before the setting existed";
    EXPECT_TRUE(ReadReconnect(QStringLiteral(" 1 ")));
    for (const QString& stored : {QString(), QStringLiteral("0"), QStringLiteral("yes"), QStringLiteral("2")}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_FALSE(ReadReconnect(stored));
    }
}

/*
 * Ties the key and default constants to the exact names and values used in the settings file. One
 * test reads an empty store and so sees the defaults; the other reads a file written by hand and
 * so sees the names. Together they catch a changed constant, which would make existing settings
 * files read as if the value were missing.
 */
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings_file_helpers.h"
#include "support/temp_xdg.h"

#include <gtest/gtest.h>

// The expected texts are spelled out instead of taken from the constants, so a changed default
// fails here. Several of them are a single blank and not empty, and the two must not be mixed up.
TEST(SettingKeys, AnEmptyStoreReadsEveryDefault)
{
    const QString profile = QStringLiteral("Some Profile");
    const struct
    {
        QString section;
        // The rows hold references, so what they refer to has to outlive the table; the constants
        // do.
        const QString& key;
        const QString& readDefault;
        QString expected;
    } cases[] = {
        {kSetupSection, kLastServerKey, kLastServerDefault, QStringLiteral(" ")},
        {kSetupSection, kConnectTimeoutKey, kConnectTimeoutDefault, QStringLiteral("30")},
        {kSetupSection, kAsciiExtensionsKey, kAsciiExtensionsDefault, QStringLiteral("/txt/sh/c/htm/html/pl")},
        {kSetupSection, kAnonymousEmailKey, kAnonymousEmailDefault, QStringLiteral("anonymous@example.com")},
        {profile, kHostnameKey, kHostnameDefault, QStringLiteral(" ")},
        {profile, kPortKey, kPortDefault, QStringLiteral("21")},
        {profile, kUsernameKey, kUsernameDefault, QStringLiteral(" ")},
        {profile, kPasswordKey, kPasswordDefault, QString()},
        {profile, kStartdirKey, kStartdirDefault, QStringLiteral(" ")},
        {profile, kBinarycheckKey, kBinarycheckDefault, QStringLiteral("3")},
    };
    SettingsStore store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(store.GetValue(c.section, c.key, c.readDefault), c.expected);
    }
    // Reading a value with a default must not create anything, so the server list is still empty
    // after all the reads.
    EXPECT_TRUE(store.GetAllValues(kServerNamesSection).isEmpty());
}

// The names are written literally, with their blanks and capitals, because the store tells names
// apart by case.
TEST(SettingKeys, EveryKeyWrittenByHandIsReadUnderItsName)
{
    WriteRawFile(TempXdg::ForTest().SettingsFile(),
                 "[setup]\n"
                 "LastServer=Home\n"
                 "Connect Timeout=12\n"
                 "ASCII Extensions=/md\n"
                 "Anonymous EMail=me@example.org\n"
                 "[ServerNames]\n"
                 "dummy=server\n"
                 "Home=server\n"
                 "[Home]\n"
                 "hostname=ftp.example.com\n"
                 "port=2121\n"
                 "username=anonymous\n"
                 "password=\n"
                 "startdir=/incoming\n"
                 "binarycheck=2\n");
    // The profile's name serves both as a section and as a key in the server list. It is a named
    // variable because the table keeps a reference to it.
    const QString home = QStringLiteral("Home");
    const struct
    {
        QString section;
        const QString& key;
        QString expected;
    } cases[] = {
        {kSetupSection, kLastServerKey, QStringLiteral("Home")},
        {kSetupSection, kConnectTimeoutKey, QStringLiteral("12")},
        {kSetupSection, kAsciiExtensionsKey, QStringLiteral("/md")},
        {kSetupSection, kAnonymousEmailKey, QStringLiteral("me@example.org")},
        {kServerNamesSection, kDummyKey, kServerNamesValue},
        {kServerNamesSection, home, kServerNamesValue},
        {home, kHostnameKey, QStringLiteral("ftp.example.com")},
        {home, kPortKey, QStringLiteral("2121")},
        {home, kUsernameKey, QStringLiteral("anonymous")},
        {home, kPasswordKey, QString()},
        {home, kStartdirKey, QStringLiteral("/incoming")},
        {home, kBinarycheckKey, QStringLiteral("2")},
    };
    SettingsStore store;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.section + QLatin1Char('/') + c.key).toStdString());
        // The marker tells an empty value from an absent key: the empty password has to read as
        // empty, while a wrong key name would give "missing".
        EXPECT_EQ(store.GetValue(c.section, c.key, QStringLiteral("missing")), c.expected);
    }
}

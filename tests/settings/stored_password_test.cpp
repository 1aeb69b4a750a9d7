/*
 * Checks how a password is turned into its stored text and back. Two stored forms are covered: the
 * one written now, a value behind the prefix "sb1:" that needs the key file, and a legacy run of
 * upper-case hex digits that is only read. The first non-empty encoding makes the key file and
 * decoding does not, so the cases that expect no key file rely on starting without one. The bool
 * passed for failures is first set to the opposite of the expected result, which catches a
 * function that leaves it alone.
 */
#include "settings/password_key_file.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "settings_file_helpers.h"
#include "support/temp_xdg.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Also true for an empty text, because the pattern allows zero digits. Both letter cases count,
// which is wider than the legacy form, where lower-case digits are refused.
bool HexDigitsOnly(const QString& text)
{
    return QRegularExpression(QStringLiteral("^[0-9A-Fa-f]*$")).match(text).hasMatch();
}

} // namespace

TEST(StoredPassword, EmptyStaysEmptyBothWays)
{
    bool failed = true;
    EXPECT_EQ(EncodeStoredPassword(QString(), &failed), QString());
    EXPECT_FALSE(failed);
    bool unreadable = true;
    EXPECT_EQ(DecodeStoredPassword(QString(), &unreadable), QString());
    EXPECT_FALSE(unreadable);
    // Nothing to protect, so no key is made.
    EXPECT_FALSE(QFile::exists(PasswordKeyFilePath()));
}

TEST(StoredPassword, ProtectedFormDecodesBackAndIsNeverHexOnly)
{
    // "616365" and "abc" consist of hex digits, so they could pass for the legacy form if stored
    // bare, and "sb1:not really" must not be taken for a value that is already encoded. The others
    // cover blanks at the ends, characters outside Latin-1, characters with a meaning in settings
    // files, and length.
    const QString passwords[] = {
        QStringLiteral("abc"),
        QStringLiteral("616365"),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("p\u00e4ss w\u00f6rd \u20ac \u4e2d\u6587"),
        QStringLiteral("sb1:not really"),
        QStringLiteral("a,b;c=d#e%f/g\\h\"i"),
        QString(200, QLatin1Char('x')),
    };
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        bool failed = true;
        const QString stored = EncodeStoredPassword(password, &failed);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("sb1:")));
        EXPECT_FALSE(HexDigitsOnly(stored));
        EXPECT_FALSE(stored.contains(password));
        bool unreadable = true;
        EXPECT_EQ(DecodeStoredPassword(stored, &unreadable), password);
        EXPECT_FALSE(unreadable);
    }
}

TEST(StoredPassword, EachEncodingUsesAFreshNonce)
{
    const QString first = EncodeStoredPassword(QStringLiteral("same password"));
    const QString second = EncodeStoredPassword(QStringLiteral("same password"));
    // Equal stored texts would reveal that two profiles share a password, so the same input has to
    // give different output while both decode to it.
    EXPECT_NE(first, second);
    EXPECT_EQ(DecodeStoredPassword(first), QStringLiteral("same password"));
    EXPECT_EQ(DecodeStoredPassword(second), QStringLiteral("same password"));
}

TEST(StoredPassword, ThePasswordNeverAppearsInTheSettingsFile)
{
    const QString password = QStringLiteral("Sup3r-Secret w\u00f6rd");
    {
        SettingsStore store;
        store.SaveValue(QStringLiteral("Home"), kPasswordKey, EncodeStoredPassword(password));
    }
    // The raw bytes are read instead of asking the store, because only they show what is really on
    // the disk.
    const QByteArray raw = ReadRawFile(TempXdg::ForTest().SettingsFile());
    ASSERT_TRUE(raw.contains("\npassword=sb1:")) << raw.constData();
    // The o with umlaut is two bytes in UTF-8 and one in Latin-1, so both spellings are searched
    // for. The plain start "Sup3r" is looked for as well, in case only the rest had been escaped.
    EXPECT_FALSE(raw.contains(password.toUtf8()));
    EXPECT_FALSE(raw.contains(password.toLatin1()));
    EXPECT_FALSE(raw.contains("Sup3r"));
    EXPECT_EQ(DecodeStoredPassword(SettingsStore().GetValue(QStringLiteral("Home"), kPasswordKey, kPasswordDefault)),
              password);
}

TEST(StoredPassword, LegacyFormIsRead)
{
    // Two digits make one character code, and the position counted from 0 is subtracted from it:
    // 61, 63, 65 become 61, 62, 63, which is "abc". A last digit without a partner is dropped, so
    // "7" reads as an empty password and not as an error. Codes 80 to 9F follow Windows-1252, as
    // 80 for the euro sign shows, and 81, which has no character there, is kept as U+0081.
    struct Case
    {
        QString stored, password;
    } cases[] = {
        {QStringLiteral("616365"), QStringLiteral("abc")},
        {QStringLiteral("6163656"), QStringLiteral("abc")},
        {QStringLiteral("7"), QString()},
        {QStringLiteral("41"), QStringLiteral("A")},
        // The k-th code carries k - 1 on top: "aa" is 61 then 62.
        {QStringLiteral("6162"), QStringLiteral("aa")},
        {QStringLiteral("E9"), QStringLiteral("\u00e9")},
        {QStringLiteral("80"), QStringLiteral("\u20ac")},
        {QStringLiteral("9F"), QStringLiteral("\u0178")},
        {QStringLiteral("81"), QStringLiteral("\u0081")},
        {QStringLiteral("FF"), QStringLiteral("\u00ff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        bool unreadable = true;
        EXPECT_EQ(DecodeStoredPassword(c.stored, &unreadable), c.password);
        EXPECT_FALSE(unreadable);
    }
    // The legacy form is read without a key, so reading it must not create one.
    EXPECT_FALSE(QFile::exists(PasswordKeyFilePath()));
}

TEST(StoredPassword, AValueInNeitherFormIsUnreadable)
{
    const QString values[] = {
        QStringLiteral("0000"), // the second code is below 0
        QStringLiteral("6100"),
        QStringLiteral("616365abc"), // lower-case digits are not the legacy form
        QStringLiteral("plain text"),
        QStringLiteral(" 616365"),
        QStringLiteral("SB1:AAAA"),
        QStringLiteral("sb2:AAAA"),
        QStringLiteral("sb1:"),
        QStringLiteral("sb1:!!!not base64!!!"),
        QStringLiteral("sb1:AAECAwQFBgcICQ=="), // 10 bytes: shorter than nonce and tag
        QStringLiteral("sb1:\u00e9\u00e9\u00e9\u00e9"),
    };
    // With a key in place, the protected values below are refused for their own content and not
    // because the key file is missing.
    EncodeStoredPassword(QStringLiteral("makes the key"));
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        bool unreadable = false;
        EXPECT_EQ(DecodeStoredPassword(value, &unreadable), QString());
        EXPECT_TRUE(unreadable);
    }
}

TEST(StoredPassword, ATamperedProtectedValueIsUnreadableAndTheFileStaysAsItWas)
{
    const QString stored = EncodeStoredPassword(QStringLiteral("hunter2"));
    QString tampered = stored;
    // Six places from the end lies before any base64 padding and before the last digit, whose
    // spare bits a decoder may ignore, so the swap is sure to change a decoded byte.
    const qsizetype at = tampered.size() - 6;
    tampered[at] = tampered[at] == u'A' ? u'B' : u'A';
    {
        SettingsStore store;
        store.SaveValue(QStringLiteral("Home"), kPasswordKey, tampered);
    }
    const QString file = TempXdg::ForTest().SettingsFile();
    const QByteArray before = ReadRawFile(file);
    const QByteArray keyBefore = ReadRawFile(PasswordKeyFilePath());

    SettingsStore store;
    bool unreadable = false;
    EXPECT_EQ(DecodeStoredPassword(store.GetValue(QStringLiteral("Home"), kPasswordKey, kPasswordDefault), &unreadable),
              QString());
    EXPECT_TRUE(unreadable);
    // A failed decoding must not rewrite or clear anything: the settings file and the key file
    // keep their bytes, and the store still returns the damaged text.
    EXPECT_EQ(ReadRawFile(file), before);
    EXPECT_EQ(ReadRawFile(PasswordKeyFilePath()), keyBefore);
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kPasswordKey, kPasswordDefault), tampered);
}

TEST(StoredPassword, AValueProtectedWithAnotherKeyIsUnreadable)
{
    const QString stored = EncodeStoredPassword(QStringLiteral("hunter2"));
    // Replaces the key after encoding, so the stored value is intact and only the key no longer
    // matches.
    WriteRawFile(PasswordKeyFilePath(), QByteArray(32, '\x5a'));
    bool unreadable = false;
    EXPECT_EQ(DecodeStoredPassword(stored, &unreadable), QString());
    EXPECT_TRUE(unreadable);
    // The foreign key has to stay, since values written with it would be lost if decoding replaced
    // it.
    EXPECT_EQ(ReadRawFile(PasswordKeyFilePath()), QByteArray(32, '\x5a'));
}

TEST(StoredPassword, WithoutAKeyFileAProtectedValueIsUnreadableAndNoKeyIsMade)
{
    const QString stored = EncodeStoredPassword(QStringLiteral("hunter2"));
    // The assertion also proves that the encoding above had made the file.
    ASSERT_TRUE(QFile::remove(PasswordKeyFilePath()));
    bool unreadable = false;
    EXPECT_EQ(DecodeStoredPassword(stored, &unreadable), QString());
    EXPECT_TRUE(unreadable);
    EXPECT_FALSE(QFile::exists(PasswordKeyFilePath()));
}

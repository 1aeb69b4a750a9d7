/*
 * Checks the settings store against the file it keeps: what is written must be on disk at once,
 * read back unchanged in a new store, and be found under exactly the section and key it was saved
 * with. Many tests therefore write with one store and read with another, or look at the raw bytes.
 * The rest cover files the store did not write: plain ones made by hand, damaged ones and ones
 * that cannot be opened. There the rule is that the program goes on, and that contents which could
 * not be read are not overwritten.
 */
#include "settings/settings_store.h"
#include "settings_file_helpers.h"
#include "support/temp_tree.h"
#include "support/temp_xdg.h"
#include "support/unwritable_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Pairs = QList<QPair<QString, QString>>;

// The store promises no order for the pairs it lists, so both sides are compared sorted. The
// argument is a copy, which leaves the caller's list as it was.
Pairs Sorted(Pairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

TEST(SettingsStore, UsesThePerUserFileUnderTheConfigFolder)
{
    const QString expected = TempXdg::ForTest().SettingsFile();
    EXPECT_EQ(SettingsStore::DefaultFilePath(), expected);
    SettingsStore store;
    EXPECT_EQ(store.FilePath(), expected);
    // Opening a store must not create the file; the first saved value does.
    EXPECT_FALSE(QFileInfo::exists(expected));

    store.SaveValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("Home"));
    // On disk at once, while the store is still open.
    EXPECT_TRUE(ReadRawFile(expected).contains("LastServer=Home"));
}

TEST(SettingsStore, MissingKeyGivesTheDefaultAndAnEmptyValueStaysEmpty)
{
    {
        SettingsStore store;
        EXPECT_EQ(store.GetValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral(" ")),
                  QStringLiteral(" "));
        // Saving an empty text is not the same as deleting the key: the key stays in the file with
        // nothing after it.
        store.SaveValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QString());
    }
    // A new store has to take the value from the file. The default differs from the empty text, so
    // a lost key would show.
    SettingsStore reopened;
    const QString read
        = reopened.GetValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("default"));
    EXPECT_EQ(read, QString());
}

TEST(SettingsStore, ValuesRoundTripThroughTheFile)
{
    // These are texts an INI file or QSettings could read as something else: commas make a list, a
    // semicolon starts a comment, surrounding blanks are trimmed, and a leading @ marks a typed
    // value. Each must come back as the plain text it was.
    const QString values[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("a,b"),
        QStringLiteral(",leading comma"),
        QStringLiteral("x;y # not a comment"),
        QStringLiteral("a=b"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("back\\slash/and/slash"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("@ByteArray(abc)"),
        QStringLiteral("caf\u00e9 \u4e2d\u6587 \u20ac"),
        QStringLiteral("line\r\nbreak\ttab"),
        QStringLiteral("%41%2F"),
    };
    {
        SettingsStore store;
        // Each value gets a numbered key, k0 and so on, so that the values alone are under test
        // and not the names.
        for (int i = 0; i < int(std::size(values)); ++i)
            store.SaveValue(QStringLiteral("values"), QStringLiteral("k%1").arg(i), values[i]);
    }
    SettingsStore reopened;
    for (int i = 0; i < int(std::size(values)); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        // The default "?" is not among the values, so a key that went missing cannot pass for one
        // that was read, not even for the empty text.
        EXPECT_EQ(reopened.GetValue(QStringLiteral("values"), QStringLiteral("k%1").arg(i), QStringLiteral("?")),
                  values[i]);
    }
}

// Sections and keys that differ in case alone are separate entries, in memory and after going
// through the file. Profile names become sections, so merging them would mix the settings of two
// profiles.
TEST(SettingsStore, NamesAreCaseSensitive)
{
    {
        SettingsStore store;
        store.SaveValue(QStringLiteral("Server"), QStringLiteral("port"), QStringLiteral("1"));
        store.SaveValue(QStringLiteral("server"), QStringLiteral("port"), QStringLiteral("2"));
        store.SaveValue(QStringLiteral("server"), QStringLiteral("Port"), QStringLiteral("3"));
    }
    SettingsStore reopened;
    EXPECT_EQ(reopened.GetValue(QStringLiteral("Server"), QStringLiteral("port"), QString()), QStringLiteral("1"));
    EXPECT_EQ(reopened.GetValue(QStringLiteral("server"), QStringLiteral("port"), QString()), QStringLiteral("2"));
    EXPECT_EQ(reopened.GetValue(QStringLiteral("server"), QStringLiteral("Port"), QString()), QStringLiteral("3"));
    // A spelling that was never written must give the default and not fall back to a section with
    // other capitals.
    EXPECT_EQ(reopened.GetValue(QStringLiteral("SERVER"), QStringLiteral("port"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST(SettingsStore, GetAllValuesListsEveryKeyOfOneSection)
{
    SettingsStore store;
    store.SaveValue(QStringLiteral("ServerNames"), QStringLiteral("dummy"), QStringLiteral("server"));
    store.SaveValue(QStringLiteral("ServerNames"), QStringLiteral("Home"), QStringLiteral("server"));
    store.SaveValue(QStringLiteral("ServerNames"), QStringLiteral("Work / Main"), QStringLiteral("server"));
    // The section Home shares its name with a key in ServerNames; its hostname must not turn up in
    // the list for ServerNames.
    store.SaveValue(QStringLiteral("Home"), QStringLiteral("hostname"), QStringLiteral("ftp.example.com"));

    // Given in sorted order, where capitals come before small letters, so dummy is last.
    const Pairs expected = {
        {QStringLiteral("Home"), QStringLiteral("server")},
        {QStringLiteral("Work / Main"), QStringLiteral("server")},
        {QStringLiteral("dummy"), QStringLiteral("server")},
    };
    EXPECT_EQ(Sorted(store.GetAllValues(QStringLiteral("ServerNames"))), expected);
    // The same list is read once more through a new store, so it has to be complete on disk as
    // well as in memory.
    EXPECT_EQ(Sorted(SettingsStore().GetAllValues(QStringLiteral("ServerNames"))), expected);
    EXPECT_TRUE(store.GetAllValues(QStringLiteral("no such section")).isEmpty());
}

TEST(SettingsStore, DeleteKeyAndDeleteSectionRemoveOnlyWhatTheyName)
{
    {
        SettingsStore store;
        store.SaveValue(QStringLiteral("ServerNames"), QStringLiteral("Home"), QStringLiteral("server"));
        store.SaveValue(QStringLiteral("ServerNames"), QStringLiteral("Work"), QStringLiteral("server"));
        store.SaveValue(QStringLiteral("Home"), QStringLiteral("hostname"), QStringLiteral("home.example"));
        store.SaveValue(QStringLiteral("Home"), QStringLiteral("port"), QStringLiteral("21"));
        // A section whose name begins with the one to be deleted. If the slash worked as a
        // separator, this would be a part of Home and would go with it.
        store.SaveValue(QStringLiteral("Home/sub"), QStringLiteral("port"), QStringLiteral("22"));
        store.SaveValue(QStringLiteral("Work"), QStringLiteral("hostname"), QStringLiteral("work.example"));

        // Only the name in the list goes with this call; the section of the same name needs a call
        // of its own.
        store.DeleteKey(QStringLiteral("ServerNames"), QStringLiteral("Home"));
        store.DeleteSection(QStringLiteral("Home"));
        // Already gone: nothing happens.
        store.DeleteKey(QStringLiteral("ServerNames"), QStringLiteral("Home"));
        store.DeleteSection(QStringLiteral("Home"));
    }
    SettingsStore reopened;
    // One pair is left, so no sorting is needed here.
    EXPECT_EQ(reopened.GetAllValues(QStringLiteral("ServerNames")),
              Pairs({{QStringLiteral("Work"), QStringLiteral("server")}}));
    EXPECT_TRUE(reopened.GetAllValues(QStringLiteral("Home")).isEmpty());
    EXPECT_EQ(reopened.GetValue(QStringLiteral("Home"), QStringLiteral("port"), QStringLiteral("gone")),
              QStringLiteral("gone"));
    // The port of "Home/sub" must outlive the deletion of Home, which shows that the slash belongs
    // to the name.
    EXPECT_EQ(reopened.GetValue(QStringLiteral("Home/sub"), QStringLiteral("port"), QString()), QStringLiteral("22"));
    EXPECT_EQ(reopened.GetValue(QStringLiteral("Work"), QStringLiteral("hostname"), QString()),
              QStringLiteral("work.example"));
}

// A profile's description is free text and is used both as a key in the server list and as a
// section name, so any of these must work in both places without colliding with another.
TEST(SettingsStore, AnyDescriptionRoundTripsAsSectionAndKey)
{
    // Beside the characters an INI file gives a meaning to, the list has texts that look like the
    // result of escaping, such as "%2F" next to "/". They collide unless the percent sign is
    // escaped too. General in its spellings is here because QSettings treats that group name in a
    // way of its own.
    const QString descriptions[] = {
        QStringLiteral("/"),
        QStringLiteral("a/b"),
        QStringLiteral("/leading and trailing/"),
        QStringLiteral("\\"),
        QStringLiteral("C:\\ftp\\root"),
        QStringLiteral("[bracketed]"),
        QStringLiteral("]["),
        QStringLiteral("a=b"),
        QStringLiteral(";semicolon"),
        QStringLiteral("#hash"),
        QStringLiteral("100%"),
        QStringLiteral("%2F"),
        QStringLiteral("%25"),
        QStringLiteral("%"),
        QStringLiteral(" leading blank"),
        QStringLiteral("trailing blank "),
        QStringLiteral("   "),
        QStringLiteral("na\u00efve caf\u00e9"),
        QStringLiteral("\u4e2d\u6587 \u20ac"),
        QStringLiteral("General"),
        QStringLiteral("general"),
        QStringLiteral("GENERAL"),
        QStringLiteral("%General"),
        QStringLiteral("a,b"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("tab\there"),
    };
    {
        SettingsStore store;
        for (const QString& d : descriptions) {
            store.SaveValue(QStringLiteral("ServerNames"), d, QStringLiteral("server"));
            // The description is part of the value, so two names that ended up in one section
            // would show as a wrong host and not go unnoticed.
            store.SaveValue(d, QStringLiteral("hostname"), QStringLiteral("host of ") + d);
        }
    }
    SettingsStore reopened;
    Pairs expectedNames;
    // All names are written before any is read, so a later name that overwrote an earlier one is
    // caught here.
    for (const QString& d : descriptions) {
        SCOPED_TRACE(d.toStdString());
        expectedNames.append({d, QStringLiteral("server")});
        EXPECT_EQ(reopened.GetValue(d, QStringLiteral("hostname"), QString()), QStringLiteral("host of ") + d);
        // The section must hold this one key and nothing more; keys from another description would
        // make the list longer.
        EXPECT_EQ(reopened.GetAllValues(d), Pairs({{QStringLiteral("hostname"), QStringLiteral("host of ") + d}}));
    }
    // The full list is compared, which shows that each name is decoded back to its original text
    // and that none is lost or added.
    EXPECT_EQ(Sorted(reopened.GetAllValues(QStringLiteral("ServerNames"))), Sorted(expectedNames));

    // The spellings of "general" are separate sections.
    reopened.DeleteSection(QStringLiteral("General"));
    // Read through a new store, so the deletion has to have reached the file.
    EXPECT_TRUE(SettingsStore().GetAllValues(QStringLiteral("General")).isEmpty());
    EXPECT_EQ(SettingsStore().GetValue(QStringLiteral("general"), QStringLiteral("hostname"), QString()),
              QStringLiteral("host of general"));
    EXPECT_EQ(SettingsStore().GetValue(QStringLiteral("GENERAL"), QStringLiteral("hostname"), QString()),
              QStringLiteral("host of GENERAL"));
}

// Escaping is meant for names that need it. Ordinary ones, including those with dots and hyphens,
// stay readable and can be edited by hand.
TEST(SettingsStore, PlainNamesLookPlainInTheFile)
{
    {
        SettingsStore store;
        store.SaveValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("ftp-1.example"));
        store.SaveValue(QStringLiteral("ftp-1.example"), QStringLiteral("hostname"), QStringLiteral("ftp.example.com"));
        store.SaveValue(QStringLiteral("a/b"), QStringLiteral("port"), QStringLiteral("21"));
    }
    const QByteArray raw = ReadRawFile(TempXdg::ForTest().SettingsFile());
    // The section line and its key are matched as one piece, so the key must stand directly under
    // its header and with no quotes around the value.
    EXPECT_TRUE(raw.contains("[setup]\nLastServer=ftp-1.example\n")) << raw.constData();
    EXPECT_TRUE(raw.contains("[ftp-1.example]\nhostname=ftp.example.com\n")) << raw.constData();
    // The slash never reaches QSettings as a separator: no group "a" with a subgroup "b".
    EXPECT_FALSE(raw.contains("[a]")) << raw.constData();
    EXPECT_FALSE(raw.contains("[a/b]")) << raw.constData();
}

// A file typed by a person holds names and values without any escaping: blanks inside names,
// blanks around the equals sign, a comment line, an unquoted comma and raw UTF-8. All of it has to
// be read as meant.
TEST(SettingsStore, AFileWrittenByHandWithPlainNamesReadsAsExpected)
{
    // The accented letter is written as its two UTF-8 bytes, c3 a9, which is how an editor would
    // save it; the table below expects it as the single character.
    WriteRawFile(TempXdg::ForTest().SettingsFile(),
                 "; written by hand\n"
                 "[setup]\n"
                 "LastServer=My Server\n"
                 "Connect Timeout = 45\n"
                 "ASCII Extensions=/txt/md\n"
                 "Anonymous EMail=me@example.org\n"
                 "\n"
                 "[ServerNames]\n"
                 "dummy=server\n"
                 "My Server=server\n"
                 "caf\xc3\xa9=server\n"
                 "\n"
                 "[My Server]\n"
                 "hostname=ftp.example.com\n"
                 "port=2121\n"
                 "username=\n"
                 "password=616365\n"
                 "startdir=/pub/a,b\n"
                 "binarycheck=1\n"
                 "\n"
                 "[caf\xc3\xa9]\n"
                 "hostname=cafe.example\n");
    SettingsStore store;
    struct Case
    {
        QString section, key, expected;
    } cases[] = {
        {QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("My Server")},
        {QStringLiteral("setup"), QStringLiteral("Connect Timeout"), QStringLiteral("45")},
        {QStringLiteral("setup"), QStringLiteral("ASCII Extensions"), QStringLiteral("/txt/md")},
        {QStringLiteral("setup"), QStringLiteral("Anonymous EMail"), QStringLiteral("me@example.org")},
        {QStringLiteral("My Server"), QStringLiteral("hostname"), QStringLiteral("ftp.example.com")},
        {QStringLiteral("My Server"), QStringLiteral("port"), QStringLiteral("2121")},
        {QStringLiteral("My Server"), QStringLiteral("username"), QString()},
        {QStringLiteral("My Server"), QStringLiteral("password"), QStringLiteral("616365")},
        {QStringLiteral("My Server"), QStringLiteral("startdir"), QStringLiteral("/pub/a,b")},
        {QStringLiteral("My Server"), QStringLiteral("binarycheck"), QStringLiteral("1")},
        {QStringLiteral("caf\u00e9"), QStringLiteral("hostname"), QStringLiteral("cafe.example")},
    };
    // The default "missing" is used for each row, so the empty username counts as read only if its
    // key was found.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.section + QLatin1Char('/') + c.key).toStdString());
        EXPECT_EQ(store.GetValue(c.section, c.key, QStringLiteral("missing")), c.expected);
    }
    // The comment line and the blank lines must not appear as entries, and the names come back
    // with their blanks and accents intact.
    EXPECT_EQ(Sorted(store.GetAllValues(QStringLiteral("ServerNames"))),
              Pairs({{QStringLiteral("My Server"), QStringLiteral("server")},
                     {QStringLiteral("caf\u00e9"), QStringLiteral("server")},
                     {QStringLiteral("dummy"), QStringLiteral("server")}}));
}

TEST(SettingsStore, ADamagedOrUnreadableFileNeverStopsTheProgram)
{
    TempTree tree;
    struct Case
    {
        const char* name;
        // One case passes a length of 12 because its text has zero bytes in it: 8 bytes for the
        // section line and 4 after it. Without the length the text would end at the first zero.
        QByteArray bytes;
        bool folderInstead;
    } cases[] = {
        {"random bytes", PatternBytes(4096, 7), false},
        {"binary with zero bytes", QByteArray(300, '\0') + QByteArray("[setup]\n\0\0=\0", 12), false},
        {"cut off in a section header", "[setup\nConnect Timeout=4", false},
        {"invalid UTF-8 and stray quotes", "[\xff\xfe]\n\"=\"\n=\n[]\nkey=\"unterminated\n\\", false},
        {"a folder in place of the file", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, named after it, so nothing one case leaves behind can
        // affect the next.
        const QString path = tree.Path(QString::fromLatin1(c.name) + QStringLiteral("/Dropvane.ini"));
        if (c.folderInstead)
            QDir().mkpath(path);
        else
            WriteRawFile(path, c.bytes);

        SettingsStore store(path);
        // Whatever could be parsed may be read; the point is that reading and writing go on.
        store.GetValue(QStringLiteral("setup"), QStringLiteral("Connect Timeout"), QStringLiteral("30"));
        store.GetAllValues(QStringLiteral("setup"));
        // A damaged file is replaced by a sound one; a folder in its place cannot be, and the store says so
        // rather than hold a value that never reaches the disk.
        const bool writable = !c.folderInstead;
        // The result of saving tells whether the value reached the disk: true where a file could
        // be written, false where a folder is in the way.
        EXPECT_EQ(
            store.SaveValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("after damage")),
            writable);
        // After a failed save the same store must give the default, not the value it was handed,
        // so that memory and disk agree.
        EXPECT_EQ(store.GetValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral(" ")),
                  writable ? QStringLiteral("after damage") : QStringLiteral(" "));
        // A new store on the same path must see the same as the one that wrote, in both the
        // writable and the blocked case.
        EXPECT_EQ(
            SettingsStore(path).GetValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral(" ")),
            writable ? QStringLiteral("after damage") : QStringLiteral(" "));
        // Where the value never arrived there is nothing to remove, which needs no write.
        EXPECT_TRUE(store.DeleteKey(QStringLiteral("setup"), QStringLiteral("LastServer")));
        // The key is gone by now, but other keys may have been parsed out of the damage, so the
        // section is removed as well. With a folder in place this must do no harm either.
        store.DeleteSection(QStringLiteral("setup"));
        EXPECT_EQ(store.GetValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral(" ")),
                  QStringLiteral(" "));
    }
}

// An empty section or key name is refused on saving and gives the default on reading. Either half
// alone is enough to refuse the pair.
TEST(SettingsStore, EmptyNamesAreNeverStored)
{
    {
        SettingsStore store;
        store.SaveValue(QString(), QStringLiteral("key"), QStringLiteral("v"));
        store.SaveValue(QStringLiteral("section"), QString(), QStringLiteral("v"));
        EXPECT_EQ(store.GetValue(QString(), QStringLiteral("key"), QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_EQ(store.GetValue(QStringLiteral("section"), QString(), QStringLiteral("d")), QStringLiteral("d"));
    }
    // A missing file and an empty one both read as no bytes, so this holds whether or not the file
    // was created.
    EXPECT_TRUE(ReadRawFile(TempXdg::ForTest().SettingsFile()).isEmpty());
}

// A key that stands before any section header can have the same name as a section. Deleting the
// section must take the keys under its header and leave that one line.
TEST(SettingsStore, DeleteSectionLeavesATopLevelKeyOfTheSameName)
{
    // Written by hand because the store takes no empty section name and so cannot produce a key
    // outside a section.
    WriteRawFile(TempXdg::ForTest().SettingsFile(), "Home=top level\n\n[Home]\nport=21\n");
    SettingsStore store;
    store.DeleteSection(QStringLiteral("Home"));
    EXPECT_TRUE(store.GetAllValues(QStringLiteral("Home")).isEmpty());
    // The raw bytes are checked, since the store offers no way to read a key without a section.
    const QByteArray raw = ReadRawFile(TempXdg::ForTest().SettingsFile());
    EXPECT_TRUE(raw.contains("Home=top level")) << raw.constData();
    EXPECT_FALSE(raw.contains("port=21")) << raw.constData();
}

// A settings file that cannot be read (mode 000) reads as empty, and nothing written meanwhile may
// replace it: the profiles in it would be lost. Once it can be read again, it holds what it held.
TEST(SettingsStore, AFileThatCannotBeReadIsNeverReplaced)
{
    TempTree tree;
    const QString path = tree.Path(QStringLiteral("locked/Dropvane.ini"));
    const QByteArray before = "[Home page]\nhostname=ftp.example.org\nport=21\n";
    // The contents are put in place before the file is locked, and kept in a variable so that the
    // bytes can be compared afterwards.
    WriteRawFile(path, before);
    {
        // The lock lasts as long as this block, so the checks after it can read the file again.
        UnreadableFile locked(path);
        // Mode bits do not hold back root, and then the checks below would mean nothing, so the
        // test stops if the file can still be read.
        ASSERT_TRUE(locked.Holds());
        SettingsStore store(path);
        EXPECT_EQ(store.GetValue(QStringLiteral("Home page"), QStringLiteral("hostname"), QStringLiteral("none")),
                  QStringLiteral("none"));
        // The folder may still be writable, so replacing the file could succeed. The store has to
        // refuse by itself and report the failure.
        EXPECT_FALSE(store.SaveValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("x")));
    }
    // Compared byte for byte, so even a rewrite with the same settings in another layout would
    // fail.
    EXPECT_EQ(ReadRawFile(path), before);
    EXPECT_EQ(SettingsStore(path).GetValue(QStringLiteral("Home page"), QStringLiteral("hostname"), QString()),
              QStringLiteral("ftp.example.org"));
}

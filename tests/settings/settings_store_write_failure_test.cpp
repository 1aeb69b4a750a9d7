// A change that cannot reach the disk (a folder that cannot be written, a full disk) leaves the file as
// it was, and the store goes on reading what the file holds: also after the folder can be written again,
// when a later change that succeeds must not carry the failed one to the disk with it.

#include "settings/settings_store.h"
#include "settings_file_helpers.h"
#include "support/temp_tree.h"
#include "support/unwritable_folder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const QStringList kSections = {QStringLiteral("ServerNames"), QStringLiteral("Home"), QStringLiteral("Work"),
                               QStringLiteral("New"), QStringLiteral("setup")};

void StoreTwoProfiles(SettingsStore& store)
{
    store.SaveValue(QStringLiteral("ServerNames"), QStringLiteral("Home"), QStringLiteral("server"));
    store.SaveValue(QStringLiteral("ServerNames"), QStringLiteral("Work"), QStringLiteral("server"));
    store.SaveValue(QStringLiteral("Home"), QStringLiteral("hostname"), QStringLiteral("home.example"));
    store.SaveValue(QStringLiteral("Home"), QStringLiteral("port"), QStringLiteral("21"));
    store.SaveValue(QStringLiteral("Work"), QStringLiteral("hostname"), QStringLiteral("work.example"));
    store.SaveValue(QStringLiteral("setup"), QStringLiteral("Connect Timeout"), QStringLiteral("45"));
}

// Long runs of one character shortened, so that a failure shows what differs.
std::string Shown(const QString& text)
{
    QString shown = text;
    static const QRegularExpression run(QStringLiteral("(.)\\1{15,}"));
    QRegularExpressionMatch match;
    while ((match = run.match(shown)).hasMatch())
        shown.replace(match.capturedStart(), match.capturedLength(),
                      match.captured(1) + QStringLiteral("{%1}").arg(match.capturedLength()));
    return shown.toStdString();
}

std::string FileText(const QString& path)
{
    return Shown(QString::fromUtf8(ReadRawFile(path)));
}

// Everything the store reads in the sections the cases touch, one line per key.
std::string Everything(const SettingsStore& store)
{
    QStringList lines;
    for (const QString& section : kSections) {
        for (const auto& [key, value] : store.GetAllValues(section))
            lines.append(section + QLatin1Char('/') + key + QLatin1Char('=') + value);
    }
    lines.sort();
    return Shown(lines.join(QLatin1Char('\n')));
}

using Blocker = std::function<std::shared_ptr<void>(const QString& folder)>;

std::shared_ptr<void> ReadOnlyFolder(const QString& folder)
{
    auto blocked = std::make_shared<UnwritableFolder>(folder);
    EXPECT_TRUE(blocked->Holds());
    return blocked;
}

// Room for the lock file and the present file, not for one that grows by a few kilobytes.
std::shared_ptr<void> FullDisk(const QString&)
{
    return std::make_shared<FileSizeLimit>(1024);
}

struct Case
{
    const char* name;
    Blocker block;
    std::function<bool(SettingsStore&)> change;
};

} // namespace

TEST(SettingsStoreWriteFailure, LeavesTheFileAndWhatIsReadAsTheyWere)
{
    const QString bigValue(3000, QLatin1Char('x'));
    const Case cases[] = {
        {"read-only folder, a changed value", ReadOnlyFolder,
         [](SettingsStore& s) {
             return s.SaveValue(QStringLiteral("Home"), QStringLiteral("hostname"), QStringLiteral("h2"));
         }},
        {"read-only folder, a new section", ReadOnlyFolder,
         [](SettingsStore& s) {
             return s.SaveValue(QStringLiteral("New"), QStringLiteral("port"), QStringLiteral("22"));
         }},
        {"read-only folder, a deleted key", ReadOnlyFolder,
         [](SettingsStore& s) { return s.DeleteKey(QStringLiteral("ServerNames"), QStringLiteral("Work")); }},
        {"read-only folder, a deleted section", ReadOnlyFolder,
         [](SettingsStore& s) { return s.DeleteSection(QStringLiteral("Work")); }},
        {"full disk, a value that grows the file", FullDisk,
         [&bigValue](SettingsStore& s) {
             return s.SaveValue(QStringLiteral("Home"), QStringLiteral("hostname"), bigValue);
         }},
    };
    TempTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tree.Path(QString::fromLatin1(c.name) + QStringLiteral("/Dropvane.ini"));
        const QString controlPath = tree.Path(QString::fromLatin1(c.name) + QStringLiteral(" control/Dropvane.ini"));
        SettingsStore store(path);
        StoreTwoProfiles(store);
        const std::string before = FileText(path);
        const std::string readBefore = Everything(store);
        ASSERT_FALSE(before.empty());

        {
            const std::shared_ptr<void> blocked = c.block(QFileInfo(path).path());
            EXPECT_FALSE(c.change(store));
            EXPECT_EQ(FileText(path), before);
            EXPECT_EQ(Everything(store), readBefore);
            EXPECT_EQ(Everything(SettingsStore(path)), readBefore);
        }
        EXPECT_EQ(FileText(path), before);
        EXPECT_EQ(Everything(store), readBefore);

        // Once the file can be written again, a change goes to the disk alone: the file is the one a store
        // that never met the failure writes.
        EXPECT_TRUE(store.SaveValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("Home")));
        SettingsStore control(controlPath);
        StoreTwoProfiles(control);
        control.SaveValue(QStringLiteral("setup"), QStringLiteral("LastServer"), QStringLiteral("Home"));
        EXPECT_EQ(FileText(path), FileText(controlPath));
    }
}

TEST(SettingsStoreWriteFailure, ChangesAppliedTogetherReachTheDiskTogetherOrNotAtAll)
{
    TempTree tree;
    const QString path = tree.Path(QStringLiteral("together/Dropvane.ini"));
    SettingsStore store(path);
    StoreTwoProfiles(store);
    const std::string before = FileText(path);
    const std::string readBefore = Everything(store);

    // Renaming Work to New: the new section and the removal of the old one in one replacement of the file.
    SettingsChanges rename;
    rename.Save(QStringLiteral("ServerNames"), QStringLiteral("New"), QStringLiteral("server"))
        .Save(QStringLiteral("New"), QStringLiteral("hostname"), QStringLiteral("work.example"))
        .DeleteKey(QStringLiteral("ServerNames"), QStringLiteral("Work"))
        .DeleteSection(QStringLiteral("Work"));
    {
        UnwritableFolder blocked(QFileInfo(path).path());
        ASSERT_TRUE(blocked.Holds());
        EXPECT_FALSE(store.Apply(rename));
        EXPECT_EQ(FileText(path), before);
        EXPECT_EQ(Everything(store), readBefore);
    }
    EXPECT_TRUE(store.Apply(rename));
    EXPECT_EQ(Everything(SettingsStore(path)),
              "Home/hostname=home.example\nHome/port=21\nNew/hostname=work.example\nServerNames/Home=server\n"
              "ServerNames/New=server\nsetup/Connect Timeout=45");
    // Nothing to change is nothing to fail at, even while the folder cannot be written.
    const std::string after = FileText(path);
    UnwritableFolder blocked(QFileInfo(path).path());
    ASSERT_TRUE(blocked.Holds());
    EXPECT_TRUE(store.Apply(SettingsChanges()));
    EXPECT_TRUE(store.DeleteSection(QStringLiteral("no such section")));
    EXPECT_TRUE(store.DeleteKey(QStringLiteral("ServerNames"), QStringLiteral("Work")));
    EXPECT_TRUE(store.DeleteSection(QStringLiteral("Work")));
    EXPECT_EQ(FileText(path), after);
}

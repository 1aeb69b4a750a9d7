// The options' Leave out patterns on the real main window and a real server: what they name inside a
// dropped folder is listed as left out in the confirmation's details and never reaches the server.

#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class LeaveOutSessionTest : public DropSessionTest
{
};

QSet<QString> FilesBelow(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next().mid(root.size()));
    return files;
}

} // namespace

TEST_F(LeaveOutSessionTest, WhatThePatternsNameIsListedAsLeftOutAndNotSent)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server, QStringLiteral("/"));
    SettingsStore().SaveValue(kSetupSection, kLeaveOutKey, QStringLiteral("node_modules *.tmp"));
    const QString site = tree.AddFolder(QStringLiteral("site"));
    const QString index = tree.AddFile(QStringLiteral("site/index.htm"), PatternBytes(4000, 31));
    tree.AddFile(QStringLiteral("site/node_modules/lib/x.js"), PatternBytes(100, 32));
    tree.AddFile(QStringLiteral("site/draft.tmp"), PatternBytes(100, 33));
    // A dropped item is taken whatever its name.
    const QString droppedTmp = tree.AddFile(QStringLiteral("dropped.tmp"), PatternBytes(200, 34));
    DialogAnswerer answerer;
    answerer.ShowDetailsAndPress(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{site, droppedTmp}});

    ASSERT_EQ(answerer.Seen().size(), 1);
    const SeenDialog& box = answerer.Seen().first();
    EXPECT_EQ(box.text.split(QLatin1Char('\n')).first(), QStringLiteral("Upload 2 Files, 1 Directory"));
    const QStringList lines = box.shownDetails.split(QLatin1Char('\n'));
    const qsizetype head
        = lines.indexOf(QStringLiteral("Left out, their names matching the options' Leave out patterns:"));
    ASSERT_GE(head, 0) << box.shownDetails.toStdString();
    EXPECT_EQ(lines.mid(head + 1),
              QStringList({site + QStringLiteral("/node_modules"), site + QStringLiteral("/draft.tmp")}));

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(FilesBelow(server.Root()), (QSet<QString>{index, droppedTmp}));
    EXPECT_EQ(FileBytes(server.Root() + index), FileBytes(index));
    EXPECT_EQ(FileBytes(server.Root() + droppedTmp), FileBytes(droppedTmp));
}

#include "engine/remote_path.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {
// A local file under a start directory, and where it goes on the server.
struct TargetCase
{
    const char* startDirectory;
    const char* localFile;
    const char* directory;
    const char* filePath;
};

RemoteFileTarget ExpectTarget(const TargetCase& c)
{
    const RemoteFileTarget target
        = RemoteFileTargetFor(RemoteBase(QString::fromUtf8(c.startDirectory)), QString::fromUtf8(c.localFile));
    EXPECT_EQ(target.directory, QString::fromUtf8(c.directory));
    EXPECT_EQ(target.filePath, QString::fromUtf8(c.filePath));
    return target;
}

bool HoldsDotLevel(const QString& remotePath)
{
    const QStringList levels = remotePath.split(QLatin1Char('/'));
    return levels.contains(QStringLiteral(".")) || levels.contains(QStringLiteral(".."));
}
} // namespace

TEST(RemotePath, MirrorsEveryLevelBelowTheRootUnderTheStartDirectory)
{
    const TargetCase cases[] = {
        {"/pub", "/home/ann/site/index.htm", "/pub/home/ann/site", "/pub/home/ann/site/index.htm"},
        {"/", "/home/ann/site/index.htm", "/home/ann/site", "/home/ann/site/index.htm"},
        // Only "/" alone is shortened: a final slash gives a doubled one, as typed.
        {"/pub/", "/home/ann/x.txt", "/pub//home/ann", "/pub//home/ann/x.txt"},
        // A file at the root: its directory is the base itself, empty for the start directory "/".
        {"/pub", "/x.txt", "/pub", "/pub/x.txt"},
        {"/", "/x.txt", "", "/x.txt"},
        {"/pub", "/home/Zoë/café menu.txt", "/pub/home/Zoë", "/pub/home/Zoë/café menu.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.localFile);
        ExpectTarget(c);
    }
}

TEST(RemotePath, AFolderBecomesTheDirectoryOfItsOwnPath)
{
    EXPECT_EQ(RemoteFolderPath(RemoteBase(QStringLiteral("/pub")), QStringLiteral("/home/ann/site")),
              QStringLiteral("/pub/home/ann/site"));
    EXPECT_EQ(RemoteFolderPath(RemoteBase(QStringLiteral("/")), QStringLiteral("/srv")), QStringLiteral("/srv"));
}

// The local paths are cleaned when a drop is taken; whatever reaches the mapping all the same, and a
// start directory typed with such levels, gives no MKD or STOR a "." or ".." level to climb out by.
TEST(RemotePath, NoRemotePathHoldsADotLevel)
{
    const TargetCase cases[] = {
        {"/pub", "/tmp/t/../../../tmp/t/x.bin", "/pub/tmp/t", "/pub/tmp/t/x.bin"},
        {"/pub", "/a/./b/x", "/pub/a/b", "/pub/a/b/x"},
        {"/pub", "/../x", "/pub", "/pub/x"},
        {"/pub", "/a/..", "/pub", "/pub"},
        {"/pub/../srv", "/a/x", "/srv/a", "/srv/a/x"},
        {"/pub/.", "/a/x", "/pub/a", "/pub/a/x"},
        {"/pub/..", "/a/x", "/a", "/a/x"},
        {"/..", "/a/x", "/a", "/a/x"},
        // Doubled slashes other than those before a ".." stay as typed.
        {"/pub//..", "/a/x", "/a", "/a/x"},
        {"/pub/", "/a/../b/x", "/pub//b", "/pub//b/x"},
        // Names that only begin with dots are names.
        {"/pub", "/.../.x/..y", "/pub/.../.x", "/pub/.../.x/..y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.startDirectory) + " " + c.localFile);
        const RemoteFileTarget target = ExpectTarget(c);
        EXPECT_FALSE(HoldsDotLevel(target.directory));
        EXPECT_FALSE(HoldsDotLevel(target.filePath));
        EXPECT_FALSE(HoldsDotLevel(
            RemoteFolderPath(RemoteBase(QString::fromUtf8(c.startDirectory)), QString::fromUtf8(c.localFile))));
    }
}

#include "engine/remote_path.h"

#include <gtest/gtest.h>

TEST(RemotePath, MirrorsEveryLevelBelowTheRootUnderTheStartDirectory)
{
    const struct
    {
        const char* startDirectory;
        const char* localFile;
        const char* directory;
        const char* filePath;
    } cases[] = {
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
        const RemoteFileTarget target
            = RemoteFileTargetFor(RemoteBase(QString::fromUtf8(c.startDirectory)), QString::fromUtf8(c.localFile));
        EXPECT_EQ(target.directory, QString::fromUtf8(c.directory));
        EXPECT_EQ(target.filePath, QString::fromUtf8(c.filePath));
    }
}

TEST(RemotePath, AFolderBecomesTheDirectoryOfItsOwnPath)
{
    EXPECT_EQ(RemoteFolderPath(RemoteBase(QStringLiteral("/pub")), QStringLiteral("/home/ann/site")),
              QStringLiteral("/pub/home/ann/site"));
    EXPECT_EQ(RemoteFolderPath(RemoteBase(QStringLiteral("/")), QStringLiteral("/srv")), QStringLiteral("/srv"));
}

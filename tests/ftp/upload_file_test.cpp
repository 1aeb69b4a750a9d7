#include "ftp/upload_file.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

TEST_F(UploadFileTest, TenThousandBytesGoOutIn4096And4096And1808ByteBlocks)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(10000);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    record.QueuedFileCount = 1;
    bool stored = false;
    std::vector<qint64> passes;
    {
        BetweenBlocksProbe probe(events);
        stored = UploadFile(client, local, QStringLiteral("/sample.bin"));
        passes = probe.passes;
    }
    EXPECT_TRUE(stored);

    EXPECT_EQ(events.bytesNow,
              QStringList({QStringLiteral("4096 of 10000 Bytes (40%)"), QStringLiteral("8192 of 10000 Bytes (81%)"),
                           QStringLiteral("10000 of 10000 Bytes (100%)")}));
    // The bar starts at 1, takes the count after each block and ends at its maximum, the size plus one.
    EXPECT_EQ(events.barMin, 0);
    EXPECT_EQ(events.barMax, 10001);
    EXPECT_EQ(events.barValues, (std::vector<qint64>{1, 4096, 8192, 10000, 10001}));
    EXPECT_EQ(events.barRefreshes, 4);
    // The user interface runs between blocks, never after the last one.
    for (qint64 atBar : passes)
        EXPECT_LT(atBar, 10000);
    EXPECT_EQ(events.statuses,
              QStringList({"Determining Transfer Mode", "Uploading File", "Waiting For The Server To Confirm..."}));
    EXPECT_EQ(events.currentFiles, QStringList({"sample.bin"}));
    EXPECT_EQ(events.captions, QStringList(3, QStringLiteral("Dropvane! - FTP Status")));
    EXPECT_TRUE(events.abortEnabled);
    EXPECT_FALSE(events.closeEnabled);
    EXPECT_FALSE(events.viewLogEnabled);

    EXPECT_EQ(CommandsAfterLogin(server), QStringList({"TYPE I", "PORT", "STOR /sample.bin"}));
    EXPECT_TRUE(server.Commands().at(3).startsWith(QLatin1String("PORT 127,0,0,1,")));
    EXPECT_EQ(StoredBytes(server, QStringLiteral("sample.bin")), bytes);
    EXPECT_EQ(record.UploadedFileCount, 1);
    EXPECT_EQ(record.UploadedByteTotal, 10000);
    EXPECT_FALSE(client.Data().Active());
    EXPECT_TRUE(record.SessionLog.endsWith(QLatin1String("\r\n226 Transfer complete.")))
        << record.SessionLog.toStdString();
}

TEST_F(UploadFileTest, A4096ByteFileIsOneBlockAndNoEventsAreProcessedAfterIt)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(4096, 7);
    const QString local = tree.AddFile(QStringLiteral("block.bin"), bytes);
    std::vector<qint64> passes;
    {
        BetweenBlocksProbe probe(events);
        EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/block.bin")));
        passes = probe.passes;
    }
    EXPECT_EQ(events.bytesNow, QStringList({QStringLiteral("4096 of 4096 Bytes (100%)")}));
    EXPECT_EQ(events.barValues, (std::vector<qint64>{1, 4096, 4097}));
    EXPECT_TRUE(passes.empty()) << passes.size() << " passes of event processing outside a wait";
    EXPECT_EQ(StoredBytes(server, QStringLiteral("block.bin")), bytes);
}

TEST_F(UploadFileTest, WhileMinimisedTheCaptionCountsTheFileAndItsPercentage)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    events.minimized = true;
    record.QueuedFileCount = 3;
    record.UploadedFileCount = 1;
    record.UploadedByteTotal = 5;
    const QString local = tree.AddFile(QStringLiteral("second.bin"), PatternBytes(10000, 3));
    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/second.bin")));
    EXPECT_EQ(events.captions,
              QStringList({QStringLiteral("File 2 of 3 (40%)"), QStringLiteral("File 2 of 3 (81%)"),
                           QStringLiteral("File 2 of 3 (100%)")}));
    EXPECT_EQ(record.UploadedFileCount, 2);
    EXPECT_EQ(record.UploadedByteTotal, 10005);
}

TEST_F(UploadFileTest, AnEmptyFileIsNotedEvenWithTheDialogueUnloggedAndNothingIsSent)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QString local = tree.AddFile(QStringLiteral("empty.txt"));
    record.LogDialogue = false;
    record.SessionLog.clear();
    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/empty.txt")));
    EXPECT_EQ(record.SessionLog, FileNote(local, " 0 Length File - Not Uploaded"));
    EXPECT_EQ(events.statuses, QStringList({"0 Length File...Skipping"}));
    EXPECT_TRUE(events.bytesNow.isEmpty());
    EXPECT_TRUE(CommandsAfterLogin(server).isEmpty());
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_EQ(record.UploadedByteTotal, 0);
    EXPECT_FALSE(QFile::exists(server.Root() + "/empty.txt"));
}

// The type command follows the editor's mode; in Auto mode, the file's extension and the list.
struct TypeCase
{
    const char* name;
    TransferMode mode;
    const char* fileName;
    const char* storedList; // nullptr: the stored default
    const char* typeCommand;
};

// Names the case in test lists and failure messages.
void PrintTo(const TypeCase& param, std::ostream* out)
{
    *out << param.name;
}

class UploadTypeTest : public UploadFileTest, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(UploadTypeTest, SendsTheTypeOfTheModeAndTheBytesUnchanged)
{
    const TypeCase& param = GetParam();
    if (param.storedList)
        config.asciiExtensions = QString::fromUtf8(param.storedList);
    config.transferMode = param.mode;
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    // No CR: a server may turn CR LF into LF when it stores in ASCII type.
    const QByteArray bytes("first line\nsecond line\n");
    const QString name = QString::fromUtf8(param.fileName);
    const QString local = tree.AddFile(name, bytes);
    EXPECT_TRUE(UploadFile(client, local, "/" + name));
    EXPECT_EQ(CommandsAfterLogin(server), QStringList({param.typeCommand, "PORT", "STOR /" + name}));
    EXPECT_EQ(StoredBytes(server, name), bytes);
    // Auto mode says once more that it determines the transfer mode as it looks at the extension.
    QStringList statuses{QStringLiteral("Determining Transfer Mode"), QStringLiteral("Uploading File"),
                         QStringLiteral("Waiting For The Server To Confirm...")};
    if (param.mode == TransferMode::Auto)
        statuses.prepend(QStringLiteral("Determining Transfer Mode"));
    EXPECT_EQ(events.statuses, statuses);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UploadTypeTest,
    ::testing::Values(TypeCase{"auto_listed_extension", TransferMode::Auto, "report.TXT", nullptr, "TYPE A"},
                      TypeCase{"auto_unlisted_extension", TransferMode::Auto, "photo.jpg", nullptr, "TYPE I"},
                      TypeCase{"auto_no_extension", TransferMode::Auto, "Makefile", nullptr, "TYPE I"},
                      TypeCase{"auto_own_list", TransferMode::Auto, "photo.jpg", "/jpg", "TYPE A"},
                      TypeCase{"binary_whatever_the_extension", TransferMode::Binary, "notes.txt", nullptr, "TYPE I"},
                      TypeCase{"ascii_whatever_the_extension", TransferMode::ASCII, "photo.jpg", nullptr, "TYPE A"}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

} // namespace

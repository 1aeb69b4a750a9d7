// Verified uploads against a real pyftpdlib: the features asked for after the login, OPTS UTF8 ON, and
// SIZE after each file sent in binary type, with what the answer does to the counts and the log.

#include "ftp/server_feature_exchange.h"
#include "ftp/server_features.h"
#include "ftp/upload_file.h"
#include "ftp/upload_texts.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <utility>

namespace {

constexpr qint64 kFileBytes = 5000;

struct VerifyCase
{
    const char* name;
    FtpServerOptions server;
    bool verify = true;
    TransferMode mode = TransferMode::Binary;
    // The commands after the login, each PORT without its argument.
    QStringList commands;
    bool counted = true;
    // The note the file gets; empty for none.
    QString note;
};

void PrintTo(const VerifyCase& c, std::ostream* out)
{
    *out << c.name;
}

const QStringList kFeatAndUtf8{QStringLiteral("FEAT"), QStringLiteral("OPTS UTF8 ON")};
const QStringList kStore{QStringLiteral("TYPE I"), QStringLiteral("PORT"), QStringLiteral("STOR /sample.bin")};
const QString kSize = QStringLiteral("SIZE /sample.bin");

class VerifiedUploadTest : public UploadFileTest, public ::testing::WithParamInterface<VerifyCase>
{
};

TEST_P(VerifiedUploadTest, TheServersSizeDecidesWhetherTheFileCounts)
{
    const VerifyCase& c = GetParam();
    FtpServerFixture server(c.server);
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.verifyUploads = c.verify;
    config.transferMode = c.mode;
    const QByteArray bytes = PatternBytes(kFileBytes);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    record.QueuedFileCount = 1;

    ExchangeServerFeatures(client);
    const bool stored = UploadFile(client, local, QStringLiteral("/sample.bin"));

    EXPECT_EQ(CommandsAfterLogin(server), c.commands);
    EXPECT_EQ(stored, c.counted);
    EXPECT_EQ(record.UploadedFileCount, c.counted ? 1 : 0);
    EXPECT_EQ(record.UploadedByteTotal, c.counted ? kFileBytes : 0);
    const QString note = QStringLiteral("*** Note: ");
    if (c.note.isEmpty()) {
        EXPECT_FALSE(record.SessionLog.contains(note)) << record.SessionLog.toStdString();
    } else {
        EXPECT_TRUE(record.SessionLog.endsWith(FileNote(local, c.note))) << record.SessionLog.toStdString();
    }
}

VerifyCase Row(const char* name, FtpServerOptions server, bool verify, TransferMode mode, QStringList commands,
               bool counted = true, QString note = {})
{
    return {name, std::move(server), verify, mode, std::move(commands), counted, std::move(note)};
}

constexpr TransferMode kBinary = TransferMode::Binary;

INSTANTIATE_TEST_SUITE_P(
    Servers, VerifiedUploadTest,
    ::testing::Values(
        Row("a server that stores every byte", {}, true, kBinary, kFeatAndUtf8 + kStore + QStringList{kSize}),
        Row("a server that stores fewer bytes than sent", FtpServerOptions().StoreShort(100), true, kBinary,
            kFeatAndUtf8 + kStore + QStringList{kSize}, false, NotVerifiedNoteEnding(4900, 5000)),
        Row("verification off sends only the plain commands and counts as before", FtpServerOptions().StoreShort(100),
            false, kBinary, kStore),
        Row("FEAT without SIZE: no SIZE",
            FtpServerOptions().Reply(QStringLiteral("FEAT"), QStringLiteral("211-Features:\n UTF8\n MDTM\n211 End")),
            true, kBinary, kFeatAndUtf8 + kStore),
        Row("FEAT without UTF8, its inner lines written with the code and a hyphen",
            FtpServerOptions()
                .Reply(QStringLiteral("FEAT"), QStringLiteral("211-Features:\n211-MDTM\n211-SIZE\n211 End"))
                .StoreShort(1),
            true, kBinary, QStringList{QStringLiteral("FEAT")} + kStore + QStringList{kSize}, false,
            NotVerifiedNoteEnding(4999, 5000)),
        Row("FEAT refused",
            FtpServerOptions().Reply(QStringLiteral("FEAT"), QStringLiteral("500 Unknown command.")).StoreShort(100),
            true, kBinary, QStringList{QStringLiteral("FEAT")} + kStore),
        Row("SIZE refused after FEAT listed it",
            FtpServerOptions().Reply(QStringLiteral("SIZE"), QStringLiteral("550 Could not get file size.")), true,
            kBinary, kFeatAndUtf8 + kStore + QStringList{kSize}, true,
            SizeNotCheckedNoteEnding(550, QStringLiteral("Could not get file size.\r\n"))),
        Row("a SIZE answer without a number",
            FtpServerOptions().Reply(QStringLiteral("SIZE"), QStringLiteral("213 about five thousand")), true, kBinary,
            kFeatAndUtf8 + kStore + QStringList{kSize}, true,
            SizeNotCheckedNoteEnding(213, QStringLiteral("about five thousand\r\n"))),
        Row("a file sent in ASCII type is not size-checked", FtpServerOptions().StoreShort(100), true,
            TransferMode::ASCII,
            kFeatAndUtf8
                + QStringList{QStringLiteral("TYPE A"), QStringLiteral("PORT"), QStringLiteral("STOR /sample.bin")})));

// The dialogue in the log: the whole FEAT reply but its closing line, logged as every multi-line reply
// is (an inner line whole, its leading blank kept), then OPTS and SIZE with their answers.
TEST_F(UploadFileTest, TheFeaturesAndTheSizeCheckAreLoggedAsTheDialogue)
{
    FtpServerFixture server(
        FtpServerOptions().Reply(QStringLiteral("FEAT"), QStringLiteral("211-Features:\n SIZE\n UTF8\n211 End")));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.verifyUploads = true;
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), PatternBytes(kFileBytes));
    const qsizetype loginEnd = record.SessionLog.size();

    ExchangeServerFeatures(client);
    EXPECT_EQ(client.features.names, QStringList({"SIZE", "UTF8"}));
    ASSERT_TRUE(UploadFile(client, local, QStringLiteral("/sample.bin")));

    EXPECT_TRUE(record.SessionLog.mid(loginEnd).startsWith(QStringLiteral(
        "\r\nFEAT\r\n211-Features:\r\n SIZE\r\n UTF8\r\nOPTS UTF8 ON\r\n501 Invalid argument.\r\nTYPE I\r\n")))
        << record.SessionLog.mid(loginEnd).toStdString();
    EXPECT_TRUE(
        record.SessionLog.endsWith(QStringLiteral("\r\n226 Transfer complete.\r\nSIZE /sample.bin\r\n213 5000")))
        << record.SessionLog.toStdString();
}

// Each session starts without the last one's features: a server that lists nothing gets no SIZE even
// after one that listed it.
TEST_F(UploadFileTest, TheFeaturesOfTheLastSessionAreForgotten)
{
    client.features = ParseFeatureLines(211, {"211-Features:\r\n", " SIZE\r\n"});
    FtpServerFixture server(FtpServerOptions().Reply(QStringLiteral("FEAT"), QStringLiteral("500 Unknown command.")));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.verifyUploads = true;
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), PatternBytes(kFileBytes));

    ExchangeServerFeatures(client);
    EXPECT_TRUE(client.features.names.isEmpty());
    ASSERT_TRUE(UploadFile(client, local, QStringLiteral("/sample.bin")));
    EXPECT_EQ(CommandsAfterLogin(server), QStringList{QStringLiteral("FEAT")} + kStore);

    client.features = ParseFeatureLines(211, {"211-Features:\r\n", " SIZE\r\n"});
    config.verifyUploads = false;
    ExchangeServerFeatures(client);
    EXPECT_TRUE(client.features.names.isEmpty());
}

} // namespace

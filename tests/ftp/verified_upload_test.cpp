// Verified uploads against a real pyftpdlib: the features asked for after the login, OPTS UTF8 ON, and
// SIZE after each file sent in binary type, with what the answer does to the counts and the log.

#include "ftp/server_feature_exchange.h"
#include "ftp/server_features.h"
#include "ftp/session_state.h"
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
    ModeEditor::Mode mode = ModeEditor::Mode::Binary;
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
    ASSERT_TRUE(ConnectAndLogIn(server));
    SettingsStore().SaveValue(kSetupSection, kVerifyUploadsKey, c.verify ? QStringLiteral("1") : QStringLiteral("0"));
    editor.SetMode(c.mode);
    const QByteArray bytes = PatternBytes(kFileBytes);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    SessionState.QueuedFileCount = 1;

    ExchangeServerFeatures();
    const bool stored = UploadFile(local, QStringLiteral("/sample.bin"));

    EXPECT_EQ(CommandsAfterLogin(server), c.commands);
    EXPECT_EQ(stored, c.counted);
    EXPECT_EQ(SessionState.UploadedFileCount, c.counted ? 1 : 0);
    EXPECT_EQ(SessionState.UploadedByteTotal, c.counted ? kFileBytes : 0);
    const QString note = QStringLiteral("*** Note: ");
    if (c.note.isEmpty()) {
        EXPECT_FALSE(SessionState.SessionLog.contains(note)) << SessionState.SessionLog.toStdString();
    } else {
        EXPECT_TRUE(SessionState.SessionLog.endsWith(FileNote(local, c.note))) << SessionState.SessionLog.toStdString();
    }
}

VerifyCase Row(const char* name, FtpServerOptions server, bool verify, ModeEditor::Mode mode, QStringList commands,
               bool counted = true, QString note = {})
{
    return {name, std::move(server), verify, mode, std::move(commands), counted, std::move(note)};
}

constexpr ModeEditor::Mode kBinary = ModeEditor::Mode::Binary;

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
            ModeEditor::Mode::Ascii,
            kFeatAndUtf8
                + QStringList{QStringLiteral("TYPE A"), QStringLiteral("PORT"), QStringLiteral("STOR /sample.bin")})));

// The dialogue in the log: the whole FEAT reply but its closing line, logged as every multi-line reply
// is (a leading blank costs a character at the end), then OPTS and SIZE with their answers.
TEST_F(UploadFileTest, TheFeaturesAndTheSizeCheckAreLoggedAsTheDialogue)
{
    FtpServerFixture server(
        FtpServerOptions().Reply(QStringLiteral("FEAT"), QStringLiteral("211-Features:\n SIZE\n UTF8\n211 End")));
    ASSERT_TRUE(ConnectAndLogIn(server));
    SettingsStore().SaveValue(kSetupSection, kVerifyUploadsKey, QStringLiteral("1"));
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), PatternBytes(kFileBytes));
    const qsizetype loginEnd = SessionState.SessionLog.size();

    ExchangeServerFeatures();
    EXPECT_EQ(SessionFeatures.names, QStringList({"SIZE", "UTF8"}));
    ASSERT_TRUE(UploadFile(local, QStringLiteral("/sample.bin")));

    EXPECT_TRUE(SessionState.SessionLog.mid(loginEnd).startsWith(QStringLiteral(
        "\r\nFEAT\r\n211-Features:\r\n SIZ\r\n UTF\r\nOPTS UTF8 ON\r\n501 Invalid argument.\r\nTYPE I\r\n")))
        << SessionState.SessionLog.mid(loginEnd).toStdString();
    EXPECT_TRUE(
        SessionState.SessionLog.endsWith(QStringLiteral("\r\n226 Transfer complete.\r\nSIZE /sample.bin\r\n213 5000")))
        << SessionState.SessionLog.toStdString();
}

// Each session starts without the last one's features: a server that lists nothing gets no SIZE even
// after one that listed it.
TEST_F(UploadFileTest, TheFeaturesOfTheLastSessionAreForgotten)
{
    SessionFeatures = ParseFeatureLines(211, {"211-Features:\r\n", " SIZE\r\n"});
    FtpServerFixture server(FtpServerOptions().Reply(QStringLiteral("FEAT"), QStringLiteral("500 Unknown command.")));
    ASSERT_TRUE(ConnectAndLogIn(server));
    SettingsStore().SaveValue(kSetupSection, kVerifyUploadsKey, QStringLiteral("1"));
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), PatternBytes(kFileBytes));

    ExchangeServerFeatures();
    EXPECT_TRUE(SessionFeatures.names.isEmpty());
    ASSERT_TRUE(UploadFile(local, QStringLiteral("/sample.bin")));
    EXPECT_EQ(CommandsAfterLogin(server), QStringList{QStringLiteral("FEAT")} + kStore);

    SessionFeatures = ParseFeatureLines(211, {"211-Features:\r\n", " SIZE\r\n"});
    SettingsStore().SaveValue(kSetupSection, kVerifyUploadsKey, QStringLiteral("0"));
    ExchangeServerFeatures();
    EXPECT_TRUE(SessionFeatures.names.isEmpty());
}

} // namespace

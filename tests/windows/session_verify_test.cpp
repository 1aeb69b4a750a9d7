// Verified uploads through the real main window, drop loop and session, against real servers: what
// the server receives, what the summary counts, and the note for a file the server did not keep whole.

#include "ftp/upload_texts.h"
#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "support/vsftpd_fixture.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr qint64 kBinaryBytes = 3000;
constexpr qint64 kTextBytes = 400;

// The commands without PORT (its argument is the system's choice) and without the walk of remote
// folders (CWD, MKD), which the plain session tests check: what is left is the login, the features and
// the transfers.
QStringList WithoutPortAndWalk(const QStringList& commands)
{
    QStringList kept;
    for (const QString& command : commands) {
        if (!command.startsWith(QLatin1String("PORT ")) && !command.startsWith(QLatin1String("CWD "))
            && !command.startsWith(QLatin1String("MKD ")))
            kept << command;
    }
    return kept;
}

QString BytesTotal(qint64 bytes)
{
    QString digits = QString::number(bytes);
    for (qsizetype k = digits.size() - 3; k > 0; k -= 3)
        digits.insert(k, QLocale().groupSeparator());
    return digits + QStringLiteral(" Bytes Total");
}

QString Note(const QString& localPath, const QString& ending)
{
    return QStringLiteral("\r\n\r\n*** Note: ") + localPath + ending + QStringLiteral("\r\n");
}

class SessionVerifyTest : public DropSessionTest
{
protected:
    void SetUp() override
    {
        DropSessionTest::SetUp();
        binary = tree.AddFile(QStringLiteral("picture.bin"), PatternBytes(kBinaryBytes, 1));
        text = tree.AddFile(QStringLiteral("notes.txt"), QByteArray(kTextBytes, 'x'));
        answerer.Press(QMessageBox::Yes);
    }

    // Verification as a fresh settings file has it (on), or turned off.
    static void SetVerification(bool on)
    {
        SettingsStore store;
        if (on)
            store.DeleteKey(kSetupSection, kVerifyUploadsKey);
        else
            store.SaveValue(kSetupSection, kVerifyUploadsKey, QStringLiteral("0"));
    }

    QStringList Transfers(bool verified) const
    {
        QStringList commands{QStringLiteral("TYPE I"), QStringLiteral("STOR ") + binary};
        if (verified)
            commands << QStringLiteral("SIZE ") + binary;
        // The text file goes in ASCII type, whose stored size may differ: no SIZE.
        commands << QStringLiteral("TYPE A") << QStringLiteral("STOR ") + text << QStringLiteral("QUIT");
        return commands;
    }

    QString binary;
    QString text;
    DialogAnswerer answerer;
};

struct VerifyRow
{
    const char* name;
    bool verify;
    qint64 storeShort;
    const char* status;
    qint64 total;
    bool note;
};

void PrintTo(const VerifyRow& row, std::ostream* out)
{
    *out << row.name;
}

class SessionVerifyRowTest : public SessionVerifyTest, public ::testing::WithParamInterface<VerifyRow>
{
};

TEST_P(SessionVerifyRowTest, TheSummaryCountsOnlyTheFilesTheServerHoldsWhole)
{
    const VerifyRow& row = GetParam();
    SetVerification(row.verify);
    FtpServerFixture server(FtpServerOptions().StoreShort(row.storeShort));
    ASSERT_TRUE(Started(server));
    FillEditor(server);

    const std::vector<AfterSession> seen = RunDrops({{binary, text}});

    QStringList expected{QStringLiteral("USER tester"), QStringLiteral("PASS secret")};
    if (row.verify)
        expected << QStringLiteral("FEAT") << QStringLiteral("OPTS UTF8 ON");
    EXPECT_EQ(WithoutPortAndWalk(server.Commands()), expected + Transfers(row.verify));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_EQ(seen[0].status, QString::fromLatin1(row.status));
    EXPECT_EQ(seen[0].bytesNow, BytesTotal(row.total));
    const QString note = Note(binary, NotVerifiedNoteEnding(kBinaryBytes - row.storeShort, kBinaryBytes));
    EXPECT_EQ(seen[0].log.contains(note), row.note) << seen[0].log.toStdString();
    EXPECT_EQ(seen[0].log.count(QStringLiteral("*** Note: ")), row.note ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SessionVerifyRowTest,
    ::testing::Values(VerifyRow{"AServerThatStoresEveryByte", true, 0, "2 Files Were Uploaded.",
                                kBinaryBytes + kTextBytes, false},
                      VerifyRow{"AServerThatStoresFewerBytes", true, 10, "1 File Was Uploaded.", kTextBytes, true},
                      // With verification off nothing new goes out, and the short file counts as it always did.
                      VerifyRow{"AServerThatStoresFewerBytesUnverified", false, 10, "2 Files Were Uploaded.",
                                kBinaryBytes + kTextBytes, false}),
    [](const ::testing::TestParamInfo<VerifyRow>& info) { return std::string(info.param.name); });

// A session whose only file the server cut stored nothing, and ends as such a session does.
TEST_F(SessionVerifyTest, ASessionWhoseOnlyFileWasCutEndsWithNoFilesTransferred)
{
    SetVerification(true);
    FtpServerFixture server(FtpServerOptions().StoreShort(1));
    ASSERT_TRUE(Started(server));
    FillEditor(server);

    const std::vector<AfterSession> seen = RunDrops({{binary}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, AsShown(QStringLiteral("No files were transferred!")));
    EXPECT_TRUE(seen[0].log.contains(Note(binary, NotVerifiedNoteEnding(kBinaryBytes - 1, kBinaryBytes))))
        << seen[0].log.toStdString();
}

struct VsftpdRow
{
    const char* name;
    QStringList configuration;
    QStringList features; // the commands after the login, before the transfers
};

void PrintTo(const VsftpdRow& row, std::ostream* out)
{
    *out << row.name;
}

class SessionVerifyVsftpdTest : public SessionVerifyTest, public ::testing::WithParamInterface<VsftpdRow>
{
protected:
    // Before the fixture plans the confirmation's answer, which a skipped case would leave unused.
    void SetUp() override
    {
        if (const QString why = VsftpdFixture::Unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        SessionVerifyTest::SetUp();
    }
};

// vsftpd lists SIZE in its FEAT reply, and UTF8 only when it is told that its file names are UTF-8;
// it answers SIZE in binary type.
TEST_P(SessionVerifyVsftpdTest, AVerifiedSessionChecksTheBinaryFileAndCountsBoth)
{
    SetVerification(true);
    VsftpdFixture server;
    server.extraConfiguration = GetParam().configuration;
    ASSERT_TRUE(Started(server));
    FillEditor(server);

    const std::vector<AfterSession> seen = RunDrops({{binary, text}});

    const QStringList login{"USER " + server.User(), QStringLiteral("PASS <password>")};
    EXPECT_EQ(WithoutPortAndWalk(server.Commands()), login + GetParam().features + Transfers(true));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[0].bytesNow, BytesTotal(kBinaryBytes + kTextBytes));
    EXPECT_FALSE(seen[0].log.contains(QStringLiteral("*** Note: "))) << seen[0].log.toStdString();
    EXPECT_TRUE(seen[0].log.contains(QStringLiteral("\r\nSIZE ") + binary + QStringLiteral("\r\n213 3000\r\n")))
        << seen[0].log.toStdString();
    EXPECT_EQ(FileBytes(server.Root() + binary), FileBytes(binary));
}

INSTANTIATE_TEST_SUITE_P(Vsftpd, SessionVerifyVsftpdTest,
                         ::testing::Values(VsftpdRow{"AsConfigured", {}, {QStringLiteral("FEAT")}},
                                           VsftpdRow{"WithUtf8Names",
                                                     {QStringLiteral("utf8_filesystem=YES")},
                                                     {QStringLiteral("FEAT"), QStringLiteral("OPTS UTF8 ON")}}),
                         [](const ::testing::TestParamInfo<VsftpdRow>& info) { return std::string(info.param.name); });

} // namespace

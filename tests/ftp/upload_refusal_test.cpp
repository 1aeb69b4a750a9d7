#include "ftp/upload_file.h"
#include "ftp/upload_texts.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A server that refuses one step of the upload.
struct RefusalCase
{
    const char* name;
    FtpServerOptions options;
    QStringList commands; // after the login, for one upload
    QString loggedReply; // the refusal as the log shows it
    bool endsSession;
};

// Names the case in test lists and failure messages.
void PrintTo(const RefusalCase& param, std::ostream* out)
{
    *out << param.name;
}

class UploadRefusalTest : public UploadFileTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(UploadRefusalTest, SkipsTheFileOrEndsTheSessionAsTheRefusalSays)
{
    const RefusalCase& param = GetParam();
    FtpServerFixture server(param.options);
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QString local = tree.AddFile(QStringLiteral("refused.bin"), PatternBytes(5000));

    if (param.endsSession) {
        EXPECT_THROW(UploadFile(client, local, QStringLiteral("/refused.bin")), SessionUnwind);
        EXPECT_EQ(events.errorMessage,
                  QStringLiteral("Could not upload file.\r\n\r\n*Permission Denied* error from server"));
        // The cause in one line before the closing lines: the server and its reply line.
        EXPECT_TRUE(record.SessionLog.endsWith("\r\n" + param.loggedReply
                                               + QStringLiteral("\r\nServer 127.0.0.1, port ") + server.PortText()
                                               + QStringLiteral(": ") + param.loggedReply
                                               + QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")))
            << record.SessionLog.toStdString();
        EXPECT_FALSE(client.Control().Active());
    } else {
        // Skipped without a word; the next file is tried the same way on the same connection.
        EXPECT_FALSE(UploadFile(client, local, QStringLiteral("/refused.bin")));
        EXPECT_FALSE(UploadFile(client, local, QStringLiteral("/refused.bin")));
        EXPECT_EQ(CommandsAfterLogin(server), param.commands + param.commands);
        EXPECT_EQ(events.Steps.count(QStringLiteral("SessionTornDown")), 0);
        EXPECT_FALSE(record.SessionLog.contains(QLatin1String("Transfer aborted")));
        EXPECT_FALSE(record.SessionLog.contains(QLatin1String("*** Note")));
        EXPECT_TRUE(record.SessionLog.endsWith("\r\n" + param.loggedReply)) << record.SessionLog.toStdString();
        EXPECT_TRUE(client.Control().Active());
    }
    EXPECT_FALSE(client.Data().Active());
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_EQ(record.UploadedByteTotal, 0);
    EXPECT_FALSE(QFile::exists(server.Root() + "/refused.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UploadRefusalTest,
    ::testing::Values(
        RefusalCase{"type", FtpServerOptions().RefuseType(), {"TYPE I"}, "504 Type not supported.", false},
        RefusalCase{"port", FtpServerOptions().RefusePort(), {"TYPE I", "PORT"}, "500 PORT refused.", false},
        RefusalCase{"store_553",
                    FtpServerOptions().RefuseStore(QStringLiteral("553 Could not create file.")),
                    {"TYPE I", "PORT", "STOR /refused.bin"},
                    "553 Could not create file.",
                    false},
        // Only the exact word counts: "permission" in lower case is a refusal like any other.
        RefusalCase{"store_553_lower_case_permission",
                    FtpServerOptions().RefuseStore(QStringLiteral("553 No permission here.")),
                    {"TYPE I", "PORT", "STOR /refused.bin"},
                    "553 No permission here.",
                    false},
        RefusalCase{"store_553_permission",
                    FtpServerOptions().DenyStore(),
                    {"TYPE I", "PORT", "STOR /refused.bin"},
                    "553 Permission denied.",
                    true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Both ways a server says the transfer starts: 150, or 125 when its data connection is open already.
class UploadStoreReplyTest : public UploadFileTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UploadStoreReplyTest, TheFileIsStoredAndCounted)
{
    FtpServerFixture server(FtpServerOptions().AnnounceStoreWith(GetParam()));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(9000, 5);
    const QString local = tree.AddFile(QStringLiteral("started.bin"), bytes);
    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/started.bin")));
    EXPECT_EQ(StoredBytes(server, QStringLiteral("started.bin")), bytes);
    EXPECT_TRUE(record.SessionLog.contains("\r\n" + QString::number(GetParam()) + " "))
        << record.SessionLog.toStdString();
    EXPECT_EQ(record.UploadedFileCount, 1);
    EXPECT_EQ(record.UploadedByteTotal, 9000);
}

INSTANTIATE_TEST_SUITE_P(StoreReplies, UploadStoreReplyTest, ::testing::Values(150, 125),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "reply_" + std::to_string(info.param);
                         });

// A closing reply that is not 2xx: the file did not arrive whole.
class UploadClosingReplyTest : public UploadFileTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(UploadClosingReplyTest, TheFileIsNotCountedAndNotedAndTheSessionGoesOn)
{
    const QString reply = QString::fromUtf8(GetParam());
    FtpServerFixture server(FtpServerOptions().CloseTransferWith(reply));
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    record.UploadedFileCount = 2;
    record.UploadedByteTotal = 20;
    const QString local = tree.AddFile(QStringLiteral("cut.bin"), PatternBytes(6000));
    record.LogDialogue = false;
    record.SessionLog.clear();
    EXPECT_FALSE(UploadFile(client, local, QStringLiteral("/cut.bin")));
    EXPECT_EQ(record.SessionLog, FileNote(local, " Not Stored - " + reply));
    EXPECT_EQ(record.UploadedFileCount, 2);
    EXPECT_EQ(record.UploadedByteTotal, 20);
    // The bar keeps the count sent; it is not filled as for a stored file.
    EXPECT_EQ(events.LastBarValue(), 6000);
    EXPECT_EQ(events.Steps.count(QStringLiteral("SessionTornDown")), 0);
    EXPECT_EQ(Exchange(client, QStringLiteral("NOOP")), 200);
}

INSTANTIATE_TEST_SUITE_P(ClosingReplies, UploadClosingReplyTest,
                         ::testing::Values("426 Connection closed; transfer aborted.",
                                           "451 Requested action aborted: local error in processing.",
                                           "552 Exceeded storage allocation."),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return "reply_" + std::string(info.param, 3);
                         });

TEST(UploadTexts, NotStoredNoteEndingShowsTheReplyAsTheLogShowsReplyLines)
{
    EXPECT_EQ(NotStoredNoteEnding(426, QStringLiteral("Connection \"closed\"\r\n")),
              " Not Stored - 426 Connection closed");
}

} // namespace

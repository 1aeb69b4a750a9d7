// Storing a file from a later byte against a real pyftpdlib: REST and STOR, APPE where REST is refused,
// the whole file where APPE is refused too, never in ASCII type; the data from that byte on, the bar
// starting there, and the server's copy byte for byte.

#include "file_send_probe.h"
#include "ftp/local_file_reader.h"
#include "ftp/server_feature_exchange.h"
#include "ftp/store_from.h"
#include "support/ftp_server_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr qint64 kFileBytes = 10000;
constexpr qint64 kHeldBytes = 6000;
const QString kRemote = QStringLiteral("/sample.bin");

struct ResumeCase
{
    const char* name;
    FtpServerOptions server;
    QString typeCommand;
    // The commands after the login, each PORT without its argument.
    QStringList commands;
    qint64 sentFrom = 0;
    bool verify = false;
};

void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoreFromTest : public UploadFileTest, public ::testing::WithParamInterface<ResumeCase>
{
protected:
    // The server holds the file's first kHeldBytes, as a transfer that broke off leaves it.
    void HoldStart(const FtpServerFixture& server, const QByteArray& bytes)
    {
        QFile held(server.Root() + kRemote);
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
        held.write(bytes.left(kHeldBytes));
    }
};

TEST_P(StoreFromTest, TheServerEndsUpWithTheWholeFile)
{
    const ResumeCase& c = GetParam();
    FtpServerFixture server(c.server);
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.verifyUploads = c.verify;
    const QByteArray bytes = PatternBytes(kFileBytes);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    HoldStart(server, bytes);
    record.QueuedFileCount = 1;
    ExchangeServerFeatures(client);
    ASSERT_EQ(Exchange(client, c.typeCommand), 200);

    LocalFileReader file;
    ASSERT_EQ(file.Open(local), LocalFileReader::Standing::Readable);
    bool sending = false;
    const StoreOutcome outcome
        = StoreFrom(client, file, {local, kRemote, c.typeCommand, kFileBytes, kHeldBytes, [&] { sending = true; }});

    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.stored);
    EXPECT_TRUE(sending);
    EXPECT_EQ(outcome.sentFrom, c.sentFrom);
    EXPECT_EQ(CommandsAfterLogin(server), c.commands);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("sample.bin")), bytes);
    ASSERT_FALSE(events.barValues.empty());
    // A store from a later byte shows that byte first; the whole file's bar starts with its first block.
    EXPECT_EQ(events.barValues.front(), c.sentFrom > 0 ? c.sentFrom : 4096);
    EXPECT_EQ(events.barValues.back(), kFileBytes);
    EXPECT_EQ(record.SentByteTotal, kFileBytes);
}

ResumeCase Row(const char* name, FtpServerOptions server, const char* type, QStringList commands, qint64 from,
               bool verify = false)
{
    return {name, std::move(server), QLatin1String(type), std::move(commands), from, verify};
}

const QString kType = QStringLiteral("TYPE I");
const QString kPort = QStringLiteral("PORT");
const QString kRest = QStringLiteral("REST 6000");
const QString kStor = QStringLiteral("STOR /sample.bin");
const QString kAppe = QStringLiteral("APPE /sample.bin");

INSTANTIATE_TEST_SUITE_P(
    Servers, StoreFromTest,
    ::testing::Values(Row("REST then STOR", {}, "TYPE I", {kType, kPort, kRest, kStor}, kHeldBytes),
                      Row("REST refused: APPE", FtpServerOptions().RefuseRest(), "TYPE I", {kType, kPort, kRest, kAppe},
                          kHeldBytes),
                      Row("REST and APPE refused: the whole file by STOR", FtpServerOptions().RefuseRest().NoAppe(),
                          "TYPE I", {kType, kPort, kRest, kAppe, kPort, kStor}, 0),
                      Row("ASCII type sends the whole file", {}, "TYPE A", {QStringLiteral("TYPE A"), kPort, kStor}, 0),
                      Row("verified after it, with the whole file's size", {}, "TYPE I",
                          {QStringLiteral("FEAT"), QStringLiteral("OPTS UTF8 ON"), kType, kPort, kRest, kStor,
                           QStringLiteral("SIZE /sample.bin")},
                          kHeldBytes, true)));

// Where the system will not send from the file, the rest is read from the byte the store starts at.
TEST_F(UploadFileTest, StoreFromALaterByteReadsFromThereWhenTheSystemCannotSendTheFile)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray bytes = PatternBytes(kFileBytes, 7);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    {
        QFile held(server.Root() + kRemote);
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
        held.write(bytes.left(kHeldBytes));
    }
    ASSERT_EQ(Exchange(client, kType), 200);
    LocalFileReader file;
    ASSERT_EQ(file.Open(local), LocalFileReader::Standing::Readable);
    const FileSendProbe probe(client.Data(), FileSendProbe::Kind::Refuse);

    const StoreOutcome outcome = StoreFrom(client, file, {local, kRemote, kType, kFileBytes, kHeldBytes, {}});

    EXPECT_TRUE(outcome.stored);
    EXPECT_GE(probe.Refusals(), 1);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("sample.bin")), bytes);
}

} // namespace

// The pure pieces of verified uploads: the FEAT lines read as features, a whole multi-line reply read
// to its final line, and the number of a SIZE reply.

#include "ftp/reply_reader.h"
#include "ftp/server_features.h"
#include "ftp/verify_upload.h"
#include "test_session.h"

#include <gtest/gtest.h>

namespace {

struct FeatureCase
{
    const char* name;
    int code;
    QStringList lines;
    QStringList names;
};

TEST(ServerFeatures, FeatLinesGiveTheFeatureNamesUpperCaseWithoutParameters)
{
    const FeatureCase cases[] = {
        {"blank style, as RFC 2389 writes it",
         211,
         {"211-Features:\r\n", " SIZE\r\n", " UTF8\r\n", " REST STREAM\r\n", " MLST type*;size*;modify*;\r\n"},
         {"SIZE", "UTF8", "REST", "MLST"}},
        {"hyphen style inner lines",
         211,
         {"211-Extensions supported:\r\n", "211-SIZE\r\n", "211-MDTM\r\n"},
         {"SIZE", "MDTM"}},
        {"lower case, tabs and repeated names", 211, {"211-Features\r\n", "\tsize\r\n", " Size\r\n"}, {"SIZE"}},
        {"blank lines are skipped", 211, {"211-Features:\r\n", "\r\n", "  \r\n", " UTF8\r\n"}, {"UTF8"}},
        {"the heading is no feature", 211, {"211-SIZE UTF8\r\n"}, {}},
        {"a one-line 211 lists nothing", 211, {"211 No features.\r\n"}, {}},
        {"a refused FEAT lists nothing", 500, {"500 Unknown command.\r\n", " SIZE\r\n"}, {}},
        {"no reply at all", 0, {}, {}},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseFeatureLines(c.code, c.lines).names, c.names);
    }
}

TEST(ServerFeatures, ListsComparesWithoutRegardToCaseAndTheSessionRecordStartsEmpty)
{
    const ServerFeatures features = ParseFeatureLines(211, {"211-Features:\r\n", " SIZE\r\n"});
    EXPECT_TRUE(features.Lists(QStringLiteral("SIZE")));
    EXPECT_TRUE(features.Lists(QStringLiteral("size")));
    EXPECT_FALSE(features.Lists(QStringLiteral("UTF8")));
    EXPECT_FALSE(features.Lists(QStringLiteral("SIZ")));
    const TestSession session;
    EXPECT_TRUE(session.client.features.names.isEmpty());
}

struct WholeReplyCase
{
    const char* name;
    QByteArray bytes;
    int code;
    QString text;
    QStringList lines;
    QByteArray left; // what the next reply reads
};

// Each sample is fed whole and cut at every byte, so a reply read to its final line does not depend on
// how the connection delivered it.
TEST(ReplyReaderFinalLine, AMultiLineReplyIsReadToTheLineWithItsCodeAndABlank)
{
    const WholeReplyCase cases[] = {
        {"hyphen style inner lines",
         "211-Features:\r\n211-SIZE\r\n211-UTF8\r\n211 End\r\n200 Next.\r\n",
         211,
         "End\r\n",
         {"211-Features:\r\n", "211-SIZE\r\n", "211-UTF8\r\n"},
         "200 Next.\r\n"},
        {"blank style inner lines",
         "211-Features:\r\n SIZE\r\n UTF8\r\n211 End\r\n",
         211,
         "End\r\n",
         {"211-Features:\r\n", " SIZE\r\n", " UTF8\r\n"},
         ""},
        {"another code inside is an inner line",
         "211-Features:\r\n213 SIZE\r\n211 End\r\n",
         211,
         "End\r\n",
         {"211-Features:\r\n", "213 SIZE\r\n"},
         ""},
        {"a one-line reply",
         "500 Unknown command.\r\n200 Next.\r\n",
         500,
         "Unknown command.\r\n",
         {"500 Unknown command.\r\n"},
         "200 Next.\r\n"},
    };
    for (const WholeReplyCase& c : cases) {
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(cut));
            ReplyReader reader;
            QStringList lines;
            reader.Feed(QByteArrayView(c.bytes).first(cut));
            ReplyProgress progress = reader.Next();
            lines << progress.linesToLog;
            reader.Feed(QByteArrayView(c.bytes).sliced(cut));
            if (!progress.reply) {
                progress = reader.Next();
                lines << progress.linesToLog;
            }
            ASSERT_TRUE(progress.reply.has_value());
            EXPECT_EQ(progress.reply->code, c.code);
            EXPECT_EQ(progress.reply->text, c.text);
            EXPECT_EQ(lines, c.lines);
            const ReplyProgress next = reader.Next();
            if (c.left.isEmpty()) {
                EXPECT_FALSE(next.reply.has_value());
            } else {
                ASSERT_TRUE(next.reply.has_value());
                EXPECT_EQ(next.linesToLog, QStringList{QString::fromLatin1(c.left)});
            }
        }
    }
}

// Hyphen-style feature lines are inner lines of the one reply, so its features are all heard.
TEST(ReplyReaderFinalLine, AHyphenStyleFeatureReplyIsOneReply)
{
    ReplyReader reader;
    reader.Feed("211-Features:\r\n211-SIZE\r\n211 End\r\n");
    const ReplyProgress reply = reader.Next();
    ASSERT_TRUE(reply.reply.has_value());
    EXPECT_EQ(reply.reply->text, QStringLiteral("End\r\n"));
    EXPECT_EQ(ParseFeatureLines(211, reply.linesToLog).names, QStringList{QStringLiteral("SIZE")});
    EXPECT_FALSE(reader.HasBufferedInput());
}

TEST(SizeReply, TheTextOfA213ReplyGivesItsByteCountOrMinusOne)
{
    const struct
    {
        const char* text;
        qint64 bytes;
    } cases[] = {
        {"5000\r\n", 5000},
        {"0\r\n", 0},
        {"  17  \r\n", 17},
        {"999999999999999999\r\n", 999999999999999999},
        {"1000000000000000000\r\n", -1},
        {"\r\n", -1},
        {"about 5000\r\n", -1},
        {"5000 bytes\r\n", -1},
        {"-5\r\n", -1},
        {"+5\r\n", -1},
        {"5.0\r\n", -1},
        {"\xd9\xa5\r\n", -1}, // an Arabic-Indic digit five
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SizeReplyBytes(QString::fromUtf8(c.text)), c.bytes);
    }
}

} // namespace

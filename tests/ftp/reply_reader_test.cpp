#include "ftp/reply_reader.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

struct ReadResult
{
    QList<FtpReply> replies;
    QStringList logged;
};

// Feeds the bytes in pieces cut at the given offsets and takes every reply that completes.
ReadResult ReadAll(const QByteArray& bytes, const QList<qsizetype>& cuts)
{
    ReplyReader reader;
    ReadResult result;
    qsizetype start = 0;
    QList<qsizetype> ends = cuts;
    ends << bytes.size();
    for (qsizetype end : ends) {
        reader.Feed(QByteArrayView(bytes).sliced(start, end - start));
        start = end;
        while (true) {
            ReplyProgress progress = reader.Next();
            result.logged << progress.linesToLog;
            if (!progress.reply)
                break;
            result.replies << *progress.reply;
        }
    }
    return result;
}

struct ReplySample
{
    const char* name;
    QByteArray bytes;
    QList<FtpReply> replies;
    QStringList logged;
};

QList<ReplySample> Samples()
{
    return {
        {"one line",
         "250 CWD command successful.\r\n",
         {{250, "CWD command successful.\r\n"}},
         {"250 CWD command successful.\r\n"}},
        {"blank style multi-line",
         "220-Welcome\r\n to the server\r\n220 Ready.\r\n",
         {{220, "Ready.\r\n"}},
         {"220-Welcome\r\n", " to the server\r\n"}},
        {"hyphen style ends at its second line",
         "230-Hello\r\n230-More\r\n230 Done.\r\n",
         {{230, "230-More\r\n"}, {230, "Done.\r\n"}},
         {"230-Hello\r\n", "230 Done.\r\n"}},
        {"two replies",
         "331 Password required.\r\n230 Logged in.\r\n",
         {{331, "Password required.\r\n"}, {230, "Logged in.\r\n"}},
         {"331 Password required.\r\n", "230 Logged in.\r\n"}},
        {"bare line feeds",
         "200 OK\n257 \"/pub\" created.\n",
         {{200, "OK\r\n"}, {257, "\"/pub\" created.\r\n"}},
         {"200 OK\r\n", "257 \"/pub\" created.\r\n"}},
        {"no blank", "200\r\n", {{200, "200\r\n"}}, {"200\r\n"}},
        {"no number", "hello there\r\n", {{0, "there\r\n"}}, {"hello there\r\n"}},
        {"non-ASCII",
         "250 Verzeichnis ge\xc3\xa4ndert\r\n",
         {{250, QString::fromUtf8("Verzeichnis ge\xc3\xa4ndert\r\n")}},
         {QString::fromUtf8("250 Verzeichnis ge\xc3\xa4ndert\r\n")}},
        {"inner line with another code",
         "211-Status\r\n 200 inner\r\n211 End\r\n",
         {{211, "End\r\n"}},
         {"211-Status\r\n", " 200 inner\r\n"}},
    };
}

void ExpectSame(const ReadResult& result, const ReplySample& sample)
{
    ASSERT_EQ(result.replies.size(), sample.replies.size());
    for (qsizetype i = 0; i < result.replies.size(); ++i) {
        EXPECT_EQ(result.replies[i].code, sample.replies[i].code) << "reply " << i;
        EXPECT_EQ(result.replies[i].text, sample.replies[i].text) << "reply " << i;
    }
    EXPECT_EQ(result.logged, sample.logged);
}

TEST(ReplyReader, EverySampleSplitAtEveryOffsetGivesTheSameReplies)
{
    for (const ReplySample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        for (qsizetype cut = 0; cut <= sample.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            ExpectSame(ReadAll(sample.bytes, {cut}), sample);
        }
    }
}

TEST(ReplyReader, EverySampleFedByteByByteGivesTheSameReplies)
{
    for (const ReplySample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        QList<qsizetype> cuts;
        for (qsizetype i = 1; i < sample.bytes.size(); ++i)
            cuts << i;
        ExpectSame(ReadAll(sample.bytes, cuts), sample);
    }
}

TEST(ReplyReader, StopsAfterOneReplyAndKeepsTheRest)
{
    ReplyReader reader;
    reader.Feed("220 Ready.\r\n331 Password");
    ReplyProgress first = reader.Next();
    ASSERT_TRUE(first.reply);
    EXPECT_EQ(first.reply->code, 220);
    EXPECT_TRUE(reader.HasBufferedInput());
    EXPECT_FALSE(reader.Next().reply);
    reader.Feed(" required.\r\n");
    ReplyProgress second = reader.Next();
    ASSERT_TRUE(second.reply);
    EXPECT_EQ(second.reply->code, 331);
    EXPECT_EQ(second.reply->text, QStringLiteral("Password required.\r\n"));
    EXPECT_FALSE(reader.HasBufferedInput());
}

TEST(ReplyReader, BoundsALongLineAndStaysInStep)
{
    const QByteArray longLine = "200 " + QByteArray(100 * 1024, 'x') + "\r\n";
    for (qsizetype piece : {qsizetype(1000), qsizetype(4096), longLine.size() + 10}) {
        SCOPED_TRACE(piece);
        QByteArray bytes = longLine + "250 Next.\r\n";
        QList<qsizetype> cuts;
        for (qsizetype at = piece; at < bytes.size(); at += piece)
            cuts << at;
        const ReadResult result = ReadAll(bytes, cuts);
        ASSERT_EQ(result.replies.size(), 2);
        EXPECT_EQ(result.replies[0].code, 200);
        EXPECT_EQ(result.replies[0].text, QString(ReplyReader::kMaxLineBytes - 4, QLatin1Char('x')) + "\r\n");
        EXPECT_EQ(result.replies[1].code, 250);
        EXPECT_EQ(result.replies[1].text, QStringLiteral("Next.\r\n"));
    }
}

TEST(ReplyReader, ReadsALineAtTheBoundAndLongerThan255Whole)
{
    for (qsizetype length : {qsizetype(300), ReplyReader::kMaxLineBytes}) {
        SCOPED_TRACE(length);
        const QByteArray content = "200 " + QByteArray(length - 4, 'y');
        const ReadResult result = ReadAll(content + "\r\n", {length});
        ASSERT_EQ(result.replies.size(), 1);
        EXPECT_EQ(result.replies[0].text.size(), length - 4 + 2);
    }
}

TEST(ReplyReader, ClearForgetsAHalfReadReply)
{
    ReplyReader reader;
    reader.Feed("220-Welcome\r\n more");
    EXPECT_FALSE(reader.Next().reply);
    reader.Clear();
    EXPECT_FALSE(reader.HasBufferedInput());
    reader.Feed("250 Fresh.\r\n");
    ReplyProgress progress = reader.Next();
    ASSERT_TRUE(progress.reply);
    EXPECT_EQ(progress.reply->code, 250);
}

TEST(ReplyReader, AtTheEndOfInputALastLineWithoutItsLineEndIsTaken)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int code;
        QString text;
        QStringList logged;
    } cases[] = {
        {"one-line goodbye", "221 Goodbye", 221, QStringLiteral("Goodbye\r\n"), {QStringLiteral("221 Goodbye\r\n")}},
        {"closing line of a multi-line reply",
         "221-Bye\r\n221 See you",
         221,
         QStringLiteral("See you\r\n"),
         {QStringLiteral("221-Bye\r\n")}},
        {"a carriage return without its line feed",
         "221 Goodbye\r",
         221,
         QStringLiteral("Goodbye\r\n"),
         {QStringLiteral("221 Goodbye\r\n")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyReader reader;
        reader.Feed(c.bytes);
        ReplyProgress before = reader.Next();
        EXPECT_FALSE(before.reply);
        ASSERT_TRUE(reader.EndOfInput());
        ReplyProgress after = reader.Next();
        ASSERT_TRUE(after.reply);
        EXPECT_EQ(after.reply->code, c.code);
        EXPECT_EQ(after.reply->text, c.text);
        EXPECT_EQ(before.linesToLog + after.linesToLog, c.logged);
        EXPECT_FALSE(reader.HasBufferedInput());
        EXPECT_FALSE(reader.EndOfInput());
    }
}

TEST(ReplyReader, AtTheEndOfInputNothingHeldGivesNoLine)
{
    ReplyReader reader;
    EXPECT_FALSE(reader.EndOfInput());
    reader.Feed("220 Ready.\r\n");
    ASSERT_TRUE(reader.Next().reply);
    EXPECT_FALSE(reader.EndOfInput());
    EXPECT_FALSE(reader.Next().reply);
}

TEST(ReplyReader, CodeAndTextOfALine)
{
    EXPECT_EQ(ReplyCodeOf(QStringLiteral("550 No.\r\n")), 550);
    EXPECT_EQ(ReplyCodeOf(QStringLiteral("55a\r\n")), 55);
    EXPECT_EQ(ReplyCodeOf(QStringLiteral("abc\r\n")), 0);
    EXPECT_EQ(ReplyCodeOf(QStringLiteral("  2xx\r\n")), 2);
    EXPECT_EQ(ReplyTextOf(QStringLiteral("  250 x\r\n")), QStringLiteral(" 250 x\r\n"));
}

} // namespace

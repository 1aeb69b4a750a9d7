#include "ftp/reply_reader.h"

#include <QList>
#include <algorithm>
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
        {"hyphenated inner lines are read to the closing line",
         "230-Hello\r\n230-More\r\n230 Done.\r\n",
         {{230, "Done.\r\n"}},
         {"230-Hello\r\n", "230-More\r\n"}},
        {"a transfer's closing reply in three lines, then the next reply",
         "226-Warning: client is in ASCII mode\r\n226-File successfully transferred\r\n"
         "226 0.001 seconds (measured here)\r\n250 OK\r\n",
         {{226, "0.001 seconds (measured here)\r\n"}, {250, "OK\r\n"}},
         {"226-Warning: client is in ASCII mode\r\n", "226-File successfully transferred\r\n", "250 OK\r\n"}},
        {"inner lines that begin with anything",
         "250-First\r\n250\t\r\n2500 no\r\n550 other code\r\n\r\n-\r\n250 Last.\r\n",
         {{250, "Last.\r\n"}},
         {"250-First\r\n", "250\t\r\n", "2500 no\r\n", "550 other code\r\n", "\r\n", "-\r\n"}},
        {"the code alone closes",
         "211-Status\r\n inner\r\n211\r\n200 Next.\r\n",
         {{211, "211\r\n"}, {200, "Next.\r\n"}},
         {"211-Status\r\n", " inner\r\n", "200 Next.\r\n"}},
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

// Feeds the bytes in pieces of the given size and reads until a reply or the bound: what came, and
// whether the reply was too long.
struct BoundedRead
{
    QList<FtpReply> replies;
    QStringList logged;
    bool tooLong = false;
};

BoundedRead ReadBounded(const QByteArray& bytes, qsizetype piece)
{
    ReplyReader reader;
    BoundedRead result;
    for (qsizetype at = 0; at < bytes.size() && !result.tooLong; at += piece) {
        reader.Feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        while (true) {
            ReplyProgress progress = reader.Next();
            result.logged << progress.linesToLog;
            result.tooLong = result.tooLong || progress.tooLong;
            if (!progress.reply)
                break;
            result.replies << *progress.reply;
        }
    }
    return result;
}

QByteArray InnerLines(int count)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k)
        bytes += "220-line " + QByteArray::number(k) + "\r\n";
    return bytes;
}

TEST(ReplyReader, AReplyUpToItsBoundsIsReadWhole)
{
    const qsizetype lastLineBytes = ReplyReader::kMaxReplyBytes - 6;
    const struct
    {
        const char* name;
        QByteArray bytes;
        qsizetype logged;
    } cases[] = {
        {"1000 lines", InnerLines(ReplyReader::kMaxReplyLines - 1) + "220 Ready.\r\n", ReplyReader::kMaxReplyLines - 1},
        {"64 KiB in one line", "200 " + QByteArray(lastLineBytes, 'y') + "\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (qsizetype piece : {qsizetype(1), qsizetype(4096), c.bytes.size()}) {
            SCOPED_TRACE(piece);
            const BoundedRead result = ReadBounded(c.bytes, piece);
            EXPECT_FALSE(result.tooLong);
            ASSERT_EQ(result.replies.size(), 1);
            EXPECT_EQ(result.logged.size(), c.logged);
        }
    }
}

// Past a bound the reply is too long and nothing of it is read on; of its lines only the first ones
// reach the log.
TEST(ReplyReader, AReplyPastItsBoundsIsTooLongAndOnlyItsFirstLinesAreLogged)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        qsizetype logged;
    } cases[] = {
        {"1001 lines", InnerLines(ReplyReader::kMaxReplyLines) + "220 Ready.\r\n", ReplyReader::kLoggedAtOnceLines},
        {"2000 inner lines", InnerLines(2000), ReplyReader::kLoggedAtOnceLines},
        {"more than 64 KiB in 700 lines", QByteArray("220-" + QByteArray(94, 'z') + "\r\n").repeated(700),
         ReplyReader::kLoggedAtOnceLines},
        {"a line of 1 MiB without a line end", "200 " + QByteArray(1024 * 1024, 'x'), 0},
        {"a line one byte over 64 KiB", "200 " + QByteArray(ReplyReader::kMaxReplyBytes - 5, 'x') + "\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (qsizetype piece : {qsizetype(7), qsizetype(4096), c.bytes.size()}) {
            SCOPED_TRACE(piece);
            const BoundedRead result = ReadBounded(c.bytes + "250 After.\r\n", piece);
            EXPECT_TRUE(result.tooLong);
            EXPECT_TRUE(result.replies.isEmpty());
            EXPECT_EQ(result.logged.size(), c.logged);
        }
    }
}

TEST(ReplyReader, ARejectedReplyStaysRejectedUntilCleared)
{
    ReplyReader reader;
    reader.Feed(InnerLines(ReplyReader::kMaxReplyLines + 1));
    EXPECT_TRUE(reader.Next().tooLong);
    reader.Feed("250 Late.\r\n");
    EXPECT_TRUE(reader.Next().tooLong);
    EXPECT_FALSE(reader.EndOfInput());
    reader.Clear();
    reader.Feed("250 Fresh.\r\n");
    const ReplyProgress progress = reader.Next();
    EXPECT_FALSE(progress.tooLong);
    ASSERT_TRUE(progress.reply);
    EXPECT_EQ(progress.reply->code, 250);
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

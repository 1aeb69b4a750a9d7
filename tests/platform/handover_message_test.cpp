#include "platform/handover_message.h"

#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
QByteArray Number(quint32 number)
{
    char bytes[4];
    qToBigEndian(number, bytes);
    return QByteArray(bytes, 4);
}

QByteArray Message(const QList<QByteArray>& paths)
{
    QByteArray message = QByteArrayLiteral("DVH1") + Number(static_cast<quint32>(paths.size()));
    for (const QByteArray& path : paths)
        message += Number(static_cast<quint32>(path.size())) + path;
    return message;
}
} // namespace

TEST(HandoverMessage, PathsComeBackWholeAndInOrderFromEveryPrefixOnlyWhenAllIsThere)
{
    const QList<QStringList> cases{
        {},
        {QStringLiteral("/home/ann/notes one.txt")},
        {QStringLiteral("/tmp/ Grüße an Zoë  .txt"), QStringLiteral("/tmp/日本語/ファイル"), QStringLiteral("/")},
    };
    for (const QStringList& paths : cases) {
        SCOPED_TRACE(paths.join(QLatin1Char('|')).toStdString());
        const QByteArray message = EncodeHandover(paths);
        ASSERT_FALSE(message.isEmpty());
        for (qsizetype cut = 0; cut < message.size(); ++cut) {
            QStringList decoded{QStringLiteral("untouched")};
            ASSERT_EQ(DecodeHandover(message.left(cut), decoded), HandoverDecode::Incomplete) << cut;
            EXPECT_EQ(decoded, QStringList{QStringLiteral("untouched")});
        }
        QStringList decoded;
        ASSERT_EQ(DecodeHandover(message, decoded), HandoverDecode::Complete);
        EXPECT_EQ(decoded, paths);
    }
}

// However the message is cut into pieces, the reader gives what one piece gives. The largest message fed
// a byte at a time is read as fast as in one piece would allow: each byte is looked at once, instead
// of the whole of what came so far being read again at every piece.
TEST(HandoverMessage, TheReaderTakesAMessageInPiecesOfAnySizeReadingEachByteOnce)
{
    const QStringList paths{QStringLiteral("/tmp/ Grüße an Zoë  .txt"), QString(), QStringLiteral("/tmp/日本語")};
    const QByteArray message = EncodeHandover(paths);
    for (qsizetype piece = 1; piece <= message.size(); ++piece) {
        SCOPED_TRACE(piece);
        HandoverReader reader;
        HandoverDecode decoded = HandoverDecode::Incomplete;
        for (qsizetype at = 0; at < message.size(); at += piece) {
            ASSERT_EQ(decoded, HandoverDecode::Incomplete);
            decoded = reader.Feed(QByteArrayView(message).sliced(at, std::min(piece, message.size() - at)));
        }
        ASSERT_EQ(decoded, HandoverDecode::Complete);
        EXPECT_EQ(reader.Paths(), paths);
        // Nothing may follow the message.
        EXPECT_EQ(reader.Feed("x"), HandoverDecode::Refused);
    }

    const QString longPath = QStringLiteral("/") + QString(kHandoverMaxMessageBytes / kHandoverMaxPaths - 6, u'a');
    const QStringList largest(kHandoverMaxPaths, longPath);
    const QByteArray big = EncodeHandover(largest);
    ASSERT_FALSE(big.isEmpty());
    ASSERT_GT(big.size(), kHandoverMaxMessageBytes - kHandoverMaxPaths);
    HandoverReader reader;
    for (qsizetype at = 0; at + 1 < big.size(); ++at)
        ASSERT_EQ(reader.Feed(QByteArrayView(big).sliced(at, 1)), HandoverDecode::Incomplete) << at;
    ASSERT_EQ(reader.Feed(QByteArrayView(big).sliced(big.size() - 1, 1)), HandoverDecode::Complete);
    EXPECT_EQ(reader.Paths(), largest);
}

TEST(HandoverMessage, TheWriterMatchesTheFormatByteForByte)
{
    EXPECT_EQ(EncodeHandover({QStringLiteral("/a b"), QStringLiteral("/ü")}), Message({"/a b", "/\xc3\xbc"}));
}

TEST(HandoverMessage, TheReaderRefusesWhatItsWriterNeverSends)
{
    const QByteArray longest(kHandoverMaxPathBytes, 'a');
    const struct
    {
        const char* what;
        QByteArray received;
    } cases[] = {
        {"another magic", QByteArrayLiteral("DVH2") + Number(0)},
        {"a wrong first byte alone", QByteArrayLiteral("X")},
        {"too many paths", QByteArrayLiteral("DVH1") + Number(kHandoverMaxPaths + 1)},
        {"a count near 2^32", QByteArrayLiteral("DVH1") + Number(0xffffffffu)},
        {"a path over the limit", QByteArrayLiteral("DVH1") + Number(1) + Number(kHandoverMaxPathBytes + 1)},
        {"bytes after the message", Message({"/a"}) + "x"},
        {"a NUL inside a path", Message({QByteArray("/a\0b", 4)})},
        {"text that is not UTF-8", Message({"/caf\xe9"})},
        {"more than the largest message", QByteArray(kHandoverMaxMessageBytes + 1, 'D')},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QStringList decoded{QStringLiteral("untouched")};
        EXPECT_EQ(DecodeHandover(row.received, decoded), HandoverDecode::Refused);
        EXPECT_EQ(decoded, QStringList{QStringLiteral("untouched")});
    }
    // The longest path passes.
    QStringList decoded;
    EXPECT_EQ(DecodeHandover(Message({longest}), decoded), HandoverDecode::Complete);
}

TEST(HandoverMessage, TheWriterGivesNothingForWhatTheReaderWouldRefuse)
{
    const QString longest(kHandoverMaxPathBytes, QLatin1Char('a'));
    EXPECT_FALSE(EncodeHandover({longest}).isEmpty());
    // Two bytes in UTF-8 each: over the limit in bytes, not in characters.
    EXPECT_TRUE(EncodeHandover({QString(kHandoverMaxPathBytes / 2 + 1, QChar(0xfc))}).isEmpty());
    EXPECT_TRUE(EncodeHandover({QStringLiteral("/a") + QChar(0) + QStringLiteral("b")}).isEmpty());
    EXPECT_TRUE(EncodeHandover(QStringList(kHandoverMaxPaths + 1, QStringLiteral("/a"))).isEmpty());
    EXPECT_FALSE(EncodeHandover(QStringList(kHandoverMaxPaths, QStringLiteral("/a"))).isEmpty());
    // Many long paths together pass the message limit.
    EXPECT_TRUE(EncodeHandover(QStringList(kHandoverMaxMessageBytes / kHandoverMaxPathBytes + 1, longest)).isEmpty());
}

// Feeds the bytes of a control connection to the reply reader, once whole and once in pieces, and
// checks that the pieces change nothing, that every line and reply keeps its shape and that no reply
// passes the reader's bounds. Every reply also goes through the FEAT parser.
#include "ftp/reply_reader.h"
#include "ftp/server_features.h"
#include "fuzz_check.h"

#include <QStringList>
#include <vector>

namespace {

struct Heard
{
    QStringList logged;
    std::vector<FtpReply> replies;
    bool stillBuffered = false;
    bool tooLong = false;
};

void Collect(ReplyReader& reader, Heard& heard)
{
    while (true) {
        ReplyProgress progress = reader.Next();
        heard.logged += progress.linesToLog;
        heard.tooLong = heard.tooLong || progress.tooLong;
        if (!progress.reply)
            return;
        heard.replies.push_back(*progress.reply);
    }
}

Heard Read(const QByteArray& bytes, qsizetype pieceSize)
{
    ReplyReader reader;
    Heard heard;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        reader.Feed(QByteArrayView(bytes).sliced(at, qMin(pieceSize, bytes.size() - at)));
        Collect(reader, heard);
    }
    reader.EndOfInput();
    Collect(reader, heard);
    heard.stillBuffered = reader.HasBufferedInput();
    return heard;
}

void CheckLine(const QString& line)
{
    FUZZ_CHECK(line.endsWith(QStringLiteral("\r\n")));
    FUZZ_CHECK(line.indexOf(QLatin1Char('\n')) == line.size() - 1);
    // UTF-8 never decodes to more UTF-16 units than it has bytes.
    FUZZ_CHECK(line.size() <= ReplyReader::kMaxReplyBytes + 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the piece size; 0xFF puts a line longer than the bound in front, made of
    // the rest without its line ends, so short inputs also reach the long-reply path.
    qsizetype pieceSize = (data[0] & 0x3F) + 1;
    QByteArray bytes = BytesOf(data + 1, size - 1);
    if (data[0] == 0xFF) {
        const QByteArray line = QByteArray(bytes).replace('\n', QByteArray()) + 'x';
        bytes.prepend(line.repeated(static_cast<qsizetype>(ReplyReader::kMaxReplyBytes / line.size() + 2)));
        // Larger pieces keep a run quick; the piece boundaries still fall anywhere.
        pieceSize = pieceSize * 997;
    }

    const Heard whole = Read(bytes, qMax<qsizetype>(bytes.size(), 1));
    const Heard pieces = Read(bytes, pieceSize);

    FUZZ_CHECK(whole.tooLong == pieces.tooLong);
    FUZZ_CHECK(whole.tooLong || !whole.stillBuffered);
    FUZZ_CHECK(pieces.tooLong || !pieces.stillBuffered);
    FUZZ_CHECK(whole.logged == pieces.logged);
    FUZZ_CHECK(whole.replies.size() == pieces.replies.size());
    for (std::size_t i = 0; i < whole.replies.size(); ++i) {
        FUZZ_CHECK(whole.replies[i].code == pieces.replies[i].code);
        FUZZ_CHECK(whole.replies[i].text == pieces.replies[i].text);
    }
    for (const QString& line : whole.logged)
        CheckLine(line);
    for (const FtpReply& reply : whole.replies) {
        CheckLine(reply.text);
        // The code comes from at most three characters.
        FUZZ_CHECK(reply.code >= -99 && reply.code <= 999);
    }
    for (const QString& name : ParseFeatureLines(211, whole.logged).names) {
        FUZZ_CHECK(!name.isEmpty());
        FUZZ_CHECK(!name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char('\n')));
    }
    return 0;
}

// Servers that answer with multi-line replies whose inner lines begin with the code and "-": a real
// pure-ftpd ("226-File successfully transferred" after every upload in ASCII type) and the test server
// taught to do the same for its greeting, welcome, transfers and CWD. A dropped folder of four files,
// two of them in subfolders, arrives whole: every reply is read to its closing line, so no reply is
// taken for the next command's.

#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/pure_ftpd_fixture.h"

#include <QRadioButton>
#include <gtest/gtest.h>
#include <vector>

namespace {

class MultiLineReplySessionTest : public DropSessionTest
{
protected:
    // Text in lines ended by LF alone: a server stores ASCII type in its own line ends, so such text
    // arrives as it was.
    static QByteArray Text(qsizetype size, char seed)
    {
        QByteArray text;
        for (qsizetype i = 0; i < size; ++i)
            text += (i % 37 == 36) ? '\n' : static_cast<char>('a' + (i * 7 + seed) % 26);
        return text;
    }

    static QByteArray Binary(qsizetype size, int seed)
    {
        QByteArray bytes;
        for (qsizetype i = 0; i < size; ++i)
            bytes += static_cast<char>((i * 131 + seed * 17) % 256);
        return bytes;
    }

    // Drops one folder of four files (two in subfolders) with the transfer type chosen, and expects
    // every file on the server byte for byte and the summary to count four.
    template <typename Server> AfterSession ExpectTheDroppedFolderArrivesWhole(Server& server, QRadioButton* mode)
    {
        FillEditor(server);
        mode->setChecked(true);
        const bool text = mode == window->editor.ASCIIMode;
        const QString folder = tree.AddFolder(QStringLiteral("drop"));
        const QStringList files{
            tree.AddFile(QStringLiteral("drop/one.txt"), text ? Text(5000, 1) : Binary(5000, 1)),
            tree.AddFile(QStringLiteral("drop/two.txt"), text ? Text(70000, 2) : Binary(70000, 2)),
            tree.AddFile(QStringLiteral("drop/sub/three.txt"), text ? Text(123, 3) : Binary(123, 3)),
            tree.AddFile(QStringLiteral("drop/sub/deeper/four.txt"), text ? Text(9999, 4) : Binary(9999, 4)),
        };
        DialogAnswerer answerer;
        answerer.Press(QMessageBox::Yes);

        const std::vector<AfterSession> seen = RunDrops({{folder}});

        if (seen.size() != 1u) {
            ADD_FAILURE() << "sessions seen: " << seen.size();
            return {};
        }
        EXPECT_EQ(seen[0].errorMessage, QString()) << seen[0].log.toStdString();
        EXPECT_EQ(seen[0].status, QStringLiteral("4 Files Were Uploaded.")) << seen[0].log.toStdString();
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(FileBytes(server.Root() + file), FileBytes(file));
        }
        EXPECT_FALSE(seen[0].log.contains(QStringLiteral("Not Stored")));
        return seen[0];
    }
};

class PureFtpdSessionTest : public MultiLineReplySessionTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PureFtpdSessionTest, ADroppedFolderArrivesWhole)
{
    const QString why = PureFtpdFixture::Unavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    PureFtpdFixture server;
    ASSERT_TRUE(Started(server));
    const AfterSession seen
        = ExpectTheDroppedFolderArrivesWhole(server, GetParam() ? window->editor.ASCIIMode : window->editor.BinaryMode);
    if (GetParam()) {
        EXPECT_TRUE(seen.log.contains(QStringLiteral("\r\n226-File successfully transferred\r\n")))
            << seen.log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Types, PureFtpdSessionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ascii" : "Binary"; });

TEST_F(MultiLineReplySessionTest, ADroppedFolderArrivesWholeFromAServerWithHyphenatedInnerLines)
{
    FtpServerFixture server(FtpServerOptions().HyphenInnerLines());
    ASSERT_TRUE(Started(server));
    const AfterSession seen = ExpectTheDroppedFolderArrivesWhole(server, window->editor.AutoMode);
    // The log holds each multi-line reply's first and inner lines, not its closing line.
    EXPECT_TRUE(seen.log.contains(
        QStringLiteral("\r\n226-Transfer complete.\r\n226-Inner line with the code and a hyphen\r\n")))
        << seen.log.toStdString();
    EXPECT_FALSE(seen.log.contains(QStringLiteral("\r\n226 Transfer complete.")));
}

} // namespace

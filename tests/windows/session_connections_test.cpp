// Sessions that send over several connections at once (Simultaneous transfers), through the real main
// window, the real drop loop and real servers: every file arrives byte for byte, each connection logs in
// for itself, a server that allows fewer connections is met with fewer, and an abort or a failure on one
// connection ends them all as a session over one connection ends.

#include "connection_settings_driver.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/test_certificate.h"
#include "support/vsftpd_fixture.h"
#include "widgets/c_progress_bar.h"
#include "windows/connection_settings.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kTransferError = QStringLiteral("An Error Occured During The File Transfer");
// Where a test needs every connection to take part, the servers read each connection's data at no more
// than this many bytes a second, so that the first connection cannot send the whole tree alone before
// the others are up. (The test server's limit does not go with its TLS: its encrypted tree is larger.)
constexpr qint64 kReadLimit = 1000 * 1000;

class SessionConnectionsTest : public DropSessionTest
{
protected:
    // What the user sets in the Connection Settings window before the drop (OK, not saved).
    void ChooseConnections(int connections, bool requireTls = false)
    {
        ConnectionSettingsDriver driver([&](ConnectionSettings& dialog) {
            dialog.SimultaneousTransfers->setValue(connections);
            dialog.PassiveOption->click();
            if (requireTls)
                dialog.TlsRequired->click();
            dialog.OkButton->click();
        });
        QTest::mouseClick(window->ConnectionButton, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(driver.Answered());
    }

    // A tree of folders with many files, each with bytes of its own; returns the dropped folder.
    QString AddTree(int folders, int filesPerFolder, qint64 bytesPerFile,
                    const QString& topName = QStringLiteral("site"))
    {
        const QString top = tree.AddFolder(topName);
        quint32 seed = 1;
        for (int f = 0; f < folders; ++f) {
            for (int k = 0; k < filesPerFolder; ++k) {
                const QString name = QStringLiteral("%1/d%2/sub/f%3.bin").arg(topName).arg(f).arg(k);
                sent << tree.AddFile(name, PatternBytes(bytesPerFile + k, seed++));
            }
        }
        return top;
    }

    // Every file sent is on the server, byte for byte.
    void ExpectEveryFileArrived(const QString& root) const
    {
        for (const QString& path : sent) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(FileBytes(root + path), FileBytes(path));
        }
    }

    QStringList sent;
};

int Count(const QStringList& lines, const QString& line)
{
    return static_cast<int>(lines.count(line));
}

// The log's lines of one connection ("[2] STOR ...").
QStringList LinesOf(const QString& log, int connection)
{
    QStringList lines;
    const QString mark = QStringLiteral("[%1] ").arg(connection);
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(mark))
            lines << line.mid(mark.size());
    }
    return lines;
}

// Once the folders are made no connection probes one again: after the first STOR the only CWD is each
// further connection's move to the start directory.
void ExpectNoProbeOnceFilesGo(const QStringList& commands, const QString& startdir)
{
    const qsizetype firstStore = commands.indexOf(QRegularExpression(QStringLiteral("STOR .*")));
    ASSERT_GE(firstStore, 0);
    for (qsizetype k = firstStore; k < commands.size(); ++k) {
        if (commands[k].startsWith(QLatin1String("CWD "))) {
            EXPECT_EQ(commands[k], QStringLiteral("CWD ") + startdir) << k;
        }
    }
}

struct TreeCase
{
    const char* name;
    bool vsftpd;
    bool tls;
};

class SessionConnectionsTreeTest : public SessionConnectionsTest, public ::testing::WithParamInterface<TreeCase>
{
};

// Three connections, each logged in for itself (and encrypted for itself, with no second question),
// take the files of a tree of folders from one queue; the first made the folders before.
TEST_P(SessionConnectionsTreeTest, ThreeConnectionsSendATreeOfManyFilesByteForByte)
{
    const TreeCase& row = GetParam();
    TestCertificate certificate;
    ASSERT_TRUE(certificate.Valid()) << certificate.ErrorText().toStdString();
    std::unique_ptr<FtpServerFixture> pyftpdlib;
    std::unique_ptr<VsftpdFixture> vsftpd;
    if (row.vsftpd) {
        const QString why = VsftpdFixture::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        vsftpd = std::make_unique<VsftpdFixture>();
        // Slow enough that every connection is up before the first has sent the tree alone.
        vsftpd->extraConfiguration << QStringLiteral("local_max_rate=%1").arg(kReadLimit);
        if (row.tls)
            vsftpd->RequireTls(certificate.CertificateFile(), certificate.KeyFile());
        ASSERT_TRUE(Started(*vsftpd));
        FillEditor(*vsftpd);
    } else {
        FtpServerOptions options;
        if (row.tls)
            options.RequireTls(certificate.PemFile());
        else
            options.readLimitBytesPerSecond = kReadLimit;
        pyftpdlib = std::make_unique<FtpServerFixture>(options);
        ASSERT_TRUE(Started(*pyftpdlib));
        FillEditor(*pyftpdlib);
    }
    ChooseConnections(3, row.tls);
    const int filesPerFolder = row.tls && !row.vsftpd ? 30 : 10;
    const QString site = AddTree(4, filesPerFolder, 50000);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    if (row.tls)
        answerer.Press(QMessageBox::Ok); // trusts the self-signed certificate, once

    const std::vector<AfterSession> seen = RunDrops({{site}});

    const QString root = row.vsftpd ? vsftpd->Root() : pyftpdlib->Root();
    const QStringList commands = row.vsftpd ? vsftpd->Commands() : pyftpdlib->Commands();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_EQ(seen[0].status, QStringLiteral("%1 Files Were Uploaded.").arg(4 * filesPerFolder));
    EXPECT_EQ(answerer.Seen().size(), row.tls ? 2 : 1);
    ExpectEveryFileArrived(root);
    const QString user = QStringLiteral("USER ") + (row.vsftpd ? vsftpd->User() : pyftpdlib->User());
    EXPECT_EQ(Count(commands, user), 3);
    EXPECT_EQ(Count(commands, QStringLiteral("QUIT")), 3);
    EXPECT_EQ(commands.filter(QRegularExpression(QStringLiteral("^STOR "))).size(), 4 * filesPerFolder);
    EXPECT_EQ(Count(commands, QStringLiteral("AUTH TLS")), row.tls ? 3 : 0);
    EXPECT_EQ(Count(commands, QStringLiteral("PROT P")), row.tls ? 3 : 0);
    // Each folder made once, by the first connection.
    const QStringList made = commands.filter(QRegularExpression(QStringLiteral("^MKD ")));
    EXPECT_EQ(QSet<QString>(made.cbegin(), made.cend()).size(), made.size());
    EXPECT_TRUE(made.contains(QStringLiteral("MKD ") + site + QStringLiteral("/d3/sub")));
    ExpectNoProbeOnceFilesGo(commands, QStringLiteral("/"));

    // Every connection's lines carry its number, and each sent files.
    for (int connection = 1; connection <= 3; ++connection) {
        SCOPED_TRACE(connection);
        const QStringList lines = LinesOf(seen[0].log, connection);
        EXPECT_TRUE(lines.contains(user)) << seen[0].log.left(2000).toStdString();
        EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^STOR "))).isEmpty());
    }
    EXPECT_EQ(LinesOf(seen[0].log, 1).first(), QStringLiteral("Connecting To 127.0.0.1..."));
}

const TreeCase kTreeCases[] = {
    {"pyftpdlib", false, false},
    {"pyftpdlibTls", false, true},
    {"vsftpd", true, false},
    {"vsftpdTls", true, true},
};

INSTANTIATE_TEST_SUITE_P(Servers, SessionConnectionsTreeTest, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

class SessionConnectionsLimitTest : public SessionConnectionsTest, public ::testing::WithParamInterface<bool>
{
};

// A server that allows two connections from one address: the third is turned away at its greeting, and
// the session goes on with two, says so once, starts no fourth and shows no error.
TEST_P(SessionConnectionsLimitTest, AServerThatAllowsTwoConnectionsGetsTwoAndEveryFile)
{
    const bool onVsftpd = GetParam();
    std::unique_ptr<FtpServerFixture> pyftpdlib;
    std::unique_ptr<VsftpdFixture> vsftpd;
    if (onVsftpd) {
        const QString why = VsftpdFixture::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        vsftpd = std::make_unique<VsftpdFixture>();
        vsftpd->extraConfiguration << QStringLiteral("max_per_ip=2")
                                   << QStringLiteral("local_max_rate=%1").arg(kReadLimit);
        ASSERT_TRUE(Started(*vsftpd));
        FillEditor(*vsftpd);
    } else {
        FtpServerOptions options = FtpServerOptions().LimitConnectionsPerAddress(2);
        options.readLimitBytesPerSecond = kReadLimit;
        pyftpdlib = std::make_unique<FtpServerFixture>(options);
        ASSERT_TRUE(Started(*pyftpdlib));
        FillEditor(*pyftpdlib);
    }
    ChooseConnections(4);
    const QString site = AddTree(2, 10, 50000);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{site}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString()) << seen[0].log.toStdString();
    EXPECT_EQ(seen[0].status, QStringLiteral("20 Files Were Uploaded."));
    ExpectEveryFileArrived(onVsftpd ? vsftpd->Root() : pyftpdlib->Root());
    EXPECT_EQ(seen[0].log.count(QStringLiteral("The server allows 2 connections: going on with 2.")), 1)
        << seen[0].log.toStdString();
    EXPECT_TRUE(LinesOf(seen[0].log, 4).isEmpty());
    const QStringList commands = onVsftpd ? vsftpd->Commands() : pyftpdlib->Commands();
    EXPECT_EQ(Count(commands, QStringLiteral("QUIT")), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionConnectionsLimitTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "vsftpd" : "pyftpdlib");
                         });

// Abort while three connections are busy sending (the server reads none of it): the session ends as an
// abort ends, and the message names each file left partial on the server.
TEST_F(SessionConnectionsTest, AbortWithThreeConnectionsBusyNamesEveryPartialFile)
{
    FtpServerFixture stalling(FtpServerOptions().StallData());
    ASSERT_TRUE(Started(stalling));
    FillEditor(stalling);
    ChooseConnections(3);
    const QStringList names{QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")};
    QStringList files;
    for (const QString& name : names)
        files << tree.AddMarkedSparseFile(name, 64 * 1024 * 1024);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    // Once all three have sent STOR and no bar has moved for a while, the user presses Abort.
    QTimer abortWhenAllWait;
    qint64 lastBar = -1;
    int quietTicks = 0;
    abortWhenAllWait.setInterval(20);
    QObject::connect(&abortWhenAllWait, &QTimer::timeout, [&] {
        FTPStatus* status = LoadedStatusWindow();
        if (!status || !status->Abort->isEnabled()
            || stalling.Commands().filter(QRegularExpression(QStringLiteral("^STOR "))).size() < 3)
            return;
        const qint64 bar = status->pBar->Value();
        quietTicks = bar == lastBar ? quietTicks + 1 : 0;
        lastBar = bar;
        if (quietTicks < 10)
            return;
        abortWhenAllWait.stop();
        QTest::mouseClick(status->Abort, Qt::LeftButton);
    });
    abortWhenAllWait.start();

    const std::vector<AfterSession> seen = RunDrops({files});

    ASSERT_EQ(seen.size(), 1u);
    // One line a file: its remote path, about how much of it went and that it is incomplete there.
    EXPECT_TRUE(IsAbortLeavingPartial(seen[0].errorMessage, files, QStringLiteral("67.1 MB")));
    EXPECT_TRUE(seen[0].log.endsWith(kClosingLines)) << seen[0].log.right(400).toStdString();
    EXPECT_EQ(seen[0].log.count(kClosingLines), 1);
    EXPECT_FALSE(seen[0].statusWindowLoaded);
    EXPECT_TRUE(seen[0].mainWindowEnabled);
    EXPECT_FALSE(seen[0].socket1Active);
    EXPECT_EQ(stalling.Commands().filter(QRegularExpression(QStringLiteral("^STOR "))).size(), 3);
    EXPECT_EQ(Count(stalling.Commands(), QStringLiteral("QUIT")), 0);
}

// The server drops one connection's data in the middle of a file: the session ends with the message a
// session over one connection shows, once, and the other connections stop with it.
TEST_F(SessionConnectionsTest, ATransferCutOnOneConnectionEndsThemAllWithTheOneConnectionMessage)
{
    FtpServerFixture server(FtpServerOptions().CloseDataAfter(64 * 1024));
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    ChooseConnections(3);
    // Only the large file is cut; the small ones go whole until the session ends.
    QStringList files{tree.AddMarkedSparseFile(QStringLiteral("big.bin"), 32 * 1024 * 1024)};
    for (int k = 0; k < 20; ++k)
        files << tree.AddFile(QStringLiteral("small%1.txt").arg(k), PatternBytes(1024, k + 1));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({files});

    ASSERT_EQ(seen.size(), 1u);
    // The message a session over one connection shows for the same cut, the server named after it.
    EXPECT_EQ(FirstLinesOf(seen[0].errorMessage), AsShown(kTransferError));
    EXPECT_TRUE(seen[0].errorMessage.startsWith(AsShownWithCause(kTransferError, server.Host(), server.PortText())))
        << seen[0].errorMessage.toStdString();
    EXPECT_EQ(seen[0].log.count(QStringLiteral("Transfer aborted")), 1) << seen[0].log.toStdString();
    EXPECT_TRUE(seen[0].log.contains(QStringLiteral("\r\n[1] Transfer aborted\r\n[1] Connection terminated")))
        << seen[0].log.toStdString();
    EXPECT_FALSE(seen[0].statusWindowLoaded);
    EXPECT_FALSE(seen[0].socket1Active);
    EXPECT_EQ(Count(server.Commands(), QStringLiteral("QUIT")), 0);
}

// A profile stored before the setting existed sends over one connection: one login, the dialogue and
// the log as they have always been, without connection numbers.
TEST_F(SessionConnectionsTest, AProfileWithoutTheSettingSendsOverOneConnection)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    ASSERT_EQ(window->Connections(), 1);
    const QString site = AddTree(2, 3, 100);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{site}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("6 Files Were Uploaded."));
    ExpectEveryFileArrived(server.Root());
    EXPECT_EQ(Count(server.Commands(), QStringLiteral("USER tester")), 1);
    EXPECT_FALSE(seen[0].log.contains(QStringLiteral("[1] ")));
    EXPECT_TRUE(seen[0].log.contains(QStringLiteral("\r\nSTOR ")));
}

} // namespace

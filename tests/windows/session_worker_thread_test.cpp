// A session's transfer runs on a worker thread: the user-interface thread keeps answering while the
// server stalls, Abort ends the session from whatever it waits on and the next drop uploads whole, and
// the exit cuts a data connection off with a reset.

#include "engine/session.h"
#include "platform/unwind.h"
#include "session_drop_driver.h"
#include "session_tcp_peer.h"
#include "session_test_windows.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/raw_data_peer.h"
#include "windows/ftp_status.h"
#include "windows/program_session_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

const QString kAborted = QStringLiteral("The file transfer was aborted.");

// The server's end of the control connection, for a session that stops where the row says.
struct StallRow
{
    const char* name;
    QByteArray greeting;
    QByteArray passReply; // what PASS is answered with: a reply that never ends, or nothing
    QByteArray stalledOn; // the status window's Abort is clicked once the server has this
};

void PrintTo(const StallRow& row, std::ostream* out)
{
    *out << row.name;
}

const StallRow kStallRows[] = {
    {"AGreetingThatNeverComes", "", "", ""},
    {"ALoginReplyThatNeverEnds", "220 hi\r\n", "230-welcome\r\n230-and more\r\n", "PASS"},
    {"ALoginReplyThatNeverComes", "220 hi\r\n", "", "PASS"},
};

class SessionWorkerThreadTest : public DropSessionTest, public ::testing::WithParamInterface<StallRow>
{
protected:
    // Answers USER and PASS as the row says, and nothing else.
    void ScriptPeer(const StallRow& row)
    {
        peer.Greeting = row.greeting;
        peer.Answer = [row](const QByteArray& line) -> QByteArray {
            if (line.startsWith("USER"))
                return "331 password please\r\n";
            if (line.startsWith("PASS"))
                return row.passReply;
            return {};
        };
    }

    SessionTcpPeer peer;
};

} // namespace

// While the worker waits for a reply that never comes, a timer of the user-interface thread keeps
// firing, and the session's connections live on another thread; Abort then ends the session there.
TEST_F(SessionWorkerThreadTest, TheUserInterfaceThreadKeepsAnsweringWhileTheServerStallsAReply)
{
    ScriptPeer(kStallRows[2]);
    FillEditor(QStringLiteral("127.0.0.1"), QString::number(peer.Port()), QStringLiteral("user"),
               QStringLiteral("secret"), QStringLiteral("/"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    int ticksWhileStalled = 0;
    bool connectionsOnAnotherThread = false;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Session* session = HandedOverSession();
        FTPStatus* statusWindow = LoadedStatusWindow();
        if (!session || !statusWindow || !peer.Received().contains("PASS"))
            return;
        connectionsOnAnotherThread = session->Client().Control().thread() != QThread::currentThread();
        if (++ticksWhileStalled == 5)
            QTest::mouseClick(statusWindow->Abort, Qt::LeftButton);
    });
    tick.start();

    const std::vector<AfterSession> seen = RunDrops({{tree.AddFile(QStringLiteral("a.txt"), "abc")}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(ticksWhileStalled, 5);
    EXPECT_TRUE(connectionsOnAnotherThread);
    EXPECT_EQ(seen[0].errorMessage, kAborted);
    EXPECT_TRUE(seen[0].mainWindowEnabled);
    EXPECT_TRUE(seen[0].log.endsWith(kClosingLines));
    EXPECT_FALSE(seen[0].socket1Active);
}

// Abort ends the session from each wait, with the abort's message and log, and the next drop to a
// working server uploads whole.
TEST_P(SessionWorkerThreadTest, AbortEndsTheStalledSessionAndTheNextDropUploadsWhole)
{
    const StallRow& row = GetParam();
    ScriptPeer(row);
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(QStringLiteral("127.0.0.1"), QString::number(peer.Port()), QStringLiteral("user"),
               QStringLiteral("secret"), QStringLiteral("/"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);
    bool clicked = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        FTPStatus* statusWindow = LoadedStatusWindow();
        const bool stalled = row.stalledOn.isEmpty() ? peer.Connected() : peer.Received().contains(row.stalledOn);
        if (clicked || !statusWindow || !statusWindow->Abort->isEnabled() || !stalled)
            return;
        clicked = true;
        QTest::mouseClick(statusWindow->Abort, Qt::LeftButton);
    });
    watch.start();
    const QString first = tree.AddFile(QStringLiteral("first.bin"), QByteArray(1000, 'f'));
    const QString second = tree.AddFile(QStringLiteral("second.bin"), QByteArray(300000, 's'));

    const std::vector<AfterSession> seen = RunDrops({{first}, {second}}, [&](int k) {
        if (k == 0)
            FillEditor(server);
    });

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(seen[0].errorMessage, kAborted);
    EXPECT_TRUE(seen[0].mainWindowEnabled);
    EXPECT_TRUE(seen[0].log.endsWith(kClosingLines));
    EXPECT_FALSE(seen[0].socket1Active);
    EXPECT_EQ(seen[1].errorMessage, QString());
    EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(FileBytes(server.Root() + second), FileBytes(second));
}

INSTANTIATE_TEST_SUITE_P(Stalls, SessionWorkerThreadTest, ::testing::ValuesIn(kStallRows),
                         [](const ::testing::TestParamInfo<StallRow>& info) { return info.param.name; });

// The exit while a file is being sent cuts its data connection off with a reset: the server never
// takes the part that came as the whole file.
TEST_F(SessionWorkerThreadTest, TheExitDuringATransferResetsTheDataConnection)
{
    std::unique_ptr<RawDataPeer> dataPeer;
    peer.Greeting = "220 hi\r\n";
    peer.Answer = [&](const QByteArray& line) -> QByteArray {
        if (line.startsWith("USER"))
            return "331 password please\r\n";
        if (line.startsWith("PASS"))
            return "230 in\r\n";
        if (line.startsWith("PORT")) {
            const QList<QByteArray> fields = line.mid(5).split(',');
            if (fields.size() == 6)
                dataPeer
                    = std::make_unique<RawDataPeer>(static_cast<quint16>(fields[4].toInt() * 256 + fields[5].toInt()));
            return "200 ok\r\n";
        }
        if (line.startsWith("STOR"))
            return "150 go ahead\r\n";
        if (line.startsWith("TYPE"))
            return "200 ok\r\n";
        if (line.startsWith("CWD"))
            return "250 ok\r\n";
        return "550 no\r\n";
    };
    FillEditor(QStringLiteral("127.0.0.1"), QString::number(peer.Port()), QStringLiteral("user"),
               QStringLiteral("secret"), QStringLiteral("/"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    int ticksSending = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dataPeer && peer.Received().contains("STOR") && ++ticksSending == 20)
            MarkProgramExit();
    });
    watch.start();
    const QString big = tree.AddFile(QStringLiteral("big.bin"), QByteArray(64 << 20, 'b'));

    const std::vector<AfterSession> seen = RunDrops({{big}});

    EXPECT_TRUE(seen.empty()) << peer.Received().toStdString();
    ASSERT_TRUE(dataPeer);
    ASSERT_TRUE(dataPeer->Connected());
    EXPECT_EQ(dataPeer->ReadToEnd(30000), RawDataPeer::StreamEnd::Reset);
    EXPECT_EQ(HandedOverSession(), nullptr);
}

// The exit while the worker waits for the answer to a question withdraws it: the question closes, the
// worker ends, and nothing was sent in the clear.
TEST_F(SessionWorkerThreadTest, TheExitWhileAQuestionIsOpenWithdrawsItAndEndsTheSession)
{
    peer.Greeting = "220 hi\r\n";
    peer.Answer = [](const QByteArray& line) -> QByteArray {
        return line.startsWith("AUTH") ? "500 no TLS here\r\n" : "502 no\r\n";
    };
    const QString profile = QStringLiteral("Plain server");
    window.reset();
    SettingsStore store;
    store.SaveValue(kServerNamesSection, profile, kServerNamesValue);
    store.SaveValue(profile, kHostnameKey, QStringLiteral("127.0.0.1"));
    store.SaveValue(profile, kPortKey, QString::number(peer.Port()));
    store.SaveValue(profile, kUsernameKey, QStringLiteral("user"));
    store.SaveValue(profile, kStartdirKey, QStringLiteral("/"));
    store.SaveValue(profile, kEncryptionKey, QStringLiteral("when offered"));
    store.SaveValue(kSetupSection, kLastServerKey, profile);
    window = std::make_unique<frmMain>();
    window->Load();
    QApplication::processEvents();
    ASSERT_EQ(window->editor.server_list->currentText(), profile);
    window->editor.password->setText(QStringLiteral("secret"));
    // One watch answers both dialogs: a dialog answerer would take the question, which it was not told
    // of, for a fault when it finds it first.
    QString questionTitle;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->windowTitle() == QStringLiteral("Confirm This Upload...")) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        if (!questionTitle.isEmpty() || !modal || !peer.Received().contains("AUTH"))
            return;
        questionTitle = modal->windowTitle();
        window->close();
    });
    watch.start();

    const std::vector<AfterSession> seen = RunDrops({{tree.AddFile(QStringLiteral("a.txt"), "abc")}});

    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(questionTitle, QStringLiteral("Unencrypted Connection"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(peer.Received().contains("USER")) << peer.Received().toStdString();
    EXPECT_EQ(HandedOverSession(), nullptr);
}

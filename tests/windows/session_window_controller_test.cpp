#include "engine/profile_editor_view.h"
#include "session/cancel_token.h"
#include "session/session_requests.h"
#include "session_test_windows.h"
#include "support/dialog_answerer.h"
#include "widgets/c_progress_bar.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"
#include "windows/session_window_controller.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Runs the engine's side on a thread of its own, as the engine will, and lets the user-interface thread
// apply what it sent until it is all shown.
void SendFromWorker(SessionWindowController& controller, const std::function<void(SessionEvents&)>& send)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        send(controller);
        done = true;
    });
    const bool shown = QTest::qWaitFor([&] { return done && !controller.HasPending(); }, 20000);
    worker.join();
    ASSERT_TRUE(shown);
}

FileProgress ProgressOf(const QString& file, qint64 sent, qint64 size)
{
    FileProgress progress;
    progress.sentBytes = sent;
    progress.bytesNowText
        = file + QStringLiteral(": ") + QString::number(sent) + QStringLiteral(" of ") + QString::number(size);
    progress.minimisedCaption = file + QStringLiteral(" minimised");
    progress.caption = file + QStringLiteral(" at ") + QString::number(sent);
    progress.overall = {1, 1, sent, size};
    return progress;
}

} // namespace

TEST(SessionWindowController, ShowsAWorkersSessionInTheStatusAndLogWindows)
{
    auto mainWindow = ShowMainWindow();
    SessionWindowController controller;
    SendFromWorker(controller, [](SessionEvents& events) {
        events.SessionStarted();
        events.LogLine(QStringLiteral("Connecting To 127.0.0.1..."));
        events.ConnectStarted();
        events.ConnectCountdown(29);
        events.StatusChanged(QStringLiteral("Logging In To Server"), StatusPaint::AtNextFrame);
        events.LoginEnded();
        events.FileStarted({QStringLiteral("a.txt"), 9000});
        events.FileSending(0);
        events.FileProgressed(ProgressOf(QStringLiteral("a.txt"), 4096, 9000));
        events.FileProgressed(ProgressOf(QStringLiteral("a.txt"), 9000, 9000));
    });
    FTPStatus* status = LoadedStatusWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(mainWindow->isMinimized());
    EXPECT_FALSE(mainWindow->isEnabled());
    EXPECT_EQ(mainWindow->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(status->Status->text(), QStringLiteral("Uploading File"));
    EXPECT_EQ(status->CurrentFile->text(), QStringLiteral("a.txt"));
    EXPECT_EQ(status->BytesNowText(), QStringLiteral("a.txt: 9000 of 9000"));
    EXPECT_EQ(status->CaptionText(), QStringLiteral("a.txt at 9000"));
    EXPECT_EQ(status->pBar->Min(), 0);
    EXPECT_EQ(status->pBar->Max(), 9001);
    EXPECT_EQ(status->pBar->Value(), 9000);
    EXPECT_TRUE(status->Abort->isEnabled());
    EXPECT_FALSE(status->Close->isEnabled());
    EXPECT_FALSE(status->ViewLog->isEnabled());

    SendFromWorker(controller, [](SessionEvents& events) {
        events.FileEnded({QStringLiteral("/here/a.txt"), true, QStringLiteral(" Size Not Checked")});
        events.EntryNoted(QStringLiteral("/here/b\nc"), QStringLiteral(" Name Holds A Line Break - Not Uploaded"));
        events.StatusChanged(QStringLiteral("Disconnecting From Server"), StatusPaint::AtOnce);
        events.SessionStopped();
        events.SessionSummarised({QStringLiteral("1 File Was Uploaded."), QStringLiteral("1 File Was Uploaded"),
                                  QStringLiteral("All Files Complete"), QStringLiteral("9,000 Bytes Total"),
                                  QStringLiteral("1 file uploaded to 127.0.0.1"),
                                  QStringLiteral("1 file \u00b7 9.0 kB in 0:01 \u00b7 9.0 kB/s")});
    });
    EXPECT_EQ(status->pBar->Value(), 9001);
    // The overall line ends on the session's whole.
    EXPECT_EQ(status->Overall->text(), QStringLiteral("1 file \u00b7 9.0 kB in 0:01 \u00b7 9.0 kB/s"));
    EXPECT_EQ(status->Status->text(), QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(status->CurrentFile->text(), QStringLiteral("All Files Complete"));
    EXPECT_EQ(status->BytesNowText(), QStringLiteral("9,000 Bytes Total"));
    // Not minimised: the caption stays the file's.
    EXPECT_EQ(status->CaptionText(), QStringLiteral("a.txt at 9000"));
    EXPECT_FALSE(status->Abort->isEnabled());
    EXPECT_TRUE(status->Close->isEnabled());
    ASSERT_TRUE(status->ViewLog->isEnabled());
    EXPECT_EQ(controller.SessionLog(),
              QStringLiteral("\r\nConnecting To 127.0.0.1...\r\n\r\n*** Note: /here/a.txt Size Not Checked\r\n"
                             "\r\n\r\n*** Note: /here/b\u240Ac Name Holds A Line Break - Not Uploaded\r\n"));
}

TEST(SessionWindowController, ShowsTheCountdownInTheStatusLabel)
{
    auto mainWindow = ShowMainWindow();
    SessionWindowController controller;
    SendFromWorker(controller, [](SessionEvents& events) {
        events.SessionStarted();
        events.ConnectCountdown(-2);
    });
    ASSERT_NE(LoadedStatusWindow(), nullptr);
    EXPECT_EQ(LoadedStatusWindow()->Status->text(), QStringLiteral("Connecting - Timeout in -2 seconds"));
}

TEST(SessionWindowController, ATearDownShowsTheErrorWindowWhoseOkGivesTheMainWindowBack)
{
    auto mainWindow = ShowMainWindow();
    SessionWindowController controller;
    SendFromWorker(controller, [](SessionEvents& events) {
        events.SessionStarted();
        events.FileStarted({QStringLiteral("a.txt"), 100});
        events.FileProgressed(ProgressOf(QStringLiteral("a.txt"), 50, 100));
        events.SessionTornDown(
            {QStringLiteral("Could not upload file.\r\n\r\n*Permission Denied* error from server"), false});
    });
    FlushPostedEvents();
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPStatus")), 0);
    EXPECT_FALSE(mainWindow->isMinimized());
    FTPError* error = LoadedErrorWindow();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->label1->toPlainText(),
              QStringLiteral("Could not upload file.\n\n*Permission Denied* error from server"));
    EXPECT_FALSE(mainWindow->isEnabled());
    QTest::mouseClick(error->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_EQ(LoadedErrorWindow(), nullptr);
}

// 10000 blocks a file, sent faster than any frame. Sent while the user-interface thread is held up, every
// block of a file but its newest is dropped; sent while it runs, some in between show as well. Either
// way each file's newest count shows before its end, in order, and nothing is left behind.
TEST(SessionWindowController, ABurstOfProgressShowsEachFilesNewestCountBeforeItsEnd)
{
    constexpr int kFiles = 3;
    constexpr qint64 kBlocks = 10000;
    for (const bool heldUp : {true, false}) {
        SCOPED_TRACE(heldUp ? "user-interface thread held up" : "user-interface thread running");
        auto mainWindow = ShowMainWindow();
        SessionWindowController controller;
        SendFromWorker(controller, [](SessionEvents& events) { events.SessionStarted(); });
        FTPStatus* status = LoadedStatusWindow();
        ASSERT_NE(status, nullptr);
        QStringList captions;
        QObject::connect(status, &QWidget::windowTitleChanged, [&](const QString& title) { captions << title; });

        const auto send = [](SessionEvents& events) {
            for (int file = 1; file <= kFiles; ++file) {
                const QString name = QStringLiteral("f") + QString::number(file);
                events.FileStarted({name, kBlocks});
                events.FileSending(0);
                for (qint64 block = 1; block <= kBlocks; ++block)
                    events.FileProgressed(ProgressOf(name, block, kBlocks));
                events.FileEnded({name, true, QStringLiteral(" ended")});
            }
        };
        if (heldUp) {
            std::thread worker([&] { send(controller); });
            worker.join();
            EXPECT_TRUE(controller.HasPending());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.HasPending(); }, 20000));
        } else {
            SendFromWorker(controller, send);
        }
        ProcessEventsForAFrame();

        EXPECT_FALSE(controller.HasPending());
        qsizetype last = -1;
        for (int file = 1; file <= kFiles; ++file) {
            const QString name = QStringLiteral("f") + QString::number(file);
            const qsizetype newest = captions.indexOf(name + QStringLiteral(" at 10000"));
            EXPECT_GT(newest, last) << name.toStdString();
            last = newest;
        }
        if (heldUp) {
            EXPECT_EQ(captions,
                      (QStringList{QStringLiteral("f1 at 10000"), QStringLiteral("f2 at 10000"),
                                   QStringLiteral("f3 at 10000")}));
        }
        EXPECT_EQ(status->BytesNowText(), QStringLiteral("f3: 10000 of 10000"));
        EXPECT_EQ(status->pBar->Value(), kBlocks + 1);
        EXPECT_EQ(controller.SessionLog(),
                  QStringLiteral("\r\n\r\n*** Note: f1 ended\r\n\r\n\r\n*** Note: f2 ended\r\n"
                                 "\r\n\r\n*** Note: f3 ended\r\n"));
        FlushPostedEvents();
    }
}

namespace {

UntrustedCertificate SomeCertificate()
{
    return {QStringLiteral("AB:CD"),
            QStringLiteral("CN=here"),
            QStringLiteral("CN=there"),
            QStringLiteral("2026-01-01 00:00:00 UTC"),
            QStringLiteral("2027-01-01 00:00:00 UTC"),
            {QStringLiteral("The certificate is self-signed, and untrusted")}};
}

// What a worker's question came back with: the trust answer, or the unencrypted one as two flags.
struct Answered
{
    bool trusted = false;
    SendUnencryptedAnswer unencrypted;
};

enum class Question
{
    Trust,
    Unencrypted,
};

void AskOnWorker(SessionWindowController& controller, Question question, CancelToken& cancel,
                 std::promise<Answered>& done)
{
    Answered answered;
    if (question == Question::Trust)
        answered.trusted = AskTrustCertificate(controller, SomeCertificate(), cancel);
    else
        answered.unencrypted = AskSendUnencrypted(controller, cancel);
    done.set_value(answered);
}

} // namespace

TEST(SessionWindowController, AWorkersQuestionIsAnsweredInItsWindow)
{
    struct Case
    {
        const char* name;
        Question question;
        std::function<void(DialogAnswerer&)> answer;
        const char* title;
        Answered expected;
    };
    const Case cases[] = {
        {"trusted",
         Question::Trust,
         [](DialogAnswerer& a) { a.Press(QMessageBox::Ok); },
         "Untrusted Server Certificate",
         {true, {}}},
        {"not trusted",
         Question::Trust,
         [](DialogAnswerer& a) { a.Cancel(); },
         "Untrusted Server Certificate",
         {false, {}}},
        {"sent, not asked again",
         Question::Unencrypted,
         [](DialogAnswerer& a) { a.TickAndPress(QMessageBox::Ok); },
         "Unencrypted Connection",
         {false, {true, true}}},
        {"sent",
         Question::Unencrypted,
         [](DialogAnswerer& a) { a.Press(QMessageBox::Ok); },
         "Unencrypted Connection",
         {false, {true, false}}},
        {"cancelled",
         Question::Unencrypted,
         [](DialogAnswerer& a) { a.Cancel(); },
         "Unencrypted Connection",
         {false, {false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mainWindow = ShowMainWindow();
        SessionWindowController controller;
        DialogAnswerer answerer;
        c.answer(answerer);
        CancelToken cancel;
        std::promise<Answered> done;
        std::future<Answered> answered = done.get_future();
        std::thread worker([&] { AskOnWorker(controller, c.question, cancel, done); });
        const bool returned = QTest::qWaitFor(
            [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000);
        worker.join();
        ASSERT_TRUE(returned);
        const Answered got = answered.get();
        EXPECT_EQ(got.trusted, c.expected.trusted);
        EXPECT_EQ(got.unencrypted.send, c.expected.unencrypted.send);
        EXPECT_EQ(got.unencrypted.doNotAskAgain, c.expected.unencrypted.doNotAskAgain);
        ASSERT_EQ(answerer.Seen().size(), 1);
        EXPECT_EQ(answerer.Seen()[0].title, QString::fromLatin1(c.title));
        if (c.question == Question::Trust) {
            EXPECT_TRUE(answerer.Seen()[0].informativeText.startsWith(QStringLiteral("AB:CD")));
        }
        EXPECT_FALSE(controller.HasPending());
    }
}

// Abort while the worker waits on a question: the worker goes on at once with "cancel", also while the
// user-interface thread is still busy (here: held up inside the open question), and the window closes.
TEST(SessionWindowController, ACancelWhileAWorkerWaitsAnswersNoAndClosesTheQuestion)
{
    for (const Question question : {Question::Trust, Question::Unencrypted}) {
        SCOPED_TRACE(question == Question::Trust ? "trust" : "unencrypted");
        auto mainWindow = ShowMainWindow();
        SessionWindowController controller;
        CancelToken cancel;
        std::promise<Answered> done;
        std::future<Answered> answered = done.get_future();
        bool returnedWhileOpen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                return;
            poll.stop();
            cancel.Cancel();
            returnedWhileOpen = answered.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        });
        poll.start(5);
        std::thread worker([&] { AskOnWorker(controller, question, cancel, done); });
        const bool closed
            = QTest::qWaitFor([&] { return !poll.isActive() && QApplication::activeModalWidget() == nullptr; }, 20000);
        worker.join();
        EXPECT_TRUE(closed);
        EXPECT_TRUE(returnedWhileOpen);
        const Answered got = answered.get();
        EXPECT_FALSE(got.trusted);
        EXPECT_FALSE(got.unencrypted.send);
        EXPECT_FALSE(controller.HasPending());
    }
}

// A question withdrawn before the user-interface thread came to it is never shown: an unplanned dialog
// would fail the test.
TEST(SessionWindowController, AQuestionWithdrawnBeforeItOpensIsNotShown)
{
    auto mainWindow = ShowMainWindow();
    DialogAnswerer answerer;
    SessionWindowController controller;
    CancelToken cancel;
    std::promise<Answered> done;
    std::future<Answered> answered = done.get_future();
    std::thread worker([&] { AskOnWorker(controller, Question::Trust, cancel, done); });
    // The question is queued once the controller has something to apply.
    while (!controller.HasPending())
        std::this_thread::yield();
    cancel.Cancel();
    worker.join();
    EXPECT_FALSE(answered.get().trusted);
    ProcessEventsForAFrame();
    EXPECT_FALSE(controller.HasPending());
    EXPECT_TRUE(answerer.Seen().isEmpty());
}

// A session that still runs on the user-interface thread asks there and then, after what it sent before.
TEST(SessionWindowController, AQuestionAskedOnTheUserInterfaceThreadIsAnsweredBeforeItReturns)
{
    auto mainWindow = ShowMainWindow();
    SessionWindowController controller;
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Ok);
    controller.SessionStarted();
    controller.StatusChanged(QStringLiteral("Starting Encryption"), StatusPaint::AtNextFrame);
    CancelToken cancel;
    EXPECT_TRUE(AskTrustCertificate(controller, SomeCertificate(), cancel));
    EXPECT_FALSE(controller.HasPending());
    ASSERT_NE(LoadedStatusWindow(), nullptr);
    EXPECT_EQ(LoadedStatusWindow()->Status->text(), QStringLiteral("Starting Encryption"));
    EXPECT_EQ(answerer.Seen().size(), 1);
}

// A session that still runs on the user-interface thread sees each call applied when it returns, as when
// it called the windows itself: a teardown's error window is up before the session unwinds.
TEST(SessionWindowController, ANotificationSentOnTheUserInterfaceThreadIsShownWhenTheCallReturns)
{
    auto mainWindow = ShowMainWindow();
    SessionWindowController controller;
    controller.SessionStarted();
    ASSERT_NE(LoadedStatusWindow(), nullptr);
    EXPECT_FALSE(mainWindow->isEnabled());
    controller.StatusChanged(QStringLiteral("Logging In To Server"), StatusPaint::AtNextFrame);
    EXPECT_EQ(LoadedStatusWindow()->Status->text(), QStringLiteral("Logging In To Server"));
    controller.LogLine(QStringLiteral("Transfer aborted"));
    EXPECT_EQ(controller.SessionLog(), QStringLiteral("\r\nTransfer aborted"));
    controller.SessionTornDown({QStringLiteral("Invalid Username or Password!"), false});
    EXPECT_FALSE(controller.HasPending());
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    ASSERT_NE(LoadedErrorWindow(), nullptr);
    EXPECT_EQ(LoadedErrorWindow()->label1->toPlainText(), QStringLiteral("Invalid Username or Password!"));
}

namespace {

// An editor that shows one profile and keeps what it is handed.
class ShownProfile : public ProfileEditorView
{
public:
    QString hostname() const override { return {}; }
    QString port() const override { return {}; }
    QString UserName() const override { return {}; }
    QString password() const override { return {}; }
    QString startdir() const override { return {}; }
    QString server_list() const override { return QStringLiteral("Home page"); }
    bool BinaryMode() const override { return false; }
    bool ASCIIMode() const override { return false; }
    bool AutoMode() const override { return true; }
    DataConnectionMode DataConnection() const override { return DataConnectionMode::Active; }
    EncryptionMode Encryption() const override { return encryption; }
    QString TrustedCertificate() const override { return trusted; }
    bool TrustCertificate(const QString& fingerprint) override
    {
        trusted = fingerprint;
        return storable;
    }
    bool StoreNoEncryption() override
    {
        encryption = EncryptionMode::None;
        return storable;
    }

    bool storable = true;
    QString trusted;
    EncryptionMode encryption = EncryptionMode::WhenOffered;
};

} // namespace

// A choice made during the session goes to the editor handed in while it still shows the session's
// profile, and the log says whether it was stored.
TEST(SessionWindowController, AChoiceReachesTheEditorOnlyWhileItShowsTheSessionsProfile)
{
    const struct
    {
        const char* name;
        ProfileChoice::Setting setting;
        QString profile;
        bool storable;
        QString trusted;
        EncryptionMode encryption;
        QString log;
    } cases[] = {
        {"certificate, same profile", ProfileChoice::Setting::TrustedCertificate, QStringLiteral("Home page"), true,
         QStringLiteral("AA:BB"), EncryptionMode::WhenOffered, QString()},
        {"certificate, not stored", ProfileChoice::Setting::TrustedCertificate, QStringLiteral("Home page"), false,
         QStringLiteral("AA:BB"), EncryptionMode::WhenOffered, QStringLiteral("\r\nnot stored")},
        {"certificate, another profile shown", ProfileChoice::Setting::TrustedCertificate, QStringLiteral("Other"),
         true, QString(), EncryptionMode::WhenOffered, QStringLiteral("\r\nnot stored")},
        {"no encryption, same profile", ProfileChoice::Setting::NoEncryption, QStringLiteral("Home page"), true,
         QString(), EncryptionMode::None, QStringLiteral("\r\nstored")},
        {"no encryption, another profile shown", ProfileChoice::Setting::NoEncryption, QStringLiteral("Other"), true,
         QString(), EncryptionMode::WhenOffered, QStringLiteral("\r\nnot stored")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownProfile editor;
        editor.storable = c.storable;
        SessionWindowController controller(&editor);
        const QString stored = c.setting == ProfileChoice::Setting::NoEncryption ? QStringLiteral("stored") : QString();
        controller.ProfileChosen({c.setting, c.profile, QStringLiteral("AA:BB"), stored, QStringLiteral("not stored")});
        EXPECT_EQ(editor.trusted, c.trusted);
        EXPECT_EQ(editor.encryption, c.encryption);
        EXPECT_EQ(controller.SessionLog(), c.log);
    }
}

// The log of the last session stays until the next one starts its own.
TEST(SessionWindowController, ANewSessionStartsItsLogAfterWhatTheLastOneSent)
{
    SessionWindowController controller;
    SendFromWorker(controller, [&controller](SessionEvents& events) {
        events.LogLine(QStringLiteral("221 Goodbye."));
        controller.StartSessionLog();
        events.LogLine(QStringLiteral("Connecting To 127.0.0.1..."));
    });
    EXPECT_EQ(controller.SessionLog(), QStringLiteral("\r\nConnecting To 127.0.0.1..."));
}

namespace {

FileProgress ProgressOn(int connection, const QString& file, qint64 sent, qint64 size, OverallProgress overall)
{
    FileProgress progress = ProgressOf(file, sent, size);
    progress.connection = connection;
    progress.connections = 3;
    progress.overall = overall;
    return progress;
}

} // namespace

// Three connections send at once: the window shows the newest file still being sent, goes back to the
// one before it when that ends, counts every connection's bytes and says how many connections send.
TEST(SessionWindowController, SeveralConnectionsShowTheNewestFileStillBeingSent)
{
    auto mainWindow = ShowMainWindow();
    SessionWindowController controller;
    SendFromWorker(controller, [](SessionEvents& events) {
        events.SessionStarted();
        events.FileStarted({QStringLiteral("a.bin"), 9000, 0, 3});
        events.FileSending(0);
        events.FileProgressed(ProgressOn(0, QStringLiteral("a.bin"), 4096, 9000, {1, 40, 4096, 100000}));
        events.FileStarted({QStringLiteral("b.bin"), 5000, 1, 3});
        events.FileSending(1);
        events.FileProgressed(ProgressOn(1, QStringLiteral("b.bin"), 2048, 5000, {2, 40, 6144, 100000}));
        // The older file goes on, out of sight but counted.
        events.FileProgressed(ProgressOn(0, QStringLiteral("a.bin"), 8192, 9000, {2, 40, 10240, 100000}));
    });
    FTPStatus* status = LoadedStatusWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->CurrentFile->text(), QStringLiteral("b.bin"));
    EXPECT_EQ(status->pBar->Max(), 5001);
    EXPECT_EQ(status->pBar->Value(), 2048);
    EXPECT_EQ(status->BytesNowText(), QStringLiteral("b.bin: 2048 of 5000"));
    // Built at the window's frames, from the largest counts any connection gave.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QString overall = status->Overall->text();
        return overall.startsWith(QStringLiteral("File 2 of 40 \u00b7 10.2 kB of 100.0 kB"))
            && overall.endsWith(QStringLiteral(" \u00b7 3 connections"));
    })) << status->Overall->text().toStdString();

    SendFromWorker(controller, [](SessionEvents& events) {
        events.FileEnded({QStringLiteral("/here/b.bin"), true, QString(), 1});
    });
    EXPECT_EQ(status->CurrentFile->text(), QStringLiteral("a.bin"));
    EXPECT_EQ(status->pBar->Max(), 9001);
    EXPECT_EQ(status->pBar->Value(), 8192);
    EXPECT_EQ(status->BytesNowText(), QStringLiteral("a.bin: 8192 of 9000"));

    // Minimised, the caption counts the files started and the share of every byte queued.
    status->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->IsMinimized(); }));
    SendFromWorker(controller, [](SessionEvents& events) {
        events.FileStarted({QStringLiteral("c.bin"), 7000, 2, 3});
        events.FileProgressed(ProgressOn(2, QStringLiteral("c.bin"), 4096, 7000, {3, 40, 30000, 100000}));
    });
    EXPECT_EQ(status->CaptionText(), QStringLiteral("File 3 of 40 (30%)"));
    EXPECT_EQ(status->pBar->Max(), 7001);
}

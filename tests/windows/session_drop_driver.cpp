#include "session_drop_driver.h"

#include "engine/drop_loop.h"
#include "engine/run_session.h"
#include "platform/drop_queue.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "session_test_windows.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "widgets/c_progress_bar.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"
#include "windows/program_session_windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Starts with a line break and ends without one, so a test can append it to the last server reply
// and match with endsWith.
const QString kClosingLines = QStringLiteral("\r\nTransfer aborted\r\nConnection terminated");

QString AsShown(QString message)
{
    return message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString AsShownWithCause(const QString& message, const QString& host, const QString& port, const QString& reason)
{
    QString shown = AsShown(message) + QStringLiteral("\n\nServer: ") + host + QStringLiteral(", port ") + port;
    if (!reason.isEmpty())
        shown += QLatin1Char('\n') + reason;
    return shown;
}

QString FirstLinesOf(const QString& shown)
{
    const qsizetype server = shown.indexOf(QStringLiteral("\n\nServer: "));
    return server < 0 ? shown : shown.left(server);
}

::testing::AssertionResult IsAbortLeavingPartial(const QString& shown, const QStringList& files, const QString& size)
{
    const QStringList lines = shown.split(QLatin1Char('\n'));
    if (lines.size() != 3 + files.size()
        || lines.mid(0, 3) != QStringList({"The file transfer was aborted.", "", "Left partial on the server:"}))
        return ::testing::AssertionFailure() << shown.toStdString();
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QRegularExpression line(QLatin1Char('^') + QRegularExpression::escape(files[k])
                                      + QStringLiteral(": about \\d+(\\.\\d)? (B|kB|MB) of ")
                                      + QRegularExpression::escape(size)
                                      + QStringLiteral(" were sent; it is incomplete on the server$"));
        if (!line.match(lines[3 + k]).hasMatch())
            return ::testing::AssertionFailure() << lines[3 + k].toStdString();
    }
    return ::testing::AssertionSuccess();
}

QString CauseLogLine(const QString& host, const QString& port, const QString& reason)
{
    QString line = QStringLiteral("\r\nServer ") + host + QStringLiteral(", port ") + port;
    if (!reason.isEmpty())
        line += QStringLiteral(": ") + reason;
    return line;
}

void DropSessionTest::SetUp()
{
    SettingsStore store;
    store.SaveValue(kServerNamesSection, QStringLiteral("Home page"), kServerNamesValue);
    // These sessions compare the exact dialogue of the plain commands; the tests of verified uploads
    // turn the check on themselves.
    store.SaveValue(kSetupSection, kVerifyUploadsKey, QStringLiteral("0"));
    window = std::make_unique<frmMain>();
    window->Load();
    QApplication::processEvents();
}

void DropSessionTest::TearDown()
{
    // Destroys the window while the fixture's other members, such as the temporary tree, still
    // exist.
    window.reset();
}

void DropSessionTest::FillEditor(const QString& host, const QString& port, const QString& user, const QString& password,
                                 const QString& startdir)
{
    window->editor.hostname->setText(host);
    window->editor.port->setText(port);
    window->editor.UserName->setText(user);
    window->editor.password->setText(password);
    window->editor.startdir->setText(startdir);
    window->editor.AutoMode->setChecked(true);
}

std::vector<AfterSession> DropSessionTest::RunDrops(const QList<QStringList>& drops,
                                                    const std::function<void(int)>& between)
{
    std::vector<AfterSession> seen;
    int next = 0;
    bool running = false;
    bool taking = false;
    QElapsedTimer clock;
    std::function<void()> whenBackInLoop;
    whenBackInLoop = [&] {
        QTimer::singleShot(5, window.get(), [&] {
            // A taken drop is still on its way while its folders are expanded (which lets events run)
            // until its session starts, or its teardown shows the error window.
            if (taking && !running && LoadedErrorWindow())
                taking = false;
            if (taking || running || ActiveWaitCount() > 0 || !DropQueue::Instance().IsEmpty()) {
                whenBackInLoop();
                return;
            }
            seen.push_back(Observe(clock.elapsed()));
            between(next);
            if (!window->isEnabled()) {
                if (FTPError* errorWindow = LoadedErrorWindow())
                    QTest::mouseClick(errorWindow->cmdOK, Qt::LeftButton);
                else if (FTPStatus* statusWindow = LoadedStatusWindow();
                         statusWindow && statusWindow->Close->isEnabled())
                    QTest::mouseClick(statusWindow->Close, Qt::LeftButton);
            }
            if (++next < drops.size()) {
                taking = true;
                DropQueue::Instance().Push(drops.at(next));
                whenBackInLoop();
            } else {
                MarkProgramExit();
            }
        });
    };
    taking = true;
    if (makeFirstDrop)
        QTimer::singleShot(0, window.get(), makeFirstDrop);
    else
        DropQueue::Instance().Push(drops.at(0));
    whenBackInLoop();
    RunDropLoop(window->SessionWindows(), [&](Session& session, const UploadList& list) {
        struct Running
        {
            bool& running;
            ~Running() { running = false; }
        } scope{running};
        running = true;
        taking = false;
        if (atSessionStart)
            atSessionStart(session);
        clock.start();
        RunSession(session, list);
    });
    return seen;
}

AfterSession DropSessionTest::Observe(qint64 sessionMs) const
{
    AfterSession seen;
    if (FTPError* errorWindow = LoadedErrorWindow())
        seen.errorMessage = errorWindow->label1->toPlainText();
    const Session* session = HandedOverSession();
    if (!session) {
        ADD_FAILURE() << "no session was handed to the windows";
        return seen;
    }
    // The log as the log window shows it: what the session's notifications told the windows.
    seen.log = ProgramSessionLog();
    seen.mainWindowEnabled = window->isEnabled();
    seen.mainWindowMinimized = window->isMinimized();
    seen.mainWindowBusyPointer = window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() == Qt::WaitCursor;
    seen.socket1Active = session->Client().Control().Active();
    seen.socket2Active = session->Client().Data().Active();
    seen.socket1TimerInterval = session->Client().Control().TimerInterval();
    seen.sessionMs = sessionMs;
    if (const FTPStatus* statusWindow = LoadedStatusWindow()) {
        seen.statusWindowLoaded = true;
        seen.status = statusWindow->Status->text();
        seen.currentFile = statusWindow->CurrentFile->text();
        seen.bytesNow = statusWindow->BytesNow->text();
        seen.caption = statusWindow->windowTitle();
        seen.statusWindowShown = statusWindow->isVisible();
        seen.statusWindowMinimized = statusWindow->isMinimized();
        seen.abortEnabled = statusWindow->Abort->isEnabled();
        seen.closeEnabled = statusWindow->Close->isEnabled();
        seen.viewLogEnabled = statusWindow->ViewLog->isEnabled();
    }
    return seen;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // A readable empty file gives an empty array that is not null, so isNull() means the open
    // failed.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

AbortWhenTheSendStalls::AbortWhenTheSendStalls()
{
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        FTPStatus* statusWindow = LoadedStatusWindow();
        const qint64 bar = statusWindow ? statusWindow->pBar->Value() : 0;
        const Session* session = HandedOverSession();
        if (!statusWindow || !session || !session->Client().Data().Busy() || bar <= 1 || bar != lastBar) {
            lastBar = bar;
            quietTicks = 0;
            return;
        }
        if (++quietTicks < 10)
            return;
        timer.stop();
        barWhenAborted = bar;
        sinceAbort.start();
        QTest::mouseClick(statusWindow->Abort, Qt::LeftButton);
    });
    timer.start();
}

#include "windows/program_run.h"

#include "engine/drop_loop.h"
#include "platform/command_line_files.h"
#include "platform/drop_queue.h"
#include "platform/handover_folder.h"
#include "platform/instance_handover.h"
#include "platform/termination_request.h"
#include "windows/frm_main.h"
#include "windows/program_session_windows.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <cstdio>
#include <memory>

namespace {
// A start without files asks for the window. During a session the window stays minimised and
// disabled as the session keeps it; the files wait in the queue for the next drop.
void BringToFront(QWidget* window)
{
    if (!window || !window->isEnabled())
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

int RunProgram(const QStringList& arguments, const SessionRunner& runSession)
{
    const QStringList files = CommandLineFiles(arguments, QDir::currentPath());

    QPointer<frmMain> mainWindow;
    // Taken from the very start: a desktop that ends the program while it is still starting (just after
    // it began to take hand-overs) must see it end through its exit path, not be killed by the signal.
    bool endRequested = false;
    HandleTerminationRequests([&mainWindow, &endRequested] {
        endRequested = true;
        if (mainWindow)
            mainWindow->close();
    });
    // The window and these locals go with this function; a late signal must not reach them.
    const auto stopHandling = qScopeGuard([] { HandleTerminationRequests(nullptr); });
    std::unique_ptr<InstanceHandover> handover;
    QString whyNot;
    const QString folder = HandoverFolder(&whyNot);
    if (!folder.isEmpty()) {
        handover = std::make_unique<InstanceHandover>(folder + QStringLiteral("/handover.socket"),
                                                      [&mainWindow](const QStringList& handed) {
                                                          // Queued exactly as a drop onto the window is.
                                                          if (!handed.isEmpty())
                                                              DropQueue::Instance().Push(handed);
                                                          BringToFront(mainWindow);
                                                      });
        switch (handover->Start(files)) {
        case InstanceHandover::Outcome::HandedOver:
            return 0;
        case InstanceHandover::Outcome::Refused:
            std::fprintf(stderr, "Dropvane: %s\n", qUtf8Printable(handover->ErrorText()));
            return 1;
        case InstanceHandover::Outcome::Listening:
            break;
        case InstanceHandover::Outcome::Alone:
            whyNot = handover->ErrorText();
            handover.reset();
            break;
        }
    }
    if (!handover)
        std::fprintf(stderr, "Dropvane: runs without taking files from later starts: %s\n", qUtf8Printable(whyNot));

    // Queued before anything can take a hand-over, so the files of this start are its first drop.
    if (!files.isEmpty())
        DropQueue::Instance().Push(files);
    frmMain window;
    mainWindow = &window;
    window.Load();
    if (endRequested)
        window.close();
    RunDropLoop(window.SessionWindows(), runSession);
    return 0;
}

#include "windows/program_run.h"

#include "engine/drop_loop.h"
#include "platform/command_line_files.h"
#include "platform/drop_queue.h"
#include "platform/handover_folder.h"
#include "platform/instance_handover.h"
#include "platform/termination_request.h"
#include "windows/frm_main.h"

#include <QDir>
#include <QPointer>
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
    HandleTerminationRequests([&window] { window.close(); });
    RunDropLoop(runSession);
    // The window goes with this function; a late signal must not reach it.
    HandleTerminationRequests(nullptr);
    return 0;
}

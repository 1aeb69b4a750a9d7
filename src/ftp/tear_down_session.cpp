/*
 * Runs the closing steps of a session that cannot continue: log lines, windows, sockets, then
 * control leaves by a throw or, inside an event handler, by a mark and a plain return.
 */
#include "ftp/tear_down_session.h"

#include "ftp/session_sockets.h"
#include "ftp/session_state.h"
#include "ftp/session_windows.h"
#include "platform/unwind.h"

#include <QtGlobal>

void TearDownSession(const QString& message, EndNotice notice)
{
    AppendLogLine(QStringLiteral("Transfer aborted"));
    AppendLogLine(QStringLiteral("Connection terminated"));
    if (SessionWindows* windows = CurrentSessionWindows()) {
        // Before the windows change: whether the user is at the main window is how things stood at the end.
        if (notice == EndNotice::Desktop)
            windows->NotifySessionEnded(message);
        windows->UnloadStatusWindow();
        windows->SetMainWindowNormal();
        windows->ShowErrorWindow();
        windows->PlaceErrorWindow();
        windows->SetErrorMessage(message);
    }
    // Comes before the handler check, so the sockets are disconnected on both ways out, the throw
    // and the early return.
    DisconnectSessionSockets();
    if (InsideEventHandler()) {
        Q_ASSERT_X(false, "TearDownSession", "called inside an event handler");
        qCritical("TearDownSession was called inside an event handler; the session is marked abandoned instead.");
        MarkSessionAbandoned();
        return;
    }
    throw SessionUnwind{};
}

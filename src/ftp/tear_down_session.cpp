#include "ftp/tear_down_session.h"

#include "ftp/session_sockets.h"
#include "ftp/session_state.h"
#include "ftp/session_windows.h"
#include "platform/unwind.h"

void TearDownSession(const QString& message)
{
    AppendLogLine(QStringLiteral("Transfer aborted"));
    AppendLogLine(QStringLiteral("Connection terminated"));
    if (SessionWindows* windows = CurrentSessionWindows()) {
        windows->UnloadStatusWindow();
        windows->SetMainWindowNormal();
        windows->ShowErrorWindow();
        windows->PlaceErrorWindow();
        windows->SetErrorMessage(message);
    }
    DisconnectSessionSockets();
    throw SessionUnwind{};
}

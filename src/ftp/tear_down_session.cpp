#include "ftp/tear_down_session.h"

#include "ftp/ftp_client.h"
#include "ftp/session_windows.h"
#include "platform/unwind.h"

#include <QtGlobal>

void TearDownSession(FtpClient& client, const QString& message, EndNotice notice)
{
    client.Log(QStringLiteral("Transfer aborted"));
    client.Log(QStringLiteral("Connection terminated"));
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
    client.CloseConnections();
    if (InsideEventHandler()) {
        Q_ASSERT_X(false, "TearDownSession", "called inside an event handler");
        qCritical("TearDownSession was called inside an event handler; the session is marked abandoned instead.");
        MarkSessionAbandoned();
        return;
    }
    throw SessionUnwind{};
}

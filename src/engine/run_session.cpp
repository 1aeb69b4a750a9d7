#include "engine/run_session.h"

#include "engine/declined_session_text.h"
#include "engine/session.h"
#include "engine/session_config_source.h"
#include "engine/start_session.h"
#include "engine/transfer_engine.h"
#include "platform/event_processing.h"

void RunSession(Session& session, const UploadList& uploadList)
{
    // Taken once: nothing the editor or the options show later changes this session.
    session.TakeConfig(SessionConfigOf(session.StartWindows().Editor()));
    if (!ConfirmSessionStart(session, uploadList)) {
        // The user has just answered the confirmation: nothing to tell them.
        session.Target().TearDown({DeclinedSessionText(), false});
        return;
    }
    RunTransferOnWorker(session, uploadList);
    ProcessPendingEvents();
}

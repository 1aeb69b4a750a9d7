#include "ftp/dialogue_log_pause.h"

#include "ftp/session_state.h"

DialogueLogPause::DialogueLogPause()
    : logged(SessionState.LogDialogue)
{
    SessionState.LogDialogue = false;
}

DialogueLogPause::~DialogueLogPause()
{
    SessionState.LogDialogue = logged;
}

#include "ftp/dialogue_log_pause.h"

#include "session/session_record.h"

DialogueLogPause::DialogueLogPause(SessionRecord& record)
    : record(record)
    , logged(record.LogDialogue)
{
    record.LogDialogue = false;
}

DialogueLogPause::~DialogueLogPause()
{
    record.LogDialogue = logged;
}

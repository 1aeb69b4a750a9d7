#include "ftp/dialogue_log_pause.h"

DialogueLogPause::DialogueLogPause(bool& logDialogue)
    : logDialogue(logDialogue)
    , logged(logDialogue)
{
    logDialogue = false;
}

DialogueLogPause::~DialogueLogPause()
{
    logDialogue = logged;
}

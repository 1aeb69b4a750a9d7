#pragma once

// Keeps the dialogue out of the session log for as long as it lives (a probe, the PASS line), and
// gives the log back as it was however the scope is left: a command that is not sent, a failed read,
// a teardown. Otherwise one refused probe would leave the rest of the session unlogged.
struct SessionRecord;

class DialogueLogPause
{
public:
    explicit DialogueLogPause(SessionRecord& record);
    ~DialogueLogPause();
    DialogueLogPause(const DialogueLogPause&) = delete;
    DialogueLogPause& operator=(const DialogueLogPause&) = delete;

private:
    SessionRecord& record;
    bool logged;
};

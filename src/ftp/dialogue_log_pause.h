#pragma once

// Keeps a connection's dialogue out of the session log for as long as it lives (a probe, the PASS
// line), and gives the log back as it was however the scope is left: a command that is not sent, a
// failed read, a teardown. Otherwise one refused probe would leave the rest of the session unlogged. It
// is handed the connection's flag (FtpClient::LogDialogue).
class DialogueLogPause
{
public:
    explicit DialogueLogPause(bool& logDialogue);
    ~DialogueLogPause();
    DialogueLogPause(const DialogueLogPause&) = delete;
    DialogueLogPause& operator=(const DialogueLogPause&) = delete;

private:
    bool& logDialogue;
    bool logged;
};

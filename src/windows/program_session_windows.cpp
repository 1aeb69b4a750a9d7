#include "windows/program_session_windows.h"

ProgramSessionWindows::ProgramSessionWindows(ProfileEditorView* editor)
    : editor_(editor)
    , controller_(editor)
{
}

ProgramSessionWindows::~ProgramSessionWindows()
{
    if (&ProgramSessionLog() == &controller_.SessionLog())
        SetProgramSessionLog(nullptr);
}

bool ProgramSessionWindows::ConfirmUpload(const QString& prompt, const QString& details)
{
    return controller_.Windows().ConfirmUpload(prompt, details);
}

bool ProgramSessionWindows::MainWindowEnabled() const
{
    return controller_.Windows().MainWindowEnabled();
}

void ProgramSessionWindows::CloseErrorWindow()
{
    controller_.Windows().CloseErrorWindow();
}

void ProgramSessionWindows::FocusMainWindow()
{
    controller_.Windows().FocusMainWindow();
}

void ProgramSessionWindows::HandOverSession(SessionHandle* session)
{
    controller_.Windows().HandOverSession(session);
    if (!session)
        return;
    controller_.StartSessionLog();
    SetProgramSessionLog(&controller_.SessionLog());
}

void ProgramSessionWindows::EndSessionWindows()
{
    controller_.Windows().EndSessionWindows();
}

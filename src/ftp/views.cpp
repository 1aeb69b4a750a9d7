#include "ftp/profile_editor_view.h"
#include "ftp/status_view.h"

namespace {
StatusView* statusView = nullptr;
ProfileEditorView* profileEditor = nullptr;
} // namespace

StatusView* CurrentStatusView()
{
    return statusView;
}

void SetCurrentStatusView(StatusView* view)
{
    statusView = view;
}

void SetStatusText(const QString& text)
{
    if (StatusView* view = CurrentStatusView())
        view->SetStatus(text);
}

void RepaintStatusWindow()
{
    if (StatusView* view = CurrentStatusView())
        view->Repaint();
}

ProfileEditorView* CurrentProfileEditor()
{
    return profileEditor;
}

void SetCurrentProfileEditor(ProfileEditorView* editor)
{
    profileEditor = editor;
}

#include "ftp/profile_editor_view.h"
#include "ftp/status_view.h"
#include "platform/process_state.h"

namespace {
StatusView* statusView = nullptr;
ProfileEditorView* profileEditor = nullptr;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] {
    statusView = nullptr;
    profileEditor = nullptr;
});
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

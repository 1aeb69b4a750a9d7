#pragma once

#include <QString>

// The main window's profile editor as the engine and the FTP client read it: the working copy of the
// selected profile, saved or not. frmMain implements it.
class ProfileEditorView
{
public:
    virtual ~ProfileEditorView() = default;

    virtual QString hostname() const = 0;
    virtual QString port() const = 0;
    virtual QString UserName() const = 0;
    virtual QString password() const = 0;
    virtual QString startdir() const = 0;
    virtual QString server_list() const = 0; // the selected description; empty when none
    virtual bool BinaryMode() const = 0;
    virtual bool ASCIIMode() const = 0;
    virtual bool AutoMode() const = 0;
};

ProfileEditorView* CurrentProfileEditor();
void SetCurrentProfileEditor(ProfileEditorView* editor);

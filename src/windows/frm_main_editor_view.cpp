#include "windows/frm_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// ProfileEditorView: a session reads the editor's fields as they stand, saved or not.

QString frmMain::hostname() const
{
    return editor.hostname->text();
}

QString frmMain::port() const
{
    return editor.port->text();
}

QString frmMain::UserName() const
{
    return editor.UserName->text();
}

QString frmMain::password() const
{
    return editor.password->text();
}

QString frmMain::startdir() const
{
    return editor.startdir->text();
}

QString frmMain::server_list() const
{
    return editor.server_list->currentText();
}

bool frmMain::BinaryMode() const
{
    return editor.BinaryMode->isChecked();
}

bool frmMain::ASCIIMode() const
{
    return editor.ASCIIMode->isChecked();
}

bool frmMain::AutoMode() const
{
    return editor.AutoMode->isChecked();
}

#include "windows/frm_main.h"

#include "platform/unwind.h"

#include <QCloseEvent>

frmMain::frmMain(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Dropvane!"));
}

void frmMain::Load()
{
    show();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    MarkProgramExit();
    event->accept();
}

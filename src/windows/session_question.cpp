#include "windows/session_question.h"

#include "platform/unwind.h"
#include "windows/form_dialogs.h"

#include <QMessageBox>
#include <QPushButton>

bool AskSessionQuestion(QMessageBox& box, const QString& goOnText)
{
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(goOnText);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel Session"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    PrepareFormDialog(&box);
    int answer = QMessageBox::Cancel;
    {
        // What runs while the window waits are event handlers: they must not unwind through it.
        EventHandlerScope handlers;
        answer = box.exec();
    }
    return answer == QMessageBox::Ok && !ProgramExitRequested();
}

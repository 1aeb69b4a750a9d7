#include "windows/key_passphrase_question.h"

#include "platform/unwind.h"
#include "windows/form_dialogs.h"

#include <QInputDialog>
#include <QLineEdit>

QString AskForKeyPassphrase(const QString& keyFile, QWidget* parent)
{
    QInputDialog box(parent);
    box.setWindowTitle(QStringLiteral("Key Passphrase"));
    box.setLabelText(QStringLiteral("The key file\n") + keyFile + QStringLiteral("\nneeds its passphrase:"));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Password);
    box.setWindowModality(Qt::ApplicationModal);
    PrepareFormDialog(&box);
    int answer = QDialog::Rejected;
    {
        // What runs while the window waits are event handlers: they must not unwind through it.
        EventHandlerScope handlers;
        answer = box.exec();
    }
    if (answer != QDialog::Accepted || ProgramExitRequested())
        return QString();
    return box.textValue();
}

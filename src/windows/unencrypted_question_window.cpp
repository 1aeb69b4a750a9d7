#include "windows/unencrypted_question_window.h"

#include "windows/session_question.h"

#include <QCheckBox>
#include <QMessageBox>

QString SendUnencryptedQuestion()
{
    return QStringLiteral("This server does not offer an encrypted connection. Your user name, password and files "
                          "would be sent unencrypted. Send them unencrypted?");
}

SendUnencryptedAnswer AskToSendUnencrypted(QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unencrypted Connection"), SendUnencryptedQuestion(),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    auto* doNotAskAgain = new QCheckBox(QStringLiteral("Do not ask again for this profile"), &box);
    doNotAskAgain->setObjectName(QStringLiteral("DoNotAskAgain"));
    box.setCheckBox(doNotAskAgain);
    SendUnencryptedAnswer chosen;
    chosen.send = AskSessionQuestion(box, QStringLiteral("Send Unencrypted"));
    chosen.doNotAskAgain = chosen.send && doNotAskAgain->isChecked();
    return chosen;
}

#include "windows/password_key_texts.h"

#include <QRegularExpression>

QString ShellWord(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString KeyRefusedMessage(const PasswordKeyRefusal& refusal)
{
    using Reason = PasswordKeyRefusal::Reason;
    const QString thing = refusal.folder ? QStringLiteral("Folder") : QStringLiteral("File");
    const QString subject = QStringLiteral("The Password Key ") + thing + QLatin1Char(' ') + refusal.path;
    switch (refusal.reason) {
    case Reason::OpenToOthers:
        return subject
            + QStringLiteral(" Can Be Read Or Written By Other Users, So It Is Not Used!  To Fix It, Run: chmod ")
            + (refusal.folder ? QStringLiteral("700 ") : QStringLiteral("600 ")) + ShellWord(refusal.path);
    case Reason::OtherOwner:
        return subject + QStringLiteral(" Belongs To Another User, So It Is Not Used!  To Fix It, Run As Root: chown ")
            + ShellWord(refusal.userName) + QLatin1Char(' ') + ShellWord(refusal.path);
    case Reason::SymbolicLink:
        return subject + QStringLiteral(" Is A Symbolic Link, So It Is Not Used!  To Fix It, Put The ") + thing
            + QStringLiteral(" It Points To In Its Place.");
    case Reason::None:
        break;
    }
    return QString();
}

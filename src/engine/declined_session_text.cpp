#include "engine/declined_session_text.h"

QString DeclinedSessionText()
{
    return QStringLiteral("You chose not to transfer any files.");
}

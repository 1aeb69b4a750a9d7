#pragma once

#include "session/session_requests.h"

#include <QString>

class QWidget;

// The window that asks whether to go on with a server that refused encryption: modal, titled
// "Unencrypted Connection", with the question, the buttons "Send Unencrypted" and "Cancel Session" (the
// default, and what Escape and closing the window mean), and the checkbox "Do not ask again for this
// profile". Sending only for the send button, and not when an exit was asked for meanwhile; the checkbox
// counts only with sending.
SendUnencryptedAnswer AskToSendUnencrypted(QWidget* parent);

// The window's question.
QString SendUnencryptedQuestion();

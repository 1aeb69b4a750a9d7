#pragma once

#include <QString>

class QWidget;

// Asks for the passphrase of an SSH private key file that cannot be opened without one: modal, titled
// "Key Passphrase", the text hidden as it is typed. The empty text when the user cancelled, or an exit
// was asked for meanwhile. The passphrase is used for this session only.
QString AskForKeyPassphrase(const QString& keyFile, QWidget* parent);

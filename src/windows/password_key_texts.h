#pragma once

#include "settings/password_key_file.h"

#include <QString>

// What is wrong with a refused password key, and the command or step that puts it right.
QString KeyRefusedMessage(const PasswordKeyRefusal& refusal);

// The text as one word of a shell command: unchanged when no shell gives any of its characters a meaning,
// otherwise in single quotes.
QString ShellWord(const QString& text);

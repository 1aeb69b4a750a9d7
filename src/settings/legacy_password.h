#pragma once

#include <QString>

// The old stored password form, read and never written: upper-case hexadecimal digits only, two per
// character, the k-th pair (from 1) being the character's Windows-1252 code plus k - 1.

// True for a non-empty text of upper-case hexadecimal digits only.
bool IsLegacyPasswordForm(const QString& stored);

// The password of a legacy value; a single digit left over at the end is ignored ("6163656" reads
// "abc"). A pair that gives a code below 0 makes the value unreadable: the result is empty and
// *unreadable is set.
QString DecodeLegacyPassword(const QString& stored, bool* unreadable);

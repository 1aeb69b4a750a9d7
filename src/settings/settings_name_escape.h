#pragma once

#include <QString>

// Section and key names as the settings file's reader sees them. QSettings percent-encodes most
// characters itself, but it takes "/" and "\" as separators between groups and keys, and it writes a
// group spelled "general" in any case as [%General], which reads back as "General". So only "/", "\"
// and the escape character "%" are escaped here (as "%2F", "%5C", "%25"), plus the first letter of the
// other spellings of "general", and a plainly named section stays plain in the file.

// A key name as passed to QSettings.
QString EscapeKeyName(const QString& name);

// A section's group as passed to QSettings: as for a key, and a spelling of "general" other than
// "General" gets its first letter escaped so that it keeps its case.
QString EscapeSectionName(const QString& name);

// Undoes either escape: "%" followed by two upper-case hexadecimal digits is that character; any other
// "%" stays as it is.
QString UnescapeSettingsName(const QString& escaped);

#pragma once

#include <QString>
#include <QStringList>

// The stored extension list puts "/" before every extension. Reading splits at every "/" and drops the
// first piece, so a value without a leading "/" loses its first extension, an empty value gives no
// extensions, and "//" gives one empty piece.
QStringList ReadExtensionList(const QString& stored);

// "/" followed by each entry whose trimmed text is not empty, in order; the entries themselves are kept
// as they are. No entries give the empty string.
QString WriteExtensionList(const QStringList& entries);

#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// GoogleTest prints these as text in its failure messages, instead of as lists of bytes.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// An error raised by CProgressBar: a number, the property that raised it and a description.
class ProgressBarError : public std::runtime_error
{
public:
    ProgressBarError(qint32 number, const QString& source, const QString& description);

    qint32 Number() const { return number_; }
    const QString& Source() const { return source_; }
    const QString& Description() const { return description_; }

private:
    qint32 number_;
    QString source_;
    QString description_;
};

constexpr qint32 kCanvasErrorNumber = static_cast<qint32>(0x80040001u);
constexpr qint32 kMinErrorNumber = static_cast<qint32>(0x80040002u);
constexpr qint32 kMaxErrorNumber = static_cast<qint32>(0x80040003u);

#include "widgets/progress_bar_error.h"

ProgressBarError::ProgressBarError(qint32 number, const QString& source, const QString& description)
    : std::runtime_error(description.toStdString())
    , number_(number)
    , source_(source)
    , description_(description)
{
}

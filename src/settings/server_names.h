#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The descriptions listed in "ServerNames": every key but the placeholder "dummy" (compared exactly).
QStringList DescriptionsFromServerNames(const QList<QPair<QString, QString>>& serverNames);

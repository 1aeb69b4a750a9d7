#pragma once

#include <QStringList>

class QMimeData;

// The local paths of a drag, in the order of its URL list, each taken whole; empty when it carries none.
QStringList DroppedLocalPaths(const QMimeData* mimeData);

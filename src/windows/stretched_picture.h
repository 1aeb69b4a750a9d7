#pragma once

#include <QString>

class QLabel;

// Shows a picture stretched to the label's box, scaled smoothly once (a label's own stretching picks
// pixels without smoothing). The label keeps stretching it should its box change.
void SetStretchedPicture(QLabel* label, const QString& path);

#pragma once

class QWidget;

// The forms' frames: an etched border with the caption set into its top line, left, as the forms were
// drawn. Without it the style puts the caption above the border and the border runs through the controls
// placed just below the frame's top. Applies to every frame of the window, and to the dialogs it parents.
void UseFormFrameStyle(QWidget* window);

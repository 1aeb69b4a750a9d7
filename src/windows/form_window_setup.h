#pragma once

#include <QString>

class QWidget;

// What every secondary form sets up first: its object name (by which other code finds it), deletion when
// it closes, its caption, the program's icon and the forms' usual face, which its controls inherit.
void SetUpFormWindow(QWidget* window, const char* name, const QString& caption);

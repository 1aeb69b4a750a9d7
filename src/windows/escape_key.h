#pragma once

#include <functional>

class QWidget;

// Esc anywhere in the window runs action, as a dialog's Cancel would.
void OnEscape(QWidget* window, std::function<void()> action);

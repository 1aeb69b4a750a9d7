#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Stands in for the About window until that window is built: the program's name, version and a
// close button. Shown not modal; at most one is open.
class AboutPlaceholder : public QWidget
{
    Q_OBJECT
public:
    QLabel* Title = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    friend AboutPlaceholder& ShowAboutPlaceholder();
    AboutPlaceholder();
};

// The open placeholder, or nullptr.
AboutPlaceholder* LoadedAboutPlaceholder();
// Shows the placeholder (brings it forward when it is open already); the caller places it.
AboutPlaceholder& ShowAboutPlaceholder();

#pragma once

#include <QWidget>

// The main window: drop target, profile list and editor. (Grows into the full window.)
class frmMain : public QWidget
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    void Load();

protected:
    void closeEvent(QCloseEvent* event) override;
};

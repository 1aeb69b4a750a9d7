#pragma once

#include "platform/system_records.h"
#include "windows/sys_info_texts.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

// The system information window: processor, operating system and memory figures of this machine, read
// once when it loads. `cmdEnd` and the close box unload it. At most one is open.
class SysInfo : public QWidget
{
    Q_OBJECT
public:
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    // Caption labels Label1(0) to Label1(6) of the system rows.
    std::array<QLabel*, 7> Label1{};
    QLabel* CPU = nullptr;
    QLabel* NumProc = nullptr;
    QLabel* OS = nullptr;
    QLabel* OSVer = nullptr;
    QLabel* OSBuild = nullptr;
    QLabel* SP = nullptr;
    QLabel* OEMID = nullptr;
    // Caption labels of the memory rows: Label0(0) and Label0(2) to Label0(6); index 1 is unused.
    std::array<QLabel*, 7> Label0{};
    // Value labels lbMemStat(1) to lbMemStat(6); index 0 is unused.
    std::array<QLabel*, 7> lbMemStat{};
    QPushButton* cmdEnd = nullptr;

    // The load's steps 3 to 8: the value labels from the three records. A value too long for its box
    // (a distribution's or a processor's full name) wraps, and its box, the rows below it, their frame
    // and the window grow to show it whole; values that fit leave every place as built.
    void Fill(const VersionRecord& version, const SystemRecord& system, const MemoryRecord& memory);
    // What the value labels show.
    SysInfoTexts Shown() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend SysInfo& ShowSysInfoWindow();
    SysInfo();
    void BuildControls();
    void Load();
    // Lays the rows out from their built places, each value box as tall as its text needs.
    void FitValues();
};

// The open system information window, or nullptr; never opens it.
SysInfo* LoadedSysInfoWindow();

// Opens the window, not modal: it places itself over the main window and fills itself from the running
// system. While it is open it is only brought forward, not filled again.
SysInfo& ShowSysInfoWindow();

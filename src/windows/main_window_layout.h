#pragma once

#include "windows/form_geometry.h"

#include <QString>

// The main window's places in twips (left, top, width, height), and the values that the LessMore button
// switches between the full and the compact layout.

namespace MainWindowPlaces {
inline constexpr int kClientWidth = 6735;
// Server Setup has no room left for the Connection Settings button: it gets a row of its own below the
// transfer mode, and the frames around it and the full layout grow by that row. Every control keeps its
// place.
inline constexpr int kConnectionRow = 405;
inline constexpr int kFullClientHeight = 4665 + kConnectionRow;
// The full layout's outer height is 5475: the caption and borders take the rest.
inline constexpr int kCaptionAndBorders = 405;

// On the client area.
inline constexpr ControlTwips kDragArea{120, 120, 2055, 2295};
inline constexpr ControlTwips kOptionButton{120, 2460, 2055, 495};
inline constexpr ControlTwips kAbout{120, 3000, 2055, 495};
inline constexpr ControlTwips kHelp{120, 3540, 2055, 495};
inline constexpr ControlTwips kExit{120, 4080, 2055, 495};
inline constexpr ControlTwips kFrame1{2280, 120, 4335, 4455 + kConnectionRow};
// In drag_area.
inline constexpr ControlTwips kImage1{0, 240, 2040, 2040};
// In Frame1.
inline constexpr ControlTwips kLessMore{3600, 180, 615, 225};
inline constexpr ControlTwips kFrame4{120, 360, 4095, 1095};
inline constexpr ControlTwips kServerList{240, 600, 3735, 315};
inline constexpr ControlTwips kAddButton{240, 960, 855, 375};
inline constexpr ControlTwips kSaveButton{1200, 960, 855, 375};
inline constexpr ControlTwips kDeleteButton{2160, 960, 855, 375};
inline constexpr ControlTwips kRename{3120, 960, 855, 375};
inline constexpr ControlTwips kFrame2{120, 1560, 4095, 2775 + kConnectionRow};
// In Frame2.
inline constexpr ControlTwips kLabel2{120, 270, 2775, 195};
inline constexpr ControlTwips kHostname{120, 465, 2775, 315};
inline constexpr ControlTwips kLabel6{3000, 270, 975, 195};
inline constexpr ControlTwips kPort{3000, 465, 975, 315};
inline constexpr ControlTwips kLabel3{120, 855, 1875, 195};
inline constexpr ControlTwips kUserName{120, 1050, 1875, 315};
inline constexpr ControlTwips kLabel4{2100, 855, 1875, 195};
inline constexpr ControlTwips kPassword{2100, 1050, 1875, 315};
inline constexpr ControlTwips kLabel1{120, 1440, 3855, 195};
inline constexpr ControlTwips kStartdir{120, 1635, 3855, 315};
inline constexpr ControlTwips kFrame3{120, 2025, 3855, 675};
// Below Frame3, right-aligned with the port and the directory.
inline constexpr ControlTwips kConnectionButton{2040, 2760, 1935, 345};
// Below Frame3, left of the Connection Settings button: two lines of the first run's hint.
inline constexpr ControlTwips kFirstProfileHint{120, 2730, 1860, 405};
// In Frame3.
inline constexpr ControlTwips kBinaryMode{240, 300, 1095, 285};
inline constexpr ControlTwips kASCIIMode{1440, 300, 1095, 285};
inline constexpr ControlTwips kAutoMode{2640, 300, 1095, 285};
} // namespace MainWindowPlaces

// What the layout switch changes. The window's width never changes.
struct MainWindowLayout
{
    int outerHeight;
    int frame1Height;
    int dragAreaHeight;
    int image1Left;
    int image1Width;
    int image1Height;
    QString lessMoreCaption;
    QString lessMoreToolTip;
};

MainWindowLayout FullMainWindowLayout();
MainWindowLayout CompactMainWindowLayout();

// The caption of LessMore is the layout's only state: "<<" means the full layout is shown, and the next
// click applies the compact one.
MainWindowLayout LayoutAfterSwitch(const QString& lessMoreCaption);

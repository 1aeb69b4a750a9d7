#include "windows/main_window_layout.h"

MainWindowLayout FullMainWindowLayout()
{
    using namespace MainWindowPlaces;
    return {kFullClientHeight + kCaptionAndBorders,
            kFrame1.height,
            2295,
            0,
            2040,
            2040,
            QStringLiteral("<<"),
            QStringLiteral("Show Less")};
}

MainWindowLayout CompactMainWindowLayout()
{
    return {2070, 1500, 1500, 480, 1140, 1200, QStringLiteral(">>"), QStringLiteral("Show More")};
}

MainWindowLayout LayoutAfterSwitch(const QString& lessMoreCaption)
{
    return lessMoreCaption == QLatin1String("<<") ? CompactMainWindowLayout() : FullMainWindowLayout();
}

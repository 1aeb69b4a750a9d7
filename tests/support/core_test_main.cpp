// One QCoreApplication for the whole test process of a suite whose code links no Qt Widgets, so such a
// suite cannot come to depend on a window or a widget. Each test case runs in a process of its own under
// ctest, so every case starts with empty settings and data folders.

#include "support/temp_xdg.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TempXdg::InstallForProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dropvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Dropvane"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

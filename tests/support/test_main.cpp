// One QApplication for the whole test process. Each test case runs in a process of its own under
// ctest; run as one process, the settings and data folders are emptied before every case, so every case
// starts with them empty either way.

#include "support/temp_xdg.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class FreshXdgFolders : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { TempXdg::ForProcess().Clear(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TempXdg::InstallForProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshXdgFolders);
    return RUN_ALL_TESTS();
}

// One QApplication for the whole test process. Every test case starts as the program does: fresh
// settings and data folders, and the process-wide state reset; whatever windows a case left open are
// closed after it. So a test binary passes run by ctest (a case per process) and run as one process.

#include "platform/process_state.h"
#include "support/temp_xdg.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
void DeleteLeftoverWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows << window;
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FreshStateForEachCase : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        TempXdg::InstallForTest();
        ResetProcessState();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        DeleteLeftoverWindows();
        ResetProcessState();
        TempXdg::RemoveForTest();
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEachCase);
    return RUN_ALL_TESTS();
}

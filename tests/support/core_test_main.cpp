// One QCoreApplication for the whole test process of a suite whose code links no Qt Widgets, so such a
// suite cannot come to depend on a window or a widget. Every case starts from fresh state.

#include "support/fresh_state_per_case.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dropvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Dropvane"));
    ::testing::InitGoogleTest(&argc, argv);
    FreshStatePerCase();
    return RUN_ALL_TESTS();
}

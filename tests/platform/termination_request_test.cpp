#include "platform/termination_request.h"

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

// The signal handler writes one byte per signal to a socket pair that the event loop reads. Signals
// that come faster than the loop reads fill the pair: the handler must then neither block (the program
// would hang inside the signal) nor leave its failed write's errno to the code it interrupted.
TEST(TerminationRequest, AFloodOfSignalsNeitherBlocksNorChangesErrno)
{
    int requests = 0;
    HandleTerminationRequests([&] { ++requests; });
    for (int i = 0; i < 20000; ++i)
        std::raise(SIGTERM);
    errno = 4321;
    std::raise(SIGTERM);
    EXPECT_EQ(errno, 4321);
    for (int i = 0; i < 100 && requests == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(requests, 0);
}

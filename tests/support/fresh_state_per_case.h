#pragma once

#include <functional>

// Makes every test case start as the program does: fresh settings and data folders, and the
// process-wide state reset. afterEachCase runs when a case ends, before the reset (the widget suites
// delete the windows a case left open there). So a test binary passes run by ctest, a case per process,
// and run as one process. Called by the test mains before RUN_ALL_TESTS.
void FreshStatePerCase(std::function<void()> afterEachCase = {});

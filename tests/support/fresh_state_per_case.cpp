/*
 * Hooks a listener into GoogleTest that installs the test folders and resets the process state
 * before a case, then at its end runs the optional callback, resets again and removes the folders.
 */
#include "support/fresh_state_per_case.h"

#include "platform/process_state.h"
#include "support/temp_xdg.h"

#include <gtest/gtest.h>

namespace {
class FreshStateListener : public ::testing::EmptyTestEventListener
{
public:
    explicit FreshStateListener(std::function<void()> afterEachCase)
        : afterEachCase(std::move(afterEachCase))
    {
    }

private:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        TempXdg::InstallForTest();
        ResetProcessState();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (afterEachCase)
            afterEachCase();
        ResetProcessState();
        TempXdg::RemoveForTest();
    }

    std::function<void()> afterEachCase;
};
} // namespace

// GoogleTest's listener list takes ownership of the appended object, so it is not freed here.
void FreshStatePerCase(std::function<void()> afterEachCase)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener(std::move(afterEachCase)));
}

#include "session/cancel_token.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

TEST(CancelToken, RunsEachCallbackOnceWhoeverCancelsAndHowOften)
{
    CancelToken token;
    std::atomic<int> first = 0;
    std::atomic<int> second = 0;
    std::atomic<int> unregistered = 0;
    const CancelToken::Registration a = token.OnCancel([&] { ++first; });
    const CancelToken::Registration b = token.OnCancel([&] { ++second; });
    {
        const CancelToken::Registration gone = token.OnCancel([&] { ++unregistered; });
    }
    EXPECT_FALSE(token.IsCancelled());

    std::vector<std::thread> cancellers;
    for (int i = 0; i < 4; ++i)
        cancellers.emplace_back([&] { token.Cancel(); });
    for (std::thread& canceller : cancellers)
        canceller.join();
    token.Cancel();

    EXPECT_TRUE(token.IsCancelled());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(unregistered, 0);
}

TEST(CancelToken, ACallbackRegisteredAfterTheCancelRunsAtOnceOnTheRegisteringThread)
{
    CancelToken token;
    token.Cancel();
    std::optional<std::thread::id> ranOn;
    const CancelToken::Registration late = token.OnCancel([&] { ranOn = std::this_thread::get_id(); });
    ASSERT_TRUE(ranOn.has_value());
    EXPECT_EQ(*ranOn, std::this_thread::get_id());
}

TEST(CancelToken, ARegistrationMovedElsewhereKeepsItsCallback)
{
    CancelToken token;
    int runs = 0;
    CancelToken::Registration kept;
    {
        CancelToken::Registration made = token.OnCancel([&] { ++runs; });
        kept = std::move(made);
    }
    token.Cancel();
    EXPECT_EQ(runs, 1);
}

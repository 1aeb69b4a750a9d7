#include "session/cancel_token.h"
#include "session/session_requests.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

// Stands in for the user-interface side: answers each question from a thread of its own, or keeps it
// unanswered for the test to withdraw.
class AnsweringThread : public SessionRequests
{
public:
    explicit AnsweringThread(bool answers)
        : answers_(answers)
    {
    }
    ~AnsweringThread() override
    {
        if (answerer_.joinable())
            answerer_.join();
    }

    void RequestTrustCertificate(const UntrustedCertificate& certificate, RequestReply<bool> reply) override
    {
        reply.OnWithdrawn([this] { ++withdrawals; });
        asked = certificate.fingerprint;
        if (answers_)
            Answer(std::thread([reply]() mutable { reply.Give(true); }));
        else
            kept_ = reply;
        put = true;
    }
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override
    {
        reply.OnWithdrawn([this] { ++withdrawals; });
        if (answers_)
            Answer(std::thread([reply]() mutable { reply.Give({true, true}); }));
    }

    RequestReply<bool>& Kept() { return kept_; }

    QString asked;
    std::atomic<bool> put = false;
    std::atomic<int> withdrawals = 0;

private:
    void Answer(std::thread answerer)
    {
        if (answerer_.joinable())
            answerer_.join();
        answerer_ = std::move(answerer);
    }

    bool answers_;
    std::thread answerer_;
    RequestReply<bool> kept_;
};

TEST(SessionRequests, TheAnswerGivenOnAnotherThreadReachesTheAskingOne)
{
    AnsweringThread questions(true);
    CancelToken cancel;
    EXPECT_TRUE(AskTrustCertificate(questions, {QStringLiteral("AB:CD"), {}, {}, {}, {}, {}}, cancel));
    EXPECT_EQ(questions.asked, QStringLiteral("AB:CD"));
    const SendUnencryptedAnswer answer = AskSendUnencrypted(questions, cancel);
    EXPECT_TRUE(answer.send);
    EXPECT_TRUE(answer.doNotAskAgain);
    EXPECT_EQ(questions.withdrawals, 0);
}

TEST(SessionRequests, ACancelWithdrawsTheQuestionOnceAndALateAnswerIsDropped)
{
    AnsweringThread questions(false);
    CancelToken cancel;
    std::atomic<bool> trusted = true;
    std::thread asker([&] { trusted = AskTrustCertificate(questions, {}, cancel); });
    while (!questions.put)
        std::this_thread::yield();
    cancel.Cancel();
    asker.join();
    EXPECT_FALSE(trusted);
    EXPECT_EQ(questions.withdrawals, 1);
    questions.Kept().Give(true);
    EXPECT_TRUE(questions.Kept().Withdrawn());
    cancel.Cancel();
    EXPECT_EQ(questions.withdrawals, 1);
}

TEST(SessionRequests, ASessionCancelledBeforeItAsksPutsNoQuestion)
{
    AnsweringThread questions(true);
    CancelToken cancel;
    cancel.Cancel();
    EXPECT_FALSE(AskTrustCertificate(questions, {}, cancel));
    EXPECT_FALSE(AskSendUnencrypted(questions, cancel).send);
    EXPECT_TRUE(questions.asked.isNull());
}

TEST(RequestReply, TheFirstAnswerCountsAndACancelAfterItWithdrawsNothing)
{
    RequestReply<int> reply;
    CancelToken cancel;
    int withdrawals = 0;
    reply.OnWithdrawn([&] { ++withdrawals; });
    reply.Give(1);
    reply.Give(2);
    EXPECT_EQ(reply.Wait(cancel), 1);
    cancel.Cancel();
    EXPECT_FALSE(reply.Withdrawn());
    EXPECT_EQ(withdrawals, 0);
}

TEST(RequestReply, AWithdrawnQuestionTellsALateWatcherAtOnceAndTakesNoAnswer)
{
    RequestReply<int> reply;
    CancelToken cancel;
    cancel.Cancel();
    EXPECT_EQ(reply.Wait(cancel), std::nullopt);
    int withdrawals = 0;
    reply.OnWithdrawn([&] { ++withdrawals; });
    EXPECT_EQ(withdrawals, 1);
    reply.Give(3);
    EXPECT_EQ(reply.Wait(cancel), std::nullopt);
}

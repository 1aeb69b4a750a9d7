#include "session/cancel_token.h"

#include <utility>

CancelToken::Registration::Registration(std::unique_ptr<Callback> callback)
    : callback_(std::move(callback))
{
}

void CancelToken::Cancel()
{
    source_.request_stop();
}

bool CancelToken::IsCancelled() const
{
    return source_.stop_requested();
}

CancelToken::Registration CancelToken::OnCancel(std::function<void()> callback) const
{
    return Registration(std::make_unique<Registration::Callback>(source_.get_token(), std::move(callback)));
}

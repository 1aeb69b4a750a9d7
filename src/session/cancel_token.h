#pragma once

#include <functional>
#include <memory>
#include <stop_token>

// The one way to stop a session, from any thread: Abort and the program's exit cancel it, the engine
// asks IsCancelled() between its steps, and what waits outside the engine's reach (a blocking socket
// call, a question to the user) registers a callback that ends the wait (the engine shuts its sockets
// down there). Each callback runs once, on the thread that cancels, or at once on the registering thread
// when the token is cancelled already.
class CancelToken
{
public:
    // Unregisters its callback when it goes: afterwards the callback never starts, and when it is running
    // on another thread the destructor waits until it is over.
    class Registration
    {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept = default;
        Registration& operator=(Registration&&) noexcept = default;

    private:
        friend class CancelToken;
        using Callback = std::stop_callback<std::function<void()>>;
        explicit Registration(std::unique_ptr<Callback> callback);
        std::unique_ptr<Callback> callback_;
    };

    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // The first call runs the registered callbacks; later calls do nothing.
    void Cancel();
    bool IsCancelled() const;
    [[nodiscard]] Registration OnCancel(std::function<void()> callback) const;

private:
    std::stop_source source_;
};

#pragma once

#include "session/cancel_token.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The questions a session puts to the user while it runs. The engine's thread asks and waits; the
// user-interface thread shows the question and answers. A cancelled session withdraws its question: the
// asking thread goes on at once with "no", and the user-interface side closes what it shows.
//
// The answers and facts are plain values of their own here, below the FTP client: ftp/ adapts its
// CertificateFacts and UnencryptedAnswer to them field by field.

// What the user is shown of a server certificate that could not be verified.
struct UntrustedCertificate
{
    QString fingerprint; // SHA-256, upper-case hex pairs joined by colons
    QString subject;
    QString issuer;
    QString validFrom; // "yyyy-MM-dd HH:mm:ss UTC"
    QString validTo;
    QStringList errors; // why it could not be verified, one text each
    // Which server offered it, and for which profile.
    QString host{};
    QString port{};
    QString profile{};
};

// What the user is shown of an SSH server's host key that neither the user's known hosts nor the profile
// know.
struct UnknownHostKey
{
    QString hostAndPort; // "host:port"
    QString keyType; // "ED25519", "ECDSA", "RSA"
    QString fingerprint; // as ssh-keygen prints it: "SHA256:" and base64 without padding
    QString profile; // the description of the profile the session runs for, to name in the question
};

// The answer to a server that refused encryption.
struct SendUnencryptedAnswer
{
    bool send = false; // otherwise the session is cancelled
    bool doNotAskAgain = false; // counts only with send
};

// The answer to one question, shared by the thread that waits for it and the side that answers it.
// Copies are handles to the same answer.
template <typename Answer> class RequestReply
{
public:
    RequestReply()
        : state_(std::make_shared<State>())
    {
    }

    // The user-interface side: the first answer counts; one given after the question was withdrawn is
    // dropped.
    void Give(const Answer& answer)
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->answer || state_->withdrawn)
            return;
        state_->answer = answer;
        state_->changed.notify_all();
    }
    bool Withdrawn() const
    {
        const std::lock_guard lock(state_->mutex);
        return state_->withdrawn;
    }
    // Runs once when the asking side withdraws the question, on the thread that withdraws it; at once
    // when it is withdrawn already. One callback per question.
    void OnWithdrawn(std::function<void()> callback)
    {
        {
            const std::lock_guard lock(state_->mutex);
            if (!state_->withdrawn) {
                state_->onWithdrawn = std::move(callback);
                return;
            }
        }
        callback();
    }

    // The asking side: waits for the answer; nothing when the token was cancelled first, which
    // withdraws the question.
    std::optional<Answer> Wait(const CancelToken& cancel)
    {
        const CancelToken::Registration withdrawOnCancel = cancel.OnCancel([state = state_] { Withdraw(*state); });
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->answer || state_->withdrawn; });
        return state_->withdrawn ? std::nullopt : state_->answer;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<Answer> answer;
        bool withdrawn = false;
        std::function<void()> onWithdrawn;
    };

    static void Withdraw(State& state)
    {
        std::function<void()> callback;
        {
            const std::lock_guard lock(state.mutex);
            if (state.answer || state.withdrawn)
                return;
            state.withdrawn = true;
            callback = std::move(state.onWithdrawn);
            state.changed.notify_all();
        }
        if (callback)
            callback();
    }

    std::shared_ptr<State> state_;
};

// The user-interface side of the questions. Each call returns at once and answers through reply later,
// on the user-interface thread; called on that thread itself (a session that still runs there), it asks
// there and then and has answered when it returns.
class SessionRequests
{
public:
    virtual ~SessionRequests() = default;

    virtual void RequestTrustCertificate(const UntrustedCertificate& certificate, RequestReply<bool> reply) = 0;
    virtual void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) = 0;
    // SFTP's questions; a side that cannot ask them trusts no host key and knows no passphrase.
    virtual void RequestTrustHostKey(const UnknownHostKey& hostKey, RequestReply<bool> reply)
    {
        (void)hostKey;
        reply.Give(false);
    }
    // The passphrase of a private key file; the empty text when the user gave none.
    virtual void RequestKeyPassphrase(const QString& keyFile, RequestReply<QString> reply)
    {
        (void)keyFile;
        reply.Give(QString());
    }
};

// The engine's side: asks and waits for the answer, or for the token. True to trust the certificate for
// the profile; a cancelled session trusts nothing.
bool AskTrustCertificate(SessionRequests& requests, const UntrustedCertificate& certificate, const CancelToken& cancel);
// A cancelled session trusts no host key and gets no passphrase (the empty text).
bool AskTrustHostKey(SessionRequests& requests, const UnknownHostKey& hostKey, const CancelToken& cancel);
QString AskKeyPassphrase(SessionRequests& requests, const QString& keyFile, const CancelToken& cancel);
// A cancelled session sends nothing unencrypted.
SendUnencryptedAnswer AskSendUnencrypted(SessionRequests& requests, const CancelToken& cancel);

#include "session/session_requests.h"

bool AskTrustCertificate(SessionRequests& requests, const UntrustedCertificate& certificate, const CancelToken& cancel)
{
    if (cancel.IsCancelled())
        return false;
    RequestReply<bool> reply;
    requests.RequestTrustCertificate(certificate, reply);
    return reply.Wait(cancel).value_or(false);
}

SendUnencryptedAnswer AskSendUnencrypted(SessionRequests& requests, const CancelToken& cancel)
{
    if (cancel.IsCancelled())
        return {};
    RequestReply<SendUnencryptedAnswer> reply;
    requests.RequestSendUnencrypted(reply);
    return reply.Wait(cancel).value_or(SendUnencryptedAnswer{});
}

bool AskTrustHostKey(SessionRequests& requests, const UnknownHostKey& hostKey, const CancelToken& cancel)
{
    if (cancel.IsCancelled())
        return false;
    RequestReply<bool> reply;
    requests.RequestTrustHostKey(hostKey, reply);
    return reply.Wait(cancel).value_or(false);
}

QString AskKeyPassphrase(SessionRequests& requests, const QString& keyFile, const CancelToken& cancel)
{
    if (cancel.IsCancelled())
        return QString();
    RequestReply<QString> reply;
    requests.RequestKeyPassphrase(keyFile, reply);
    return reply.Wait(cancel).value_or(QString());
}

#pragma once

#include "session/session_requests.h"

#include <QList>

// The session's questions answered at once with the answers the test sets, each noted as it is asked.
class AnsweringSessionRequests : public SessionRequests
{
public:
    void RequestTrustCertificate(const UntrustedCertificate& certificate, RequestReply<bool> reply) override
    {
        askedToTrust << certificate;
        reply.Give(trustAnswer);
    }
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override
    {
        ++askedToSendUnencrypted;
        reply.Give(unencryptedAnswer);
    }

    bool trustAnswer = false;
    QList<UntrustedCertificate> askedToTrust;
    SendUnencryptedAnswer unencryptedAnswer;
    int askedToSendUnencrypted = 0;
};

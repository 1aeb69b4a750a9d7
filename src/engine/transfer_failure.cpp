#include "engine/transfer_failure.h"

#include "ftp/socket_error.h"
#include "platform/unwind.h"
#include "session/upload_target.h"

#include <exception>
#include <new>

namespace {

void EndFailedStep(UploadTarget& target, const SessionTearDown& tearDown)
{
    try {
        target.TearDown(tearDown);
    } catch (const SessionUnwind&) {
    }
}

void EndFailedStep(UploadTarget& target, const QString& message)
{
    EndFailedStep(target, SessionTearDown{message, true, std::nullopt});
}

} // namespace

bool RunEndingFailures(UploadTarget& target, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const SessionUnwind&) {
    } catch (const SocketError& error) {
        // The connection ended it: the server is named, and what lies behind the message.
        EndFailedStep(target, SessionTearDown{error.Message(), true, TearDownCause{error.Reason(), {}, {}, {}}});
    } catch (const std::bad_alloc&) {
        EndFailedStep(target, QStringLiteral("The session ended because there was not enough memory to go on."));
    } catch (const std::exception& error) {
        EndFailedStep(target,
                      QStringLiteral("The session ended because of an unexpected error: %1")
                          .arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        EndFailedStep(target, QStringLiteral("The session ended because of an unexpected error."));
    }
    return false;
}

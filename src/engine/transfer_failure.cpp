#include "engine/transfer_failure.h"

#include "ftp/socket_error.h"
#include "platform/unwind.h"
#include "session/upload_target.h"

#include <exception>
#include <new>

namespace {

void EndFailedStep(UploadTarget& target, const QString& message)
{
    try {
        target.TearDown({message});
    } catch (const SessionUnwind&) {
    }
}

} // namespace

bool RunEndingFailures(UploadTarget& target, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const SessionUnwind&) {
    } catch (const SocketError& error) {
        EndFailedStep(target, error.Message());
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

#include "ftp/data_connection_session.h"

#include "platform/process_state.h"

namespace {
DataConnectionSessionRecord record;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { ResetDataConnectionSession(); });
} // namespace

DataConnectionSessionRecord& DataConnectionSession()
{
    return record;
}

void ResetDataConnectionSession()
{
    record = DataConnectionSessionRecord{};
}

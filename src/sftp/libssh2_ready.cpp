#include "sftp/libssh2_ready.h"

#include <libssh2.h>
#include <mutex>

void EnsureLibssh2Ready()
{
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

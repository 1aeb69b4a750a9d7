#pragma once

// libssh2's global set-up, made once for the process before its first session (libssh2_init is not
// safe to run on two threads at once).
void EnsureLibssh2Ready();

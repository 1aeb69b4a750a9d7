#pragma once

// Initialises libsodium on first use; false when it cannot be used, in which case nothing may be
// encrypted or decrypted.
bool SodiumReady();

#include "engine/run_session.h"

void RunSession(const UploadList& /*uploadList*/) { }

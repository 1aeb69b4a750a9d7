#include "session/session_config.h"

TransferMode TransferModeOf(bool binaryMode, bool /*asciiMode*/, bool autoMode)
{
    if (autoMode)
        return TransferMode::Auto;
    return binaryMode ? TransferMode::Binary : TransferMode::ASCII;
}

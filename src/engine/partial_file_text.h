#pragma once

#include "engine/connection_group.h"

#include <QString>

// What an abort left of a file on the server, for the error window: "/pub/big.iso: about 41.9 MB of
// 209.7 MB were sent; it is incomplete on the server", in the overall line's units.
QString PartialFileText(const FileOnTheWire& file);

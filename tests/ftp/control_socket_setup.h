#pragma once

#include "ftp/socket_control.h"

#include <QString>
#include <gtest/gtest.h>

// The control connection's settings as the connect step writes them.
void ConfigureControl(SocketControl& socket, const QString& port, int timeoutMs,
                      const QString& host = QStringLiteral("127.0.0.1"));

// The data connection's settings as the data-port step writes them.
void ConfigureData(SocketControl& socket, const QString& reportedAddress);

// Configures the control connection and connects it; on failure the result carries the socket's error.
::testing::AssertionResult ConnectControl(SocketControl& socket, const QString& port, int timeoutMs,
                                          const QString& host = QStringLiteral("127.0.0.1"));

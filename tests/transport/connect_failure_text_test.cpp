#include "transport/connect_failure_text.h"

#include <gtest/gtest.h>

// In the words of the system's own tools; the socket's text for the rest.
TEST(ConnectFailureText, NamesTheFailureAsTheSystemDoes)
{
    const QString host = QStringLiteral("ftp.example.org");
    EXPECT_EQ(ConnectFailureText(QAbstractSocket::HostNotFoundError, QStringLiteral("Host not found"), host),
              QStringLiteral("The name ftp.example.org is not known"));
    EXPECT_EQ(ConnectFailureText(QAbstractSocket::ConnectionRefusedError, QStringLiteral("Connection refused"), host),
              QStringLiteral("Connection refused"));
    EXPECT_EQ(ConnectFailureText(QAbstractSocket::NetworkError, QStringLiteral("Host unreachable"), host),
              QStringLiteral("No route to host"));
    EXPECT_EQ(ConnectFailureText(QAbstractSocket::NetworkError, QStringLiteral("Network unreachable"), host),
              QStringLiteral("Network is unreachable"));
    EXPECT_EQ(ConnectFailureText(QAbstractSocket::SocketAccessError, QStringLiteral("Permission denied"), host),
              QStringLiteral("Permission denied"));
}

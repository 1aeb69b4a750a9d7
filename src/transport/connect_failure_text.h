#pragma once

#include <QAbstractSocket>
#include <QString>

// Why a connect to host failed, in the words the user knows from the system's own tools: "Connection
// refused", "No route to host", "The name ftp.example.org is not known". qtText is the socket's own
// error text, used as it is for the failures not named here.
QString ConnectFailureText(QAbstractSocket::SocketError error, const QString& qtText, const QString& host);

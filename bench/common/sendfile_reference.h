#pragma once

#include <QString>

// A reference for the upload benchmark: the least an FTP client can do to store a file, in a process of
// its own. Plain POSIX sockets, its own dialogue (USER, PASS, TYPE I, PORT or PASV, STOR) and the file
// handed to the system with sendfile(2), no byte copied through the process. Run as
//   <benchmark> --sendfile-reference <port> <user> <password> <active|passive> <file> <remote path>
// against a server on 127.0.0.1; the remote path's folder must exist. Prints
//   reference: ok=1 bytes=<n>
// or ok=0 why=<reason>.

// The exit code when argv asks for the reference, otherwise -1.
int RunSendfileReferenceIfAsked(int argc, char** argv);

// The arguments that make a benchmark run the reference.
QStringList SendfileReferenceArguments(const QString& port, const QString& user, const QString& password, bool passive,
                                       const QString& file, const QString& remotePath);

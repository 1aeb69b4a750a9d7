#pragma once

#include <QString>

// Where a local path goes on the server: the remote tree mirrors each local path below the start
// directory. The root "/" of a local path plays the part of a drive and is dropped; every folder level
// below it becomes a remote level. So with the start directory /pub, /home/ann/site/index.htm is stored
// as /pub/home/ann/site/index.htm in the remote directory /pub/home/ann/site.
//
// The base is the start directory's text as typed, except that "/" alone gives the empty text, so that
// remote paths do not begin with two slashes, and that no remote path holds a "." or ".." level: such
// levels are resolved by their text, in the start directory and in the local path alike. Nothing else
// is normalised: a start directory that ends in "/" gives a doubled slash, as the server will be asked
// for it.

QString RemoteBase(const QString& startDirectory);

// The remote directory that mirrors a local folder.
QString RemoteFolderPath(const QString& base, const QString& localFolder);

struct RemoteFileTarget
{
    QString directory; // the remote folder the file goes into; the base itself for a file at the root
    QString filePath; // the full remote path of the file
};

RemoteFileTarget RemoteFileTargetFor(const QString& base, const QString& localFile);

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A small folder tree in a temporary directory, built by the test: folders, files with given bytes,
// symbolic links.
class TempTree
{
public:
    TempTree();
    QString Root() const { return dir.path(); }
    // Full path of a relative name inside the tree.
    QString Path(const QString& relative) const;
    QString AddFolder(const QString& relative);
    QString AddFile(const QString& relative, const QByteArray& bytes = {});
    QString AddSymlink(const QString& relative, const QString& target);
    // A sparse file of the given size that begins with "start" and ends with "end", so that a file sent
    // in part or with misplaced bytes shows, without the disk holding its size.
    QString AddMarkedSparseFile(const QString& relative, qint64 size);

private:
    QTemporaryDir dir;
};

// Bytes of the given size that differ from file to file (a simple deterministic pattern), for checks
// that compare what arrived byte for byte.
QByteArray PatternBytes(qint64 size, quint32 seed = 1);

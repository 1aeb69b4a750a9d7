#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The ordered local paths of one session: the dropped items in the drop's order, each dropped folder
// followed at once by its expansion. Entry 0 is an empty placeholder, so the entries proper are
// numbered from 1. A folder entry stands for the remote directory that mirrors it. Paths are kept
// exactly as the file system names them.
class UploadList
{
public:
    UploadList();

    // bytes: the size of a file entry as the list is built; 0 for a folder.
    void Append(const QString& path, qint64 bytes = 0);
    // The number of entries proper (the placeholder not counted).
    qsizetype EntryCount() const { return entries.size() - 1; }
    bool IsEmpty() const { return EntryCount() == 0; }
    // Entry k, for k from 1 to EntryCount(); entry 0 is the empty placeholder.
    const QString& Entry(qsizetype k) const { return entries.at(k); }
    qint64 EntryBytes(qsizetype k) const { return bytes.at(k); }
    // The entries proper, in order, without the placeholder.
    QStringList Paths() const { return entries.mid(1); }

    // What the expansion of dropped folders left out by the user's name patterns; never sent.
    void AppendLeftOut(const QStringList& paths) { leftOut.append(paths); }
    const QStringList& LeftOut() const { return leftOut; }

private:
    QStringList entries;
    QList<qint64> bytes;
    QStringList leftOut;
};

// Whether an entry stands for a folder (a remote directory) rather than a file to store: what the file
// system says of it when it is used.
bool IsFolderEntry(const QString& path);

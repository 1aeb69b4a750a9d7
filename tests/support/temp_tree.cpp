#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TempTree::TempTree()
{
    EXPECT_TRUE(dir.isValid());
}

QString TempTree::Path(const QString& relative) const
{
    return dir.path() + QLatin1Char('/') + relative;
}

QString TempTree::AddFolder(const QString& relative)
{
    const QString path = Path(relative);
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

QString TempTree::AddFile(const QString& relative, const QByteArray& bytes)
{
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString TempTree::AddSymlink(const QString& relative, const QString& target)
{
    const QString path = Path(relative);
    EXPECT_TRUE(QFile::link(target, path)) << path.toStdString();
    return path;
}

QByteArray PatternBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed * 2654435761u + 12345u;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

QString TempTree::AddMarkedSparseFile(const QString& relative, qint64 size)
{
    const QString path = AddFile(relative, "start");
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(size) || !file.seek(size - 3) || file.write("end") != 3)
        return {};
    return path;
}

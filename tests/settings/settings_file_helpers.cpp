/*
 * Reads and writes test files byte for byte, past the settings code, so that tests can plant
 * damaged contents and see exactly what reached the disk.
 */
#include "settings_file_helpers.h"

#include "settings/password_key_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

QByteArray ReadRawFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteRawFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A fatal assertion leaves this helper alone; the calling test records the failure and goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void WriteKeyFile(const QByteArray& bytes)
{
    WriteRawFile(PasswordKeyFilePath(), bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(PasswordKeyFolder()).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(PasswordKeyFilePath()).constData(), 0600), 0);
}

#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <sys/resource.h>
#include <sys/types.h>

// Takes the write permission of a folder and of every file in it away from this process for as long as
// the object lives, so that creating, replacing and writing files there fails as it does for a user
// whose settings folder is read-only. The tests run as root, who writes whatever the permission bits
// say: besides the chmod, the calling thread gives up CAP_DAC_OVERRIDE in its effective set (it stays
// permitted and comes back with the modes). Renaming a temporary file into the folder, creating a lock
// file there and opening a file for writing then all fail with EACCES, for root too. Everything that
// writes settings runs on the thread that makes the object.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString& folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // True when a new file really cannot be made in the folder now.
    bool Holds() const;

private:
    QString folder;
    QList<QPair<QString, mode_t>> modes;
    bool capabilityDropped = false;
};

// Makes a file mode 000 for as long as the object lives. As root that alone changes nothing, so the
// calling thread also gives up CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH in its effective set (they
// come back with the mode): opening the file then fails with EACCES, for root too.
class UnreadableFile
{
public:
    explicit UnreadableFile(const QString& path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // True when the file really cannot be opened for reading now.
    bool Holds() const;

private:
    static constexpr unsigned kBits = (1u << 1) | (1u << 2); // CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH
    QString path;
    mode_t mode = 0;
    bool capabilitiesDropped = false;
};

// Limits the size of every file this process writes, as a full disk does: a write past the limit
// fails with EFBIG instead of ending the process (SIGXFSZ is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

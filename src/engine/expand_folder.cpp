#include "engine/expand_folder.h"

#include "engine/leave_out_patterns.h"
#include "ftp/upload_texts.h"
#include "platform/event_processing.h"
#include "platform/unwind.h"
#include "session/session_events.h"
#include "session/session_record.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <QThread>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// One name of a folder as the file system holds it, and as the program names it.
struct ListedName
{
    QString name;
    // False when the bytes are not UTF-8: the name decodes with U+FFFD in their place, and a path made
    // from it names no file. rawPath still names the entry.
    bool validUtf8 = true;
    QByteArray rawPath;
};

// Every name in the folder, hidden ones, pipes and devices included, in the order the file system
// gives them: this program decides what to leave out, not the listing. Read from the system itself,
// since Qt's listing passes over names that are not UTF-8 without a word, and every file of a drop
// must be accounted for.
class FolderNames
{
public:
    explicit FolderNames(const QString& folder)
        : folderBytes(QFile::encodeName(folder))
        , listing(::opendir(folderBytes.constData()))
    {
        if (!folderBytes.endsWith('/'))
            folderBytes += '/';
    }
    ~FolderNames()
    {
        if (listing)
            ::closedir(listing);
    }
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    bool Next(ListedName& listed)
    {
        while (listing) {
            const dirent* entry = ::readdir(listing);
            if (!entry)
                return false;
            const QByteArray raw(entry->d_name);
            if (raw == "." || raw == "..")
                continue;
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            listed.name = utf8(raw);
            listed.validUtf8 = !utf8.hasError();
            // Only a name that is not UTF-8 needs its bytes: no path text can name it.
            listed.rawPath = listed.validUtf8 ? QByteArray() : folderBytes + raw;
            return true;
        }
        return false;
    }

private:
    QByteArray folderBytes;
    DIR* listing;
};

bool IsHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// A real folder, not a link to one.
bool IsFolderToDescend(const QFileInfo& entry)
{
    return entry.isDir() && !entry.isSymLink();
}

// A regular file, directly or through a symbolic link.
bool IsFileToSend(const QFileInfo& entry)
{
    return entry.isFile();
}

// For a name that is not UTF-8, what the system says of its bytes.
bool IsRealFolder(const QByteArray& rawPath)
{
    struct stat status = {};
    return ::lstat(rawPath.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const QByteArray& rawPath)
{
    struct stat status = {};
    return ::stat(rawPath.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool NamesAnEntry(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Between two names. On the user-interface thread the windows stay live through a long listing; a
// listing beside it, whose thread has no windows, only looks for its abort.
void BetweenNames()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() == QThread::currentThread())
        ProcessPendingEvents();
    else
        ThrowIfUnwindPending();
}

// A name no path can reach: its note in the log, and the windows told.
void NoteEntry(SessionRecord& record, SessionEvents& events, const QString& path)
{
    AppendFileNote(record, path, NameNotUtf8NoteEnding());
    events.EntryNoted(path, NameNotUtf8NoteEnding());
}

// Left out by the user's patterns: noted, and not entered when it is a folder.
bool LeftOutByName(const LeaveOutPatterns* leaveOut, QStringList* leftOut, const QString& name, const QString& path)
{
    if (!leaveOut || !leaveOut->LeavesOut(name))
        return false;
    if (leftOut)
        leftOut->append(path);
    return true;
}

void Expand(SessionRecord& record, SessionEvents& events, const QString& folder, const LeaveOutPatterns* leaveOut,
            QStringList* leftOut)
{
    QStringList subfolders;
    {
        FolderNames names(folder);
        ListedName listed;
        while (names.Next(listed)) {
            if (!IsHiddenName(listed.name)) {
                const QString path = JoinPath(folder, listed.name);
                if (!listed.validUtf8) {
                    // No path can name it nor anything inside it: its note says why its files are missing.
                    if (IsRealFolder(listed.rawPath) && !LeftOutByName(leaveOut, leftOut, listed.name, path))
                        NoteEntry(record, events, path);
                } else if (IsFolderToDescend(QFileInfo(path)) && !LeftOutByName(leaveOut, leftOut, listed.name, path)) {
                    record.FolderListing.append(path);
                    subfolders.append(path);
                    ++record.QueuedFolderCount;
                }
            }
            BetweenNames();
        }
    }
    {
        FolderNames names(folder);
        ListedName listed;
        while (true) {
            const bool more = names.Next(listed);
            BetweenNames();
            if (!more)
                break;
            if (IsHiddenName(listed.name))
                continue;
            const QString path = JoinPath(folder, listed.name);
            if (listed.validUtf8) {
                if (IsFileToSend(QFileInfo(path)) && !LeftOutByName(leaveOut, leftOut, listed.name, path)) {
                    ++record.QueuedFileCount;
                    record.FolderListing.append(path);
                }
            } else if (IsRegularFile(listed.rawPath) && !LeftOutByName(leaveOut, leftOut, listed.name, path)) {
                // Queued all the same, so that the confirmation counts it and its turn gives it its
                // note, as for such a file dropped directly. Unless its decoded path names another
                // entry, whose bytes would then go in its place: it is noted now instead.
                if (NamesAnEntry(path)) {
                    NoteEntry(record, events, path);
                } else {
                    ++record.QueuedFileCount;
                    record.FolderListing.append(path);
                }
            }
        }
    }
    BetweenNames();
    for (const QString& subfolder : subfolders)
        Expand(record, events, subfolder, leaveOut, leftOut);
    BetweenNames();
}

} // namespace

void ExpandFolder(SessionRecord& record, SessionEvents& events, const QString& folder)
{
    Expand(record, events, folder, nullptr, nullptr);
}

void ExpandFolder(SessionRecord& record, SessionEvents& events, const QString& folder, const LeaveOutPatterns& leaveOut,
                  QStringList& leftOut)
{
    Expand(record, events, folder, leaveOut.IsEmpty() ? nullptr : &leaveOut, &leftOut);
}

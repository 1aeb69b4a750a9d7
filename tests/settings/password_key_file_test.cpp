/*
 * Checks the life of the key file behind protected passwords: it is made by the first encoding,
 * reused by later ones, and left alone when its contents are wrong. The tests drive it through
 * EncodeStoredPassword and then look at the disk for modes, size, bytes and leftover files. A
 * failed encoding must give empty text and set the flag, so that no password is stored in a form
 * that cannot be read back. The last test lets several processes race to make the key.
 */
#include "settings/password_key_file.h"
#include "settings/stored_password.h"
#include "settings_file_helpers.h"
#include "support/temp_xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

mode_t ModeOf(const QString& path)
{
    // Zeroed first, so a failed stat gives mode 0 along with the recorded failure instead of stray
    // memory.
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // The mask removes the file type but keeps the set-id and sticky bits, so a comparison with
    // 0700 or 0600 is exact.
    return info.st_mode & 07777;
}

// Hidden and system entries are listed too, so a leftover temporary file shows up even if its name
// starts with a dot.
QStringList FilesInKeyFolder()
{
    return QDir(PasswordKeyFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST(PasswordKeyFile, IsMadeOnFirstEncodingInAPrivateFolder)
{
    EXPECT_EQ(PasswordKeyFolder(), TempXdg::ForTest().DataHome() + QStringLiteral("/Dropvane"));
    EXPECT_FALSE(QFileInfo::exists(PasswordKeyFolder()));
    // Even a umask that takes the owner's own bits away leaves the modes exact.
    ::umask(0277);

    ASSERT_FALSE(EncodeStoredPassword(QStringLiteral("x")).isEmpty());
    EXPECT_EQ(ModeOf(PasswordKeyFolder()), mode_t(0700));
    EXPECT_EQ(ModeOf(PasswordKeyFilePath()), mode_t(0600));
    EXPECT_EQ(QFileInfo(PasswordKeyFilePath()).size(), 32);
    // The temporary file it was written through is gone.
    EXPECT_EQ(FilesInKeyFolder(), QStringList({QStringLiteral("password.key")}));

    const QByteArray key = ReadRawFile(PasswordKeyFilePath());
    // A second encoding must use the key that is there; a new one would make the first password
    // unreadable.
    EncodeStoredPassword(QStringLiteral("y"));
    EXPECT_EQ(ReadRawFile(PasswordKeyFilePath()), key);
}

// The sizes 31 and 33 lie on either side of the valid 32. A wrong file is kept byte for byte,
// since replacing it would end any chance of restoring the key.
TEST(PasswordKeyFile, ADamagedKeyFileIsNeverReplaced)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool folderInstead;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"too short", QByteArray(31, '\x11'), false},
        {"too long", QByteArray(33, '\x11'), false},
        {"a folder", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder at this path. Each of the two calls
        // clears one kind and does nothing to the other.
        QDir(PasswordKeyFilePath()).removeRecursively();
        QFile::remove(PasswordKeyFilePath());
        if (c.folderInstead)
            QDir().mkpath(PasswordKeyFilePath());
        else
            WriteRawFile(PasswordKeyFilePath(), c.bytes);

        bool failed = false;
        EXPECT_EQ(EncodeStoredPassword(QStringLiteral("secret"), &failed), QString());
        EXPECT_TRUE(failed);
        PasswordKey key;
        EXPECT_EQ(ReadPasswordKey(key), PasswordKeyStatus::Damaged);
        if (c.folderInstead)
            EXPECT_TRUE(QFileInfo(PasswordKeyFilePath()).isDir());
        else
            EXPECT_EQ(ReadRawFile(PasswordKeyFilePath()), c.bytes);
    }
}

TEST(PasswordKeyFile, AKeyThatCannotBeMadeFailsTheEncoding)
{
    // A file where the key folder should be.
    WriteRawFile(PasswordKeyFolder(), "not a folder");
    bool failed = false;
    EXPECT_EQ(EncodeStoredPassword(QStringLiteral("secret"), &failed), QString());
    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadRawFile(PasswordKeyFolder()), QByteArray("not a folder"));
}

TEST(PasswordKeyFile, ProcessesStartingTogetherEndUpWithOneKey)
{
    constexpr int kProcesses = 8;
    int start[2];
    // This pipe is the starting gate: the children block reading it until the parent has forked
    // them all and closes the write end.
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    std::vector<int> results;
    for (int i = 0; i < kProcesses; ++i) {
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child ends with _exit, so it never returns into gtest or runs the exit handlers it
        // shares with the parent.
        if (pid == 0) {
            ::close(start[1]);
            ::close(result[0]);
            char go;
            // Returns when the parent closes its end, for every child at once.
            [[maybe_unused]] const ssize_t ignored = ::read(start[0], &go, 1);
            const QByteArray stored = EncodeStoredPassword(QStringLiteral("race %1").arg(i)).toLatin1();
            const bool sent = ::write(result[1], stored.constData(), stored.size()) == stored.size();
            ::_exit(sent ? 0 : 1);
        }
        ::close(result[1]);
        children.push_back(pid);
        results.push_back(result[0]);
    }
    ::close(start[0]);
    ::close(start[1]);

    for (int i = 0; i < kProcesses; ++i) {
        QByteArray stored;
        char buffer[512];
        ssize_t got;
        // Reading to the end comes before waitpid. The end arrives when the child exits, as the
        // parent closed its own write end before the next fork.
        while ((got = ::read(results[i], buffer, sizeof buffer)) > 0)
            stored.append(buffer, got);
        ::close(results[i]);
        int status = 0;
        ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        SCOPED_TRACE(i);
        bool unreadable = true;
        // The parent decodes with the key now on disk, so a child that had encoded with a key that
        // lost the race would fail here.
        EXPECT_EQ(DecodeStoredPassword(QString::fromLatin1(stored), &unreadable), QStringLiteral("race %1").arg(i));
        EXPECT_FALSE(unreadable);
    }
    EXPECT_EQ(FilesInKeyFolder(), QStringList({QStringLiteral("password.key")}));
}

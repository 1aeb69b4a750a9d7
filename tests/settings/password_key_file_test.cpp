#include "settings/password_key_file.h"
#include "settings/stored_password.h"
#include "settings_file_helpers.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "support/temp_xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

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
    const mode_t previousUmask = ::umask(0277);
    const bool encoded = !EncodeStoredPassword(QStringLiteral("x")).isEmpty();
    ::umask(previousUmask);

    ASSERT_TRUE(encoded);
    EXPECT_EQ(ModeOf(PasswordKeyFolder()), mode_t(0700));
    EXPECT_EQ(ModeOf(PasswordKeyFilePath()), mode_t(0600));
    EXPECT_EQ(QFileInfo(PasswordKeyFilePath()).size(), 32);
    // The temporary file it was written through is gone.
    EXPECT_EQ(FilesInKeyFolder(), QStringList({QStringLiteral("password.key")}));

    const QByteArray key = ReadRawFile(PasswordKeyFilePath());
    EncodeStoredPassword(QStringLiteral("y"));
    EXPECT_EQ(ReadRawFile(PasswordKeyFilePath()), key);
}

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
        QDir(PasswordKeyFilePath()).removeRecursively();
        QFile::remove(PasswordKeyFilePath());
        if (c.folderInstead) {
            QDir().mkpath(PasswordKeyFilePath());
            ::chmod(QFile::encodeName(PasswordKeyFolder()).constData(), 0700);
        } else {
            WriteKeyFile(c.bytes);
        }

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
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    std::vector<int> results;
    for (int i = 0; i < kProcesses; ++i) {
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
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
        while ((got = ::read(results[i], buffer, sizeof buffer)) > 0)
            stored.append(buffer, got);
        ::close(results[i]);
        int status = 0;
        ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        SCOPED_TRACE(i);
        bool unreadable = true;
        EXPECT_EQ(DecodeStoredPassword(QString::fromLatin1(stored), &unreadable), QStringLiteral("race %1").arg(i));
        EXPECT_FALSE(unreadable);
    }
    EXPECT_EQ(FilesInKeyFolder(), QStringList({QStringLiteral("password.key")}));
}

namespace {

// What is done to a good key (folder 0700, file 0600) before it is used again.
using Reason = PasswordKeyRefusal::Reason;

struct KeyCase
{
    const char* name;
    Reason reason;
    // The folder is refused, not the file.
    bool folder;
    std::function<void(TempTree&)> change;
    // Needs root: only root can give a file to another user.
    bool needsRoot = false;
};

void Chmod(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

void Chown(const QString& path)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 4242, 4242), 0) << path.toStdString();
}

// Moves the key file (or its folder) into the tree and leaves a symbolic link to it in its place.
void ReplaceByLink(const QString& path, TempTree& tree, mode_t folderMode = 0700)
{
    const QString moved = tree.Path(QFileInfo(path).fileName());
    Chmod(tree.Root(), folderMode);
    ASSERT_TRUE(QFile::rename(path, moved));
    ASSERT_TRUE(QFile::link(moved, path));
}

std::vector<KeyCase> KeyCases()
{
    const QString file = PasswordKeyFilePath();
    const QString folder = PasswordKeyFolder();
    return {
        {"as made", Reason::None, false, [](TempTree&) {}},
        {"file readable by its owner only", Reason::None, false, [file](TempTree&) { Chmod(file, 0400); }},
        {"folder others may only pass through", Reason::None, false, [folder](TempTree&) { Chmod(folder, 0711); }},
        {"file readable by others", Reason::OpenToOthers, false, [file](TempTree&) { Chmod(file, 0644); }},
        {"file readable by the group", Reason::OpenToOthers, false, [file](TempTree&) { Chmod(file, 0640); }},
        {"file writable by the group", Reason::OpenToOthers, false, [file](TempTree&) { Chmod(file, 0620); }},
        {"file writable by others", Reason::OpenToOthers, false, [file](TempTree&) { Chmod(file, 0602); }},
        {"folder readable by others", Reason::OpenToOthers, true, [folder](TempTree&) { Chmod(folder, 0755); }},
        {"folder readable by the group", Reason::OpenToOthers, true, [folder](TempTree&) { Chmod(folder, 0750); }},
        {"folder writable by the group", Reason::OpenToOthers, true, [folder](TempTree&) { Chmod(folder, 0730); }},
        {"folder writable by others", Reason::OpenToOthers, true, [folder](TempTree&) { Chmod(folder, 0703); }},
        {"file a symbolic link", Reason::SymbolicLink, false, [file](TempTree& tree) { ReplaceByLink(file, tree); }},
        {"folder a symbolic link", Reason::SymbolicLink, true,
         [folder](TempTree& tree) { ReplaceByLink(folder, tree); }},
        {"file a symbolic link to nothing", Reason::SymbolicLink, false,
         [file](TempTree& tree) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::link(tree.Path(QStringLiteral("gone")), file));
         }},
        {"file of another user", Reason::OtherOwner, false, [file](TempTree&) { Chown(file); }, true},
        {"folder of another user", Reason::OtherOwner, true, [folder](TempTree&) { Chown(folder); }, true},
    };
}

// The key folder and file as they stand: names, modes, owners, link targets and the key's bytes.
std::string KeyState()
{
    std::string state;
    for (const QString& path : {PasswordKeyFolder(), PasswordKeyFilePath()}) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            state += path.toStdString() + " missing\n";
            continue;
        }
        state += path.toStdString() + " mode " + std::to_string(info.st_mode) + " owner " + std::to_string(info.st_uid)
            + " link " + QFile::symLinkTarget(path).toStdString() + '\n';
    }
    state += "files " + FilesInKeyFolder().join(QLatin1Char(',')).toStdString() + '\n';
    state += "key " + ReadRawFile(PasswordKeyFilePath()).toHex().toStdString();
    return state;
}

} // namespace

TEST(PasswordKeyFile, AKeyOthersCouldReadOrReplaceIsNotUsed)
{
    for (const KeyCase& c : KeyCases()) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        TempXdg::ForTest().Clear();
        TempTree tree;
        const QString stored = EncodeStoredPassword(QStringLiteral("secret"));
        ASSERT_FALSE(stored.isEmpty());
        c.change(tree);
        const std::string before = KeyState();
        const bool refused = c.reason != Reason::None;

        PasswordKey key;
        PasswordKeyRefusal refusal;
        EXPECT_EQ(ReadPasswordKey(key, &refusal), refused ? PasswordKeyStatus::Refused : PasswordKeyStatus::Ready);
        EXPECT_EQ(refusal.reason, c.reason);
        if (refused) {
            EXPECT_EQ(refusal.folder, c.folder);
            EXPECT_EQ(refusal.path, c.folder ? PasswordKeyFolder() : PasswordKeyFilePath());
            EXPECT_EQ(refusal.userName, QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        }

        bool unreadable = !refused;
        PasswordKeyRefusal decodeRefusal;
        EXPECT_EQ(DecodeStoredPassword(stored, &unreadable, &decodeRefusal),
                  refused ? QString() : QStringLiteral("secret"));
        EXPECT_EQ(unreadable, refused);
        EXPECT_EQ(decodeRefusal.reason, c.reason);
        bool failed = !refused;
        PasswordKeyRefusal encodeRefusal;
        const QString encoded = EncodeStoredPassword(QStringLiteral("another"), &failed, &encodeRefusal);
        EXPECT_EQ(failed, refused);
        EXPECT_EQ(encoded.isEmpty(), refused);
        EXPECT_EQ(encodeRefusal.reason, c.reason);
        EXPECT_EQ(KeyState(), before) << "nothing is changed, made or replaced";
    }
}

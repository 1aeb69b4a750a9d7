#include "platform/handover_folder.h"
#include "support/temp_xdg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
mode_t ModeOf(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// chmod after mkdir, so the umask does not narrow the mode.
void MakeFolder(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
    ASSERT_EQ(::chmod(name.constData(), mode), 0);
}

// Sets an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name(name)
        , old(qgetenv(name))
        , wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (wasSet)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    const char* name;
    QByteArray old;
    bool wasSet;
};
} // namespace

TEST(HandoverFolder, IsMadePrivateInTheUsersRuntimeFolder)
{
    const QString runtime = TempXdg::ForTest().RuntimeDir();
    QString whyNot;
    EXPECT_EQ(HandoverFolder(&whyNot), runtime + QStringLiteral("/dropvane")) << whyNot.toStdString();
    EXPECT_EQ(ModeOf(runtime + QStringLiteral("/dropvane")), 0700u);
    // Found again as it is.
    EXPECT_EQ(HandoverFolder(), runtime + QStringLiteral("/dropvane"));
}

// Without a runtime folder of the user's own, one is made in the temporary folder, named by the uid.
TEST(HandoverFolder, FallsBackToAPrivateFolderInTheTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ::chmod(QFile::encodeName(temporary.path()).constData(), 01777);
    const ScopedVariable tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
    const QString expected = temporary.path() + QStringLiteral("/dropvane-") + QString::number(::geteuid());

    const struct
    {
        const char* what;
        bool unset;
        QByteArray runtime;
    } cases[] = {
        {"not set", true, {}},
        {"empty", false, {}},
        {"relative", false, "run/user"},
        {"missing", false, QFile::encodeName(temporary.path() + QStringLiteral("/missing"))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const ScopedVariable runtime("XDG_RUNTIME_DIR", row.runtime);
        if (row.unset)
            qunsetenv("XDG_RUNTIME_DIR");
        QString whyNot;
        EXPECT_EQ(HandoverFolder(&whyNot), expected) << whyNot.toStdString();
        EXPECT_EQ(ModeOf(expected), 0700u);
    }
}

// A folder of that name that someone else could enter, or that is not a plain folder, is not used.
TEST(HandoverFolder, ANamedFolderThatIsNotPrivateIsRefused)
{
    const QString runtime = TempXdg::ForTest().RuntimeDir();
    const QString folder = runtime + QStringLiteral("/dropvane");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"open to the group", [&] { MakeFolder(folder, 0750); }},
        {"open to everyone", [&] { MakeFolder(folder, 0777); }},
        // As root the folder is handed to nobody; as another user chown fails and the case is a private
        // folder's, which passes, so it is looked at only as root.
        {"another user's",
         [&] {
             MakeFolder(folder, 0700);
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
             }
         }},
        {"a symbolic link", [&] { QFile::link(elsewhere.path(), folder); }},
        {"a file", [&] { QFile(folder).open(QIODevice::WriteOnly); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        if (::geteuid() != 0 && QByteArray(row.what) == "another user's")
            continue;
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        row.make();
        QString whyNot;
        EXPECT_EQ(HandoverFolder(&whyNot), QString());
        EXPECT_FALSE(whyNot.isEmpty());
    }
}

// A password key that others could read or replace is not used: the editor says what is wrong with it
// and how to put it right, the stored passwords stay as they are, and nothing is made or replaced.

#include "frm_main_fixture.h"
#include "settings/password_key_file.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "support/temp_xdg.h"
#include "windows/password_key_texts.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const StoredProfile kAlpha{QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("21"),
                           QStringLiteral("al"),    QStringLiteral("alpha-pw"),      QStringLiteral("/a"),
                           QStringLiteral("3")};

// The name belonging to the effective user id, which is the owner the chown command in the message
// has to name.
QString UserName()
{
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

// One way to make the key unfit for use. The test calls change once the profile is stored, and
// undo at the end so that the stored password can be decoded again.
struct RefusalCase
{
    const char* name;
    std::function<void()> change;
    std::function<void()> undo;
    // What the message says after its first line.
    std::function<QString()> explained;
    // Giving a file to another user takes root rights, so the test skips such a case when it runs
    // as anyone else.
    bool needsRoot = false;
};

// A failed ASSERT ends only this helper and marks the test as failed; the caller runs on.
void Chmod(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void Chown(const QString& path, uid_t uid)
{
    // The number serves as user and group id alike. The undo runs only as root, so it sets both to
    // 0.
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, uid), 0);
}

// The lambdas run after this function has returned, so they capture the paths by value.
std::vector<RefusalCase> RefusalCases()
{
    const QString file = PasswordKeyFilePath();
    const QString folder = PasswordKeyFolder();
    const QString moved = folder + QStringLiteral("/elsewhere.key");
    // Mode 0644 lets others read the file and 0770 opens the folder to its group; the undo modes
    // 0600 and 0700 leave only the owner's rights, and are the ones the messages tell the user to
    // set.
    return {
        {"file readable by others", [file] { Chmod(file, 0644); }, [file] { Chmod(file, 0600); },
         [file] {
             return QStringLiteral("The Password Key File ") + file
                 + QStringLiteral(" Can Be Read Or Written By Other Users, So It Is Not Used!  To Fix It, Run: "
                                  "chmod 600 ")
                 + file;
         }},
        {"folder writable by the group", [folder] { Chmod(folder, 0770); }, [folder] { Chmod(folder, 0700); },
         [folder] {
             return QStringLiteral("The Password Key Folder ") + folder
                 + QStringLiteral(" Can Be Read Or Written By Other Users, So It Is Not Used!  To Fix It, Run: "
                                  "chmod 700 ")
                 + folder;
         }},
        {"file a symbolic link",
         [file, moved] {
             // The key moves aside within the same folder and a link takes its name, so its bytes
             // and mode are still right and only the link is a reason to refuse it.
             ASSERT_TRUE(QFile::rename(file, moved));
             ASSERT_TRUE(QFile::link(moved, file));
         },
         [file, moved] {
             // This removes the link, not the key. It has to go first, because QFile::rename does
             // not overwrite an existing file.
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::rename(moved, file));
         },
         [file] {
             return QStringLiteral("The Password Key File ") + file
                 + QStringLiteral(" Is A Symbolic Link, So It Is Not Used!  To Fix It, Put The File It Points To In "
                                  "Its Place.");
         }},
        {"file of another user", [file] { Chown(file, 4242); }, [file] { Chown(file, ::geteuid()); },
         [file] {
             return QStringLiteral("The Password Key File ") + file
                 + QStringLiteral(" Belongs To Another User, So It Is Not Used!  To Fix It, Run As Root: chown ")
                 + UserName() + QLatin1Char(' ') + file;
         },
         true},
    };
}

// The key folder as it stands: each entry's name, mode, owner and link target, and the key's bytes.
QString KeyState()
{
    QString state;
    const QString folder = PasswordKeyFolder();
    for (const QString& path :
         {folder, folder + QStringLiteral("/password.key"), folder + QStringLiteral("/elsewhere.key")}) {
        struct stat info = {};
        // lstat describes a link itself and not its target. A path that does not exist adds no
        // line, so a file made or removed between two calls changes the result.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        // The mode is written in octal with the file type in front: a plain file with mode 0644
        // gives 100644, a folder with 0700 gives 40700.
        state += QStringLiteral("%1 %2 %3 %4\n")
                     .arg(path)
                     .arg(info.st_mode, 0, 8)
                     .arg(info.st_uid)
                     .arg(QFile::symLinkTarget(path));
    }
    QFile key(PasswordKeyFilePath());
    if (key.open(QIODevice::ReadOnly))
        state += QString::fromLatin1(key.readAll().toHex());
    return state;
}

} // namespace

TEST_F(FrmMainTest, ARefusedKeyIsExplainedAndChangesNothing)
{
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        // Each case starts from cleared folders, so it does not meet the profile or the key of the
        // one before.
        TempXdg::ForTest().Clear();
        StoreProfile(kAlpha);
        const QString stored = store.GetValue(QStringLiteral("Alpha"), kPasswordKey, QString());
        // The profile has to be stored before this, while the key is still accepted for protecting
        // its password.
        c.change();
        // Taken after the change, so a program that quietly repaired the mode or the link would
        // fail the comparison too.
        const QString keyBefore = KeyState();

        frmMain& w = Start();
        const QString explained = c.explained();
        EXPECT_EQ(ShownMessage(),
                  QStringLiteral("The Saved Password Of Entry 'Alpha' Could Not Be Read!\n") + explained);
        EXPECT_EQ(w.editor.password->text(), QString());
        CloseMessage();

        // Only the host is edited, so this Save needs no key and succeeds with the stored password
        // text untouched.
        w.editor.hostname->setText(QStringLiteral("fixed.example"));
        QTest::mouseClick(w.save_button, Qt::LeftButton);
        EXPECT_EQ(ShownMessage(), QStringLiteral("Entry 'Alpha' Has Been Saved"));
        EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kPasswordKey, QString()), stored);

        // Now the password is edited and would have to be protected with the refused key, so the
        // stored text stays and the message repeats the explanation.
        w.editor.password->setText(QStringLiteral("typed-secret"));
        QTest::mouseClick(w.save_button, Qt::LeftButton);
        EXPECT_EQ(ShownMessage(),
                  QStringLiteral("The Password Of Entry 'Alpha' Could Not Be Protected And Was Not "
                                 "Stored!  The Entry Keeps Its Previous Password.\n")
                      + explained);
        EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kPasswordKey, QString()), stored);
        EXPECT_FALSE(Snapshot().contains(QStringLiteral("typed-secret")));
        EXPECT_EQ(KeyState(), keyBefore) << "the key is neither changed nor replaced";
        // The loop starts a window for each case, while TearDown runs only once at the end, so
        // message and window are cleared here.
        CloseMessage();
        window.reset();

        // With the key acceptable again, decoding shows that the stored text and the key still fit
        // together.
        c.undo();
        EXPECT_EQ(DecodeStoredPassword(store.GetValue(QStringLiteral("Alpha"), kPasswordKey, QString())),
                  kAlpha.password);
    }
}

// Only the command in the message is quoted for a shell; the path in the sentence before it stays
// as it is.
TEST(KeyRefusedMessage, QuotesAPathAShellWouldSplit)
{
    using Reason = PasswordKeyRefusal::Reason;
    struct Case
    {
        // The flag after the reason chooses the wording: true speaks of the folder, false of the
        // file.
        PasswordKeyRefusal refusal;
        QString message;
    };
    // A space puts the path in single quotes. A quote inside closes the quoting, adds an escaped
    // quote and opens it again, so o'neil becomes 'o'\''neil'. A symbolic link gets advice without
    // a command.
    const Case cases[] = {
        {{Reason::OpenToOthers, false, QStringLiteral("/home/ann/my data/Dropvane/password.key"),
          QStringLiteral("ann")},
         QStringLiteral("The Password Key File /home/ann/my data/Dropvane/password.key Can Be Read Or Written By Other "
                        "Users, So It Is Not Used!  To Fix It, Run: chmod 600 '/home/ann/my "
                        "data/Dropvane/password.key'")},
        {{Reason::OtherOwner, true, QStringLiteral("/home/o'neil/.local/share/Dropvane"), QStringLiteral("o'neil")},
         QStringLiteral(
             "The Password Key Folder /home/o'neil/.local/share/Dropvane Belongs To Another User, So It Is "
             "Not Used!  To Fix It, Run As Root: chown 'o'\\''neil' '/home/o'\\''neil/.local/share/Dropvane'")},
        {{Reason::SymbolicLink, true, QStringLiteral("/home/ann/.local/share/Dropvane"), QStringLiteral("ann")},
         QStringLiteral("The Password Key Folder /home/ann/.local/share/Dropvane Is A Symbolic Link, So It Is Not "
                        "Used!  To Fix It, Put The Folder It Points To In Its Place.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal.path.toStdString());
        EXPECT_EQ(KeyRefusedMessage(c.refusal), c.message);
    }
}

// A profile's stored password is written again only when the user edited the password box: Save of
// another field, and Rename, keep the stored text exactly as it was, also a value that cannot be read
// now (a missing or wrong key) and that the right key would still open.

#include "frm_main_fixture.h"
#include "settings/password_key_file.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "support/dialog_answerer.h"
#include "support/temp_xdg.h"
#include "windows/server_profile_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

const StoredProfile kAlpha{QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("21"),
                           QStringLiteral("al"),    QStringLiteral("alpha-pw"),      QStringLiteral("/a"),
                           QStringLiteral("3")};
const StoredProfile kBeta{QStringLiteral("Beta"), QStringLiteral("beta.example"), QStringLiteral("21"),
                          QStringLiteral("be"),   QStringLiteral("beta-pw"),      QStringLiteral("/b"),
                          QStringLiteral("3")};

void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QByteArray KeyBytes()
{
    QFile key(PasswordKeyFilePath());
    return key.open(QIODevice::ReadOnly) ? key.readAll() : QByteArray();
}

// Puts a key file of these bytes in place, private to its owner as the program makes it.
void PutKey(const QByteArray& bytes)
{
    QDir().mkpath(PasswordKeyFolder());
    QFile key(PasswordKeyFilePath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(key.write(bytes), bytes.size());
    key.close();
    ASSERT_TRUE(key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

class FrmMainKeptPasswordTest : public FrmMainTest
{
protected:
    QString Stored(const QString& description) const
    {
        return store.GetValue(description, kPasswordKey, QStringLiteral("<missing>"));
    }

    // Stores both profiles with the key made on the way, then swaps in another key so that neither
    // stored password opens. Returns the right key.
    QByteArray StoreWithAnotherKeyInPlace()
    {
        StoreProfile(kAlpha);
        StoreProfile(kBeta);
        const QByteArray rightKey = KeyBytes();
        EXPECT_EQ(rightKey.size(), 32);
        PutKey(QByteArray(32, '\x5a'));
        return rightKey;
    }
};

} // namespace

TEST_F(FrmMainKeptPasswordTest, RenameKeepsTheStoredPasswordTextAsItIs)
{
    StoreProfile(kAlpha);
    const QString stored = Stored(QStringLiteral("Alpha"));
    frmMain& w = Start();
    DialogAnswerer answers;
    answers.Type(QStringLiteral("Zeta"));
    Click(w.Rename);

    EXPECT_EQ(Stored(QStringLiteral("Zeta")), stored) << "the stored text itself, not a new encryption";
    EXPECT_EQ(w.editor.password->text(), kAlpha.password);
    EXPECT_EQ(ShownMessage(), QString());
}

TEST_F(FrmMainKeptPasswordTest, RenameKeepsAPasswordThatCannotBeReadNow)
{
    const QByteArray rightKey = StoreWithAnotherKeyInPlace();
    const QString stored = Stored(QStringLiteral("Alpha"));
    frmMain& w = Start();
    ASSERT_EQ(w.editor.password->text(), QString());
    ASSERT_EQ(ShownMessage(), UnreadablePasswordMessage(QStringLiteral("Alpha")));
    CloseMessage();

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Zeta"));
    Click(w.Rename);

    EXPECT_EQ(Stored(QStringLiteral("Zeta")), stored);
    EXPECT_EQ(ShownMessage(), QString());
    PutKey(rightKey);
    EXPECT_EQ(DecodeStoredPassword(Stored(QStringLiteral("Zeta"))), kAlpha.password);
}

TEST_F(FrmMainKeptPasswordTest, RenameWithATypedPasswordThatCannotBeProtectedKeepsThePreviousOne)
{
    StoreProfile(kAlpha);
    const QString stored = Stored(QStringLiteral("Alpha"));
    const QByteArray rightKey = KeyBytes();
    frmMain& w = Start();
    // The key is damaged after the start: a password typed now cannot be protected.
    PutKey("short");
    w.editor.password->setText(QStringLiteral("typed-secret"));
    DialogAnswerer answers;
    answers.Type(QStringLiteral("Zeta"));
    Click(w.Rename);

    EXPECT_EQ(ShownMessage(), PasswordNotProtectedMessage(QStringLiteral("Zeta")));
    EXPECT_EQ(Stored(QStringLiteral("Zeta")), stored) << "the message says the entry keeps its previous password";
    EXPECT_FALSE(Snapshot().contains(QStringLiteral("typed-secret")));
    PutKey(rightKey);
    EXPECT_EQ(DecodeStoredPassword(Stored(QStringLiteral("Zeta"))), kAlpha.password);
}

TEST_F(FrmMainKeptPasswordTest, RenameWithATypedPasswordStoresTheTypedOne)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    w.editor.password->setText(QStringLiteral("new-secret"));
    DialogAnswerer answers;
    answers.Type(QStringLiteral("Zeta"));
    Click(w.Rename);
    EXPECT_EQ(DecodeStoredPassword(Stored(QStringLiteral("Zeta"))), QStringLiteral("new-secret"));
}

TEST_F(FrmMainKeptPasswordTest, SavingOnlyTheHostKeepsAPasswordThatCannotBeReadNow)
{
    const QByteArray rightKey = StoreWithAnotherKeyInPlace();
    const QString stored = Stored(QStringLiteral("Alpha"));
    frmMain& w = Start();
    ASSERT_EQ(w.editor.password->text(), QString());
    w.editor.hostname->setText(QStringLiteral("fixed.example"));
    Click(w.save_button);

    EXPECT_EQ(ShownMessage(), EntrySavedMessage(QStringLiteral("Alpha")));
    EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kHostnameKey, QString()), QStringLiteral("fixed.example"));
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), stored);
    PutKey(rightKey);
    EXPECT_EQ(DecodeStoredPassword(Stored(QStringLiteral("Alpha"))), kAlpha.password);
}

TEST_F(FrmMainKeptPasswordTest, AnEditOfThePasswordBoxCountsForTheProfileLoadedWithIt)
{
    struct Step
    {
        const char* name;
        // What the user does to Alpha's password box before Save.
        std::function<void(frmMain&)> edit;
        // The stored password after Save: empty for "as stored before".
        QString savedPassword;
    };
    const Step steps[] = {
        {"typed a new password", [](frmMain& w) { QTest::keyClicks(w.editor.password, QStringLiteral("typed")); },
         QStringLiteral("typed")},
        {"typed and took it back, which empties the password",
         [](frmMain& w) {
             QTest::keyClicks(w.editor.password, QStringLiteral("x"));
             QTest::keyClick(w.editor.password, Qt::Key_Backspace);
         },
         QString()},
        {"typed into another profile, then came back",
         [](frmMain& w) {
             w.editor.server_list->setCurrentIndex(1);
             QTest::keyClicks(w.editor.password, QStringLiteral("for beta"));
             w.editor.server_list->setCurrentIndex(0);
         },
         QStringLiteral("<as stored>")},
        {"anonymous login filled in the address",
         [](frmMain& w) {
             w.editor.UserName->setText(QStringLiteral("anonymous"));
             QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(w.editor.UserName, &leave);
         },
         kAnonymousEmailDefault},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        TempXdg::ForTest().Clear();
        const QByteArray rightKey = StoreWithAnotherKeyInPlace();
        const QString stored = Stored(QStringLiteral("Alpha"));
        frmMain& w = Start();
        ASSERT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
        CloseMessage();
        step.edit(w);
        ASSERT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
        Click(w.save_button);
        ASSERT_EQ(ShownMessage(), EntrySavedMessage(QStringLiteral("Alpha")));
        if (step.savedPassword == QStringLiteral("<as stored>")) {
            EXPECT_EQ(Stored(QStringLiteral("Alpha")), stored);
        } else {
            EXPECT_NE(Stored(QStringLiteral("Alpha")), stored);
            // A typed password is protected with the key in place now, the one that was swapped in.
            EXPECT_EQ(DecodeStoredPassword(Stored(QStringLiteral("Alpha"))), step.savedPassword);
        }
        PutKey(rightKey);
        CloseMessage();
        window.reset();
    }
}

TEST_F(FrmMainKeptPasswordTest, APasswordInTheOldFormIsStoredProtectedAtTheNextSave)
{
    StoreProfile(kAlpha);
    // "abc" in the old form of hexadecimal digits, which is read and never written.
    store.SaveValue(QStringLiteral("Alpha"), kPasswordKey, QStringLiteral("616365"));
    frmMain& w = Start();
    ASSERT_EQ(w.editor.password->text(), QStringLiteral("abc"));
    w.editor.hostname->setText(QStringLiteral("fixed.example"));
    Click(w.save_button);

    EXPECT_EQ(ShownMessage(), EntrySavedMessage(QStringLiteral("Alpha")));
    EXPECT_TRUE(Stored(QStringLiteral("Alpha")).startsWith(QStringLiteral("sb1:")));
    EXPECT_EQ(DecodeStoredPassword(Stored(QStringLiteral("Alpha"))), QStringLiteral("abc"));
}

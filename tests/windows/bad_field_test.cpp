// Profile fields holding what no one types: CR, LF, NUL, or 10 KiB of text. Save stores them as they
// are and they read back unchanged; a session with them never sends a line they would split or cut, and
// ends with a message.
#include "frm_main_fixture.h"
#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const QString kNotConnected
    = QStringLiteral("Connection was not successful!\n\nCheck your server profile setup and make "
                     "sure you have a good network connection!");

struct BadField
{
    const char* name;
    QString text;
};

QList<BadField> BadFields()
{
    return {
        {"CR", QStringLiteral("before\rafter")},
        {"LF", QStringLiteral("before\nafter")},
        {"CR LF and a command", QStringLiteral("tester\r\nDELE keep.txt")},
        {"NUL", QStringLiteral("before") + QChar(0) + QStringLiteral("after")},
        {"10 KiB", QString(10 * 1024, QLatin1Char('w'))},
    };
}

const StoredProfile kProfile{QStringLiteral("Odd"),  QStringLiteral("host.example"), QStringLiteral("21"),
                             QStringLiteral("user"), QStringLiteral("pw"),           QStringLiteral("/pub"),
                             QStringLiteral("1")};

} // namespace

TEST_F(FrmMainTest, SaveStoresFieldsWithLineBreaksNulOrTenKiBAndTheyReadBackUnchanged)
{
    StoreProfile(kProfile);
    frmMain& w = Start();
    for (const BadField& field : BadFields()) {
        SCOPED_TRACE(field.name);
        w.editor.hostname->setText(QStringLiteral("h.") + field.text);
        w.editor.port->setText(QStringLiteral("21"));
        w.editor.UserName->setText(QStringLiteral("u.") + field.text);
        w.editor.password->setText(QStringLiteral("p.") + field.text);
        w.editor.startdir->setText(QStringLiteral("/s.") + field.text);
        QTest::mouseClick(w.save_button, Qt::LeftButton);

        EXPECT_EQ(ShownMessage(), QStringLiteral("Entry 'Odd' Has Been Saved"));
        SettingsStore reread(store.FilePath());
        EXPECT_EQ(reread.GetValue(kProfile.description, kHostnameKey, QString()), QStringLiteral("h.") + field.text);
        EXPECT_EQ(reread.GetValue(kProfile.description, kUsernameKey, QString()), QStringLiteral("u.") + field.text);
        EXPECT_EQ(reread.GetValue(kProfile.description, kStartdirKey, QString()), QStringLiteral("/s.") + field.text);
        EXPECT_EQ(DecodeStoredPassword(reread.GetValue(kProfile.description, kPasswordKey, QString())),
                  QStringLiteral("p.") + field.text);
    }
}

class BadFieldSessionTest : public DropSessionTest
{
};

TEST_F(BadFieldSessionTest, ASessionWithSuchAUserNeverSendsItAndEndsWithAMessage)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    const QList<BadField> fields = BadFields();
    DialogAnswerer answerer;
    QList<QStringList> drops;
    const QString file = tree.AddFile(QStringLiteral("one.txt"), "1");
    for (qsizetype k = 0; k < fields.size(); ++k) {
        answerer.Press(QMessageBox::Yes);
        drops << QStringList{file};
    }
    auto fill = [&](qsizetype k) {
        FillEditor(server);
        window->editor.UserName->setText(fields[k].text);
    };
    fill(0);
    const std::vector<AfterSession> seen = RunDrops(drops, [&](int k) {
        if (k + 1 < fields.size())
            fill(k + 1);
    });

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(fields.size()));
    const QString notSent = QStringLiteral("\r\nCommand not sent: it holds a line break or a NUL character\r\n");
    for (qsizetype k = 0; k < fields.size(); ++k) {
        SCOPED_TRACE(fields[k].name);
        EXPECT_TRUE(seen[k].log.endsWith(kClosingLines));
        // Not sent: nothing the server said lies behind it, but the server is named.
        EXPECT_FALSE(seen[k].socket1Active);
        if (fields[k].text.size() < 1000) {
            EXPECT_EQ(seen[k].errorMessage, AsShownWithCause(kNotConnected, server.Host(), server.PortText()));
            EXPECT_TRUE(seen[k].log.contains(notSent)) << seen[k].log.toStdString();
        } else {
            // Sent whole as one line; the server refuses it as too long.
            EXPECT_EQ(FirstLinesOf(seen[k].errorMessage), QStringLiteral("Invalid Username or Password!"));
            EXPECT_TRUE(seen[k].log.contains(QStringLiteral("\r\nUSER ") + fields[k].text + QStringLiteral("\r\n")));
        }
    }
    // No piece of a split line reached the server as a command; the long line is refused by pyftpdlib
    // before it records its text.
    for (const QString& command : server.Commands()) {
        SCOPED_TRACE(command.left(80).toStdString());
        EXPECT_FALSE(command.contains(QStringLiteral("after")) || command.contains(QStringLiteral("DELE")));
    }
    EXPECT_LE(server.Commands().size(), 1);
}

// Links to what a session uploaded: with the profile's web address of its start directory, the end of a
// real session on a real server puts each stored file's web address on the clipboard, says so under
// the summary, and offers to open a single file's link from the desktop notification.

#include "frm_main_fixture.h"
#include "platform/desktop_notification.h"
#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/notification_service_fixture.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kProfile = QStringLiteral("Home page");

class UploadedLinksSessionTest : public DropSessionTest
{
protected:
    // The saved profile, with its web address, as the editor loads it; then the editor for the server.
    void UseWebAddress(const FtpServerFixture& server, const QString& webAddress)
    {
        SettingsStore().SaveValue(kProfile, kWebAddressKey, webAddress);
        window->LoadServerProfile(kProfile);
        FillEditor(server, QStringLiteral("/"));
    }

    // What the status window shows under its summary.
    QString LinksLine() const
    {
        const FTPStatus* status = LoadedStatusWindow();
        return status && !status->Links->isHidden() ? status->Links->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(UploadedLinksSessionTest, SeveralFilesPutTheirEncodedLinksOnTheClipboardOneALine)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    UseWebAddress(server, QStringLiteral("https://example.org/files/"));
    const QString first = tree.AddFile(QStringLiteral(u"Caf\u00e9 menus/two  blanks.txt"), PatternBytes(300, 41));
    const QString second = tree.AddFile(QStringLiteral(u"\u65e5\u672c/b#1.bin"), PatternBytes(500, 42));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    QString linksLine;

    const std::vector<AfterSession> seen = RunDrops({{first, second}}, [&](int) { linksLine = LinksLine(); });

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(FileBytes(server.Root() + first), FileBytes(first));
    EXPECT_EQ(FileBytes(server.Root() + second), FileBytes(second));
    const QString encodedTree = QString::fromLatin1(QUrl::toPercentEncoding(tree.Root().mid(1)))
                                    .replace(QStringLiteral("%2F"), QStringLiteral("/"));
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("https://example.org/files/") + encodedTree
                  + QStringLiteral("/Caf%C3%A9%20menus/two%20%20blanks.txt\nhttps://example.org/files/") + encodedTree
                  + QStringLiteral("/%E6%97%A5%E6%9C%AC/b%231.bin"));
    EXPECT_EQ(linksLine, QStringLiteral("Links copied to the clipboard"));
}

TEST_F(UploadedLinksSessionTest, WithoutAWebAddressTheClipboardIsLeftAlone)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    UseWebAddress(server, QString());
    const QString file = tree.AddFile(QStringLiteral("a.txt"), PatternBytes(100, 43));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    QString linksLine;

    const std::vector<AfterSession> seen = RunDrops({{file}}, [&](int) { linksLine = LinksLine(); });

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(linksLine, QStringLiteral("<none>"));
}

// One file: the notification offers "Open Link", and picking it opens the link with the desktop's opener.
TEST_F(UploadedLinksSessionTest, OneFilesNotificationOpensItsLink)
{
    NotificationServiceFixture service(NotificationServiceFixture::Service::RunningWithActions);
    ASSERT_TRUE(service.Start()) << service.ErrorText().toStdString();
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    UseWebAddress(server, QStringLiteral("https://example.org/files"));
    const QString file = tree.AddFile(QStringLiteral("my page.htm"), PatternBytes(200, 44));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    UrlRecorder opener;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "Open");

    const std::vector<AfterSession> seen = RunDrops({{file}});
    const bool opened = QTest::qWaitFor([&] { return !opener.opened.isEmpty(); }, 20000);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    ASSERT_EQ(seen.size(), 1u);
    const QString link = QApplication::clipboard()->text();
    EXPECT_TRUE(link.endsWith(QStringLiteral("/my%20page.htm"))) << link.toStdString();
    const QList<QJsonObject> notifications = service.Notifications();
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0][QLatin1String("actions")].toArray(), QJsonArray({"open", "Open Link"}));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(link)});
}

// Several files: no action, whatever the service offers.
TEST_F(UploadedLinksSessionTest, SeveralFilesNotificationOffersNoAction)
{
    NotificationServiceFixture service(NotificationServiceFixture::Service::RunningWithActions);
    ASSERT_TRUE(service.Start()) << service.ErrorText().toStdString();
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    UseWebAddress(server, QStringLiteral("https://example.org/files/"));
    const QStringList drop{tree.AddFile(QStringLiteral("a.txt"), "a"), tree.AddFile(QStringLiteral("b.txt"), "b")};
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({drop});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([] { return DesktopNotificationsInFlight() == 0; }, 20000));
    const QList<QJsonObject> notifications = service.Notifications();
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0][QLatin1String("actions")].toArray(), QJsonArray());
}

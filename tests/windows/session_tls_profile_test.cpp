// Whole encrypted sessions through the real main window, drop loop and session: a profile whose
// connection settings come from the settings file or from its Connection Settings window, a server with
// a self-signed certificate, the trust window answered as a user answers it, and what the settings file
// holds afterwards.

#include "connection_settings_driver.h"
#include "ftp/data_connection.h"
#include "ftp/tls_negotiation.h"
#include "ftp/upload_texts.h"
#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "support/test_certificate.h"
#include "support/unwritable_folder.h"
#include "support/vsftpd_fixture.h"
#include "windows/connection_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString kProfile = QStringLiteral("Secure server");
const QStringList kEncryptedLogin{"AUTH TLS", "USER tester", "PASS secret", "PBSZ 0", "PROT P"};

// The commands of a session from its login to its end, PORT's argument and the walk of remote folders
// left out.
QStringList Dialogue(const QStringList& commands)
{
    QStringList kept;
    for (const QString& command : commands) {
        if (command.startsWith(QLatin1String("CWD ")) || command.startsWith(QLatin1String("MKD ")))
            continue;
        kept << (command.startsWith(QLatin1String("PORT ")) ? QStringLiteral("PORT") : command);
    }
    return kept;
}

class SessionTlsProfileTest : public DropSessionTest
{
protected:
    void SetUp() override
    {
        DropSessionTest::SetUp();
        ASSERT_TRUE(certificate.Valid()) << certificate.ErrorText().toStdString();
        first = tree.AddFile(QStringLiteral("first.bin"), PatternBytes(700 * 1024 + 3, 1));
        second = tree.AddFile(QStringLiteral("second.bin"), PatternBytes(5000, 2));
    }

    // The profile as the settings file holds it, with the server's port, then the main window started
    // again over it with the profile selected. The password is typed, as a user would.
    template <typename Server>
    void StoreProfileAndRestart(const Server& server, const QString& dataConnection, const QString& encryption,
                                const QString& trusted = QString())
    {
        window.reset();
        SettingsStore store;
        store.SaveValue(kServerNamesSection, kProfile, kServerNamesValue);
        store.SaveValue(kProfile, kHostnameKey, server.Host());
        store.SaveValue(kProfile, kPortKey, server.PortText());
        store.SaveValue(kProfile, kUsernameKey, server.User());
        store.SaveValue(kProfile, kStartdirKey, QStringLiteral("/"));
        store.SaveValue(kProfile, kBinarycheckKey, QStringLiteral("1"));
        store.SaveValue(kProfile, kDataConnectionKey, dataConnection);
        store.SaveValue(kProfile, kEncryptionKey, encryption);
        if (!trusted.isEmpty())
            store.SaveValue(kProfile, kTrustedCertificateKey, trusted);
        store.SaveValue(kSetupSection, kLastServerKey, kProfile);
        window = std::make_unique<frmMain>();
        window->Load();
        QApplication::processEvents();
        ASSERT_EQ(window->editor.server_list->currentText(), kProfile);
        window->editor.password->setText(server.Password());
    }

    static QString Stored(const QString& key) { return SettingsStore().GetValue(kProfile, key, QStringLiteral("-")); }

    template <typename Server> void ExpectArrived(const Server& server) const
    {
        EXPECT_EQ(FileBytes(server.Root() + first), FileBytes(first));
        EXPECT_EQ(FileBytes(server.Root() + second), FileBytes(second));
    }

    // The sessions of the drops while the settings file cannot be written; none when that cannot be
    // arranged here.
    std::vector<AfterSession> RunDropsWhileSettingsUnwritable(const QList<QStringList>& drops)
    {
        const UnwritableFolder readOnly(QFileInfo(SettingsStore().FilePath()).path());
        EXPECT_TRUE(readOnly.Holds());
        if (!readOnly.Holds())
            return {};
        return RunDrops(drops);
    }

    template <typename Server> void TrustOnceThenAskNothing(Server& server, const QStringList& encryptedLogin);

    TestCertificate certificate;
    QString first;
    QString second;
};

// A profile stored with "passive" and "required", its server's self-signed certificate trusted in the
// first session's window: the files arrive, the fingerprint is in the settings file, and the second
// session asks nothing. The server refuses plain data connections, so files that arrive went encrypted.
template <typename Server>
void SessionTlsProfileTest::TrustOnceThenAskNothing(Server& server, const QStringList& encryptedLogin)
{
    StoreProfileAndRestart(server, QStringLiteral("passive"), QStringLiteral("required"));
    EXPECT_EQ(window->DataConnection(), DataConnectionMode::Passive);
    EXPECT_EQ(window->Encryption(), EncryptionMode::Required);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok);
    answerer.Press(QMessageBox::Yes);
    const QString fingerprint = certificate.Fingerprint();

    const std::vector<AfterSession> seen = RunDrops({{first, second}, {second}}, [&](int k) {
        if (k == 0) {
            EXPECT_EQ(answerer.Seen().size(), 2);
            EXPECT_EQ(Stored(kTrustedCertificateKey), fingerprint);
        }
    });

    ASSERT_EQ(seen.size(), 2u);
    ASSERT_EQ(answerer.Seen().size(), 3);
    EXPECT_EQ(answerer.Seen().at(1).title, QStringLiteral("Untrusted Server Certificate"));
    // Named for its profile and server, the fingerprint under the text in two lines of sixteen.
    EXPECT_TRUE(answerer.Seen().at(1).text.startsWith(
        QStringLiteral("Profile: ") + kProfile + QStringLiteral("\nServer: ") + server.Host()
        + QStringLiteral(", port ") + server.PortText() + QStringLiteral("\n")))
        << answerer.Seen().at(1).text.toStdString();
    EXPECT_EQ(QString(answerer.Seen().at(1).informativeText).replace(QLatin1Char('\n'), QLatin1Char(':')), fingerprint);
    EXPECT_TRUE(answerer.Seen().at(1).informativeFixedPitch);
    EXPECT_EQ(answerer.Seen().at(1).buttons, QStringList({"Trust This Certificate", "Cancel Session"}));
    EXPECT_EQ(answerer.Seen().at(2).title, answerer.Seen().at(0).title);
    for (const AfterSession& session : seen) {
        EXPECT_EQ(session.errorMessage, QString());
        EXPECT_FALSE(session.log.contains(server.Password()));
    }
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
    ExpectArrived(server);

    const QStringList transfers{"TYPE I", "EPSV", "STOR " + first, "TYPE I", "EPSV", "STOR " + second, "QUIT"};
    const QStringList again{"TYPE I", "EPSV", "STOR " + second, "QUIT"};
    EXPECT_EQ(Dialogue(server.Commands()), encryptedLogin + transfers + encryptedLogin + again);
    EXPECT_EQ(Stored(kTrustedCertificateKey), fingerprint);
    // Trusting stored the fingerprint alone: the profile's other settings are as they were.
    EXPECT_EQ(Stored(kDataConnectionKey), QStringLiteral("passive"));
    EXPECT_EQ(Stored(kEncryptionKey), QStringLiteral("required"));
    EXPECT_EQ(Stored(kPasswordKey), QStringLiteral("-"));
}

TEST_F(SessionTlsProfileTest, AStoredRequiredPassiveProfileTrustsOnceAndTheSecondSessionAsksNothing)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    ASSERT_TRUE(Started(server));
    TrustOnceThenAskNothing(server, kEncryptedLogin);
}

// vsftpd also insists that each data connection resumes its own session's TLS session: the second
// session's data connections must not offer the first one's.
TEST_F(SessionTlsProfileTest, AStoredRequiredPassiveProfileWorksTwiceAgainstVsftpd)
{
    const QString why = VsftpdFixture::Unavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    VsftpdFixture server;
    server.RequireTls(certificate.CertificateFile(), certificate.KeyFile());
    ASSERT_TRUE(Started(server));
    TrustOnceThenAskNothing(server, {"AUTH TLS", "USER " + server.User(), "PASS <password>", "PBSZ 0", "PROT P"});
    const QString log = server.Log();
    EXPECT_EQ(log.count(QStringLiteral(", not reused,")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(", reused,")), 3) << log.toStdString();
}

// Changed in the Connection Settings window (OK) but never saved: the session goes by the window's
// choices, and the settings file keeps what it had.
TEST_F(SessionTlsProfileTest, ASessionUsesTheConnectionSettingsChosenButNotSaved)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    ASSERT_TRUE(Started(server));
    StoreProfileAndRestart(server, QStringLiteral("active"), QStringLiteral("none"));
    {
        ConnectionSettingsDriver driver([](ConnectionSettings& dialog) {
            dialog.PassiveOption->click();
            dialog.TlsRequired->click();
            dialog.OkButton->click();
        });
        QTest::mouseClick(window->ConnectionButton, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(driver.Answered());
    }
    EXPECT_EQ(window->DataConnection(), DataConnectionMode::Passive);
    EXPECT_EQ(window->Encryption(), EncryptionMode::Required);
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok);

    const std::vector<AfterSession> seen = RunDrops({{first, second}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    ExpectArrived(server);
    EXPECT_EQ(Dialogue(server.Commands()),
              kEncryptedLogin
                  + QStringList({"TYPE I", "EPSV", "STOR " + first, "TYPE I", "EPSV", "STOR " + second, "QUIT"}));
    EXPECT_EQ(Stored(kDataConnectionKey), QStringLiteral("active"));
    EXPECT_EQ(Stored(kEncryptionKey), QStringLiteral("none"));
    // Trust is kept at once for a saved profile, whether or not its other changes are saved.
    EXPECT_EQ(Stored(kTrustedCertificateKey), certificate.Fingerprint());
}

// Auto against an encrypted server that never connects back: each session tries active mode first,
// falls back with its note, and goes on passive for its other files; the next session starts over.
TEST_F(SessionTlsProfileTest, EachSessionFallsBackToEncryptedPassiveOnItsOwn)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()).NoDataConnection());
    ASSERT_TRUE(Started(server));
    SettingsStore().SaveValue(kSetupSection, kConnectTimeoutKey, QStringLiteral("1"));
    StoreProfileAndRestart(server, QStringLiteral("auto"), QStringLiteral("required"), certificate.Fingerprint());
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{first, second}, {second}});

    ASSERT_EQ(seen.size(), 2u);
    for (const AfterSession& session : seen) {
        EXPECT_EQ(session.errorMessage, QString());
        EXPECT_EQ(session.log.count(QStringLiteral("\r\n") + PassiveFallBackNote()), 1) << session.log.toStdString();
    }
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
    ExpectArrived(server);
    const QStringList firstSession{"TYPE I",        "PORT",   "STOR " + first, "ABOR",           "EPSV",
                                   "STOR " + first, "TYPE I", "EPSV",          "STOR " + second, "QUIT"};
    const QStringList secondSession{"TYPE I", "PORT", "STOR " + second, "ABOR", "EPSV", "STOR " + second, "QUIT"};
    EXPECT_EQ(Dialogue(server.Commands()), kEncryptedLogin + firstSession + kEncryptedLogin + secondSession);
    EXPECT_EQ(answerer.Seen().size(), 2);
}

// Trusted while the settings file cannot be written: the session goes on with a note, the profile's
// working copy keeps the fingerprint (the next session asks nothing), and Save, once the file can be
// written, stores it with the rest of the profile.
TEST_F(SessionTlsProfileTest, ATrustThatCouldNotBeStoredIsStoredBySave)
{
    FtpServerFixture server(FtpServerOptions().RequireTls(certificate.PemFile()));
    ASSERT_TRUE(Started(server));
    StoreProfileAndRestart(server, QStringLiteral("passive"), QStringLiteral("required"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Ok);
    answerer.Press(QMessageBox::Yes);
    const std::vector<AfterSession> seen = RunDropsWhileSettingsUnwritable({{first}, {second}});

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(answerer.Seen().size(), 3);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_TRUE(
        seen[0].log.contains(QStringLiteral("\r\nThe trusted certificate could not be stored with the profile.")))
        << seen[0].log.toStdString();
    EXPECT_EQ(seen[1].errorMessage, QString());
    ExpectArrived(server);
    EXPECT_EQ(Stored(kTrustedCertificateKey), QStringLiteral("-"));
    EXPECT_EQ(window->TrustedCertificate(), certificate.Fingerprint());

    QTest::mouseClick(window->save_button, Qt::LeftButton);
    EXPECT_EQ(Stored(kTrustedCertificateKey), certificate.Fingerprint());
}

struct QuestionRow
{
    const char* name;
    bool send;
    bool tick; // "Do not ask again for this profile"
    const char* storedAfter; // the profile's stored encryption after the first session
};

void PrintTo(const QuestionRow& row, std::ostream* out)
{
    *out << row.name;
}

class SessionUnencryptedQuestionTest : public SessionTlsProfileTest, public ::testing::WithParamInterface<QuestionRow>
{
};

// A saved "when offered" profile without a trusted certificate, a server without TLS: the question comes
// before USER, as the real window a user answers. After "Do not ask again" the settings file holds None
// and the next session sends nothing of TLS and asks nothing.
TEST_P(SessionUnencryptedQuestionTest, TheAnswerDecidesTheSessionAndTheCheckboxSetsTheProfileToNone)
{
    const QuestionRow& row = GetParam();
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    StoreProfileAndRestart(server, QStringLiteral("active"), QStringLiteral("when offered"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    const QMessageBox::StandardButton button = row.send ? QMessageBox::Ok : QMessageBox::Cancel;
    if (row.tick)
        answerer.TickAndPress(button);
    else if (row.send)
        answerer.Press(button);
    else
        answerer.Cancel();
    const bool again = row.send && row.tick;
    if (again)
        answerer.Press(QMessageBox::Yes);
    QList<QStringList> drops{{first, second}};
    if (again)
        drops.append({second});

    const std::vector<AfterSession> seen
        = RunDrops(drops, [&](int) { EXPECT_EQ(Stored(kEncryptionKey), QString::fromLatin1(row.storedAfter)); });

    ASSERT_EQ(seen.size(), static_cast<size_t>(drops.size()));
    ASSERT_EQ(answerer.Seen().size(), again ? 3 : 2);
    const SeenDialog& question = answerer.Seen().at(1);
    EXPECT_EQ(question.title, QStringLiteral("Unencrypted Connection"));
    EXPECT_EQ(question.text,
              QStringLiteral("This server does not offer an encrypted connection. Your user name, "
                             "password and files would be sent unencrypted. Send them unencrypted?"));
    EXPECT_EQ(question.buttons, QStringList({"Send Unencrypted", "Cancel Session"}));
    EXPECT_EQ(question.checkBoxText, QStringLiteral("Do not ask again for this profile"));
    EXPECT_FALSE(question.checkBoxTicked);
    EXPECT_EQ(question.iconKind, QStringLiteral("warning"));
    if (again) {
        EXPECT_EQ(answerer.Seen().at(2).title, answerer.Seen().at(0).title);
    }

    const QStringList transfers{"TYPE I", "PORT", "STOR " + first, "TYPE I", "PORT", "STOR " + second, "QUIT"};
    QStringList expected{"AUTH TLS"};
    if (row.send)
        expected << "USER tester"
                 << "PASS secret" << transfers;
    if (again)
        expected << QStringList({"USER tester", "PASS secret", "TYPE I", "PORT", "STOR " + second, "QUIT"});
    EXPECT_EQ(Dialogue(server.Commands()), expected);
    if (row.send) {
        EXPECT_EQ(seen[0].errorMessage, QString());
        EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
        ExpectArrived(server);
    } else {
        EXPECT_EQ(seen[0].errorMessage, AsShown(UnencryptedCancelledMessage()));
        EXPECT_FALSE(QFileInfo::exists(server.Root() + first));
    }
    if (again) {
        EXPECT_EQ(seen[1].errorMessage, QString());
        EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
        EXPECT_EQ(window->Encryption(), EncryptionMode::None);
    }
    for (const AfterSession& session : seen)
        EXPECT_FALSE(session.log.contains(server.Password()));
    EXPECT_EQ(Stored(kEncryptionKey), QString::fromLatin1(row.storedAfter));
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionUnencryptedQuestionTest,
                         ::testing::Values(QuestionRow{"SendUnencrypted", true, false, "when offered"},
                                           QuestionRow{"SendUnencryptedAndDoNotAskAgain", true, true, "none"},
                                           QuestionRow{"CancelSession", false, false, "when offered"},
                                           QuestionRow{"CancelSessionWithTheBoxTicked", false, true, "when offered"}),
                         [](const ::testing::TestParamInfo<QuestionRow>& info) {
                             return std::string(info.param.name);
                         });

// "Do not ask again" while the settings file cannot be written: the session goes on with a note, the
// profile's working copy says None (the next session asks nothing and sends nothing of TLS), and Save,
// once the file can be written, stores it with the rest of the profile.
TEST_F(SessionTlsProfileTest, ANoneThatCouldNotBeStoredIsStoredBySave)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    StoreProfileAndRestart(server, QStringLiteral("active"), QStringLiteral("when offered"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.TickAndPress(QMessageBox::Ok);
    answerer.Press(QMessageBox::Yes);
    const std::vector<AfterSession> seen = RunDropsWhileSettingsUnwritable({{first}, {second}});

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(answerer.Seen().size(), 3);
    EXPECT_TRUE(seen[0].log.contains(QStringLiteral("\r\nEncryption None could not be stored with the profile.")))
        << seen[0].log.toStdString();
    for (const AfterSession& session : seen)
        EXPECT_EQ(session.errorMessage, QString());
    ExpectArrived(server);
    EXPECT_EQ(Dialogue(server.Commands()),
              QStringList({"AUTH TLS", "USER tester", "PASS secret", "TYPE I", "PORT", "STOR " + first, "QUIT",
                           "USER tester", "PASS secret", "TYPE I", "PORT", "STOR " + second, "QUIT"}));
    EXPECT_EQ(Stored(kEncryptionKey), QStringLiteral("when offered"));
    EXPECT_EQ(window->Encryption(), EncryptionMode::None);

    QTest::mouseClick(window->save_button, Qt::LeftButton);
    EXPECT_EQ(Stored(kEncryptionKey), QStringLiteral("none"));
}

struct TrustedRefusalRow
{
    const char* name;
    bool serverHasTls; // and refuses PROT P
};

void PrintTo(const TrustedRefusalRow& row, std::ostream* out)
{
    *out << row.name;
}

class SessionTrustedRefusalTest : public SessionTlsProfileTest, public ::testing::WithParamInterface<TrustedRefusalRow>
{
};

// A saved "when offered" profile that holds its server's fingerprint: a server that refuses AUTH TLS
// never sees USER or PASS, and one that refuses PROT P never sees a file. Nothing is asked.
TEST_P(SessionTrustedRefusalTest, AProfileThatHoldsAFingerprintEndsTheSessionWithoutAQuestion)
{
    const TrustedRefusalRow& row = GetParam();
    FtpServerOptions options;
    if (row.serverHasTls) {
        options.OfferTls(certificate.PemFile())
            .Reply(QStringLiteral("PROT"), QStringLiteral("536 Protection level not supported."));
    }
    FtpServerFixture server(options);
    ASSERT_TRUE(Started(server));
    StoreProfileAndRestart(server, QStringLiteral("passive"), QStringLiteral("when offered"),
                           certificate.Fingerprint());
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{first, second}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(answerer.Seen().size(), 1);
    // The server's refusal, as it came, after the message.
    EXPECT_EQ(seen[0].errorMessage,
              AsShownWithCause(row.serverHasTls ? DataProtectionRequiredMessage() : TlsRequiredMessage(), server.Host(),
                               server.PortText(),
                               row.serverHasTls ? QStringLiteral("536 Protection level not supported.")
                                                : QStringLiteral("500 Command \"AUTH\" not understood.")));
    const QStringList login = row.serverHasTls ? kEncryptedLogin : QStringList({"AUTH TLS"});
    EXPECT_EQ(Dialogue(server.Commands()), login);
    EXPECT_FALSE(QFileInfo::exists(server.Root() + first));
    EXPECT_FALSE(QFileInfo::exists(server.Root() + second));
    EXPECT_EQ(Stored(kEncryptionKey), QStringLiteral("when offered"));
    EXPECT_EQ(Stored(kTrustedCertificateKey), certificate.Fingerprint());
}

INSTANTIATE_TEST_SUITE_P(Refusals, SessionTrustedRefusalTest,
                         ::testing::Values(TrustedRefusalRow{"AuthTlsRefused", false},
                                           TrustedRefusalRow{"ProtPRefused", true}),
                         [](const ::testing::TestParamInfo<TrustedRefusalRow>& info) {
                             return std::string(info.param.name);
                         });

struct VerifiedRow
{
    const char* name;
    bool vsftpd;
    // Bytes the server cuts from each stored file.
    qint64 storeShort;
    // What the session shows at its end: the summary, or the error window's message.
    const char* status;
    const char* errorMessage;
};

void PrintTo(const VerifiedRow& row, std::ostream* out)
{
    *out << row.name;
}

class SessionTlsVerifiedTest : public SessionTlsProfileTest, public ::testing::WithParamInterface<VerifiedRow>
{
};

// Verified uploads over the encrypted control connection: FEAT and SIZE go encrypted like the rest, and
// a file the server did not keep whole is not counted.
TEST_P(SessionTlsVerifiedTest, EachFileIsCheckedAfterItsEncryptedPassiveTransfer)
{
    const VerifiedRow& row = GetParam();
    SettingsStore().DeleteKey(kSetupSection, kVerifyUploadsKey);
    std::unique_ptr<FtpServerFixture> pyftpdlib;
    std::unique_ptr<VsftpdFixture> vsftpd;
    if (row.vsftpd) {
        const QString why = VsftpdFixture::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        vsftpd = std::make_unique<VsftpdFixture>();
        vsftpd->RequireTls(certificate.CertificateFile(), certificate.KeyFile());
        ASSERT_TRUE(Started(*vsftpd));
        StoreProfileAndRestart(*vsftpd, QStringLiteral("passive"), QStringLiteral("required"),
                               certificate.Fingerprint());
    } else {
        pyftpdlib = std::make_unique<FtpServerFixture>(
            FtpServerOptions().RequireTls(certificate.PemFile()).StoreShort(row.storeShort));
        ASSERT_TRUE(Started(*pyftpdlib));
        StoreProfileAndRestart(*pyftpdlib, QStringLiteral("passive"), QStringLiteral("required"),
                               certificate.Fingerprint());
    }
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{first, second}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, AsShown(QString::fromLatin1(row.errorMessage)));
    EXPECT_EQ(seen[0].status, QString::fromLatin1(row.status));
    EXPECT_EQ(answerer.Seen().size(), 1);
    const QStringList commands = row.vsftpd ? vsftpd->Commands() : pyftpdlib->Commands();
    const qsizetype firstSize = FileBytes(first).size();
    const qsizetype secondSize = FileBytes(second).size();
    for (const auto& [path, size] : {std::pair{first, firstSize}, std::pair{second, secondSize}}) {
        EXPECT_TRUE(commands.contains(QStringLiteral("SIZE ") + path)) << commands.join('|').toStdString();
        EXPECT_TRUE(seen[0].log.contains(QStringLiteral("\r\nSIZE ") + path + QStringLiteral("\r\n213 ")
                                         + QString::number(size - row.storeShort) + QStringLiteral("\r\n")))
            << seen[0].log.toStdString();
        const QString note = path + NotVerifiedNoteEnding(size - row.storeShort, size);
        EXPECT_EQ(seen[0].log.contains(note), row.storeShort > 0) << seen[0].log.toStdString();
    }
    EXPECT_TRUE(commands.contains(QStringLiteral("FEAT")));
    EXPECT_EQ(commands.filter(QStringLiteral("EPSV")).size(), 2);
    if (row.vsftpd)
        ExpectArrived(*vsftpd);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SessionTlsVerifiedTest,
    ::testing::Values(VerifiedRow{"Vsftpd", true, 0, "2 Files Were Uploaded.", ""},
                      VerifiedRow{"AServerThatStoresFewerBytes", false, 10, "", "No files were transferred!"}),
    [](const ::testing::TestParamInfo<VerifiedRow>& info) { return std::string(info.param.name); });

} // namespace

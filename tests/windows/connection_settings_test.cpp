// The profile's connection settings through the real main window, its Connection Settings window and the
// real settings file: what a stored profile reads as, what Add, Save, Rename and Delete do with them, and
// what a session reads before Save.

#include "connection_settings_driver.h"
#include "control_places.h"
#include "engine/profile_editor_view.h"
#include "frm_main_fixture.h"
#include "platform/twips.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "support/dialog_answerer.h"
#include "windows/connection_settings.h"
#include "windows/main_window_layout.h"
#include "windows/program_session_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Neither profile has connection keys, so a test that stores only these starts from the fallback
// pair, Auto and None.
const StoredProfile kAlpha{QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("2121"),
                           QStringLiteral("al"),    QStringLiteral("alpha-pw"),      QStringLiteral("/pub/a"),
                           QStringLiteral("1")};
const StoredProfile kBeta{QStringLiteral("Beta"),
                          QStringLiteral("beta.example"),
                          QStringLiteral("21"),
                          QStringLiteral("be"),
                          QString(),
                          QStringLiteral("/pub/b"),
                          QStringLiteral("2")};

const QString kFingerprint = QStringLiteral("0A:1B:2C:3D:4E:5F:60:71:82:93:A4:B5:C6:D7:E8:F9:"
                                            "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF");
// The bytes of kFingerprint in reverse order: the same length and form, but a value that can't be
// taken for the first one.
const QString kOtherFingerprint = QStringLiteral("FF:EE:DD:CC:BB:AA:99:88:77:66:55:44:33:22:11:00:"
                                                 "F9:E8:D7:C6:B5:A4:93:82:71:60:5F:4E:3D:2C:1B:0A");
// The default that Stored() passes to the store. No test stores this text, so getting it back
// means that the key is absent.
const QString kMissing = QStringLiteral("<missing>");

void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

class ConnectionSettingsTest : public FrmMainTest
{
protected:
    // Writes the keys straight to the store, past the window. Call it before Start(), so that the
    // profile is read with them.
    void StoreConnection(const QString& description, const QString& dataConnection, const QString& encryption,
                         const QString& fingerprint)
    {
        store.SaveValue(description, kDataConnectionKey, dataConnection);
        store.SaveValue(description, kEncryptionKey, encryption);
        store.SaveValue(description, kTrustedCertificateKey, fingerprint);
    }

    QString Stored(const QString& description, const QString& key) const
    {
        return store.GetValue(description, key, kMissing);
    }

    // Opens the window with the button, lets `answer` work on it, and returns once it is closed.
    void OpenConnectionSettings(frmMain& w, const std::function<void(ConnectionSettings&)>& answer)
    {
        // The driver has to exist before the click: Click() stays inside the window's event loop
        // until the window closes, and the driver's timer is what answers it there.
        ConnectionSettingsDriver driver(answer);
        Click(w.ConnectionButton);
        ProcessEvents();
        EXPECT_TRUE(driver.Answered());
    }

    // What a session would read now: the editor the main window hands to the drop loop.
    const ProfileEditorView& Session() const
    {
        const ProfileEditorView* view = window->SessionWindows().Editor();
        EXPECT_NE(view, nullptr);
        return *view;
    }
};

} // namespace

TEST_F(ConnectionSettingsTest, StoredSettingsAreReadWithTheProfile)
{
    struct Case
    {
        const char* name;
        QString dataConnection; // kMissing: not stored
        QString encryption;
        QString fingerprint;
        DataConnectionMode readMode;
        EncryptionMode readEncryption;
        // Object names rather than pointers, because the table is built before any window exists;
        // findChild resolves them in the open window.
        const char* checkedMode;
        const char* checkedEncryption;
    };
    // Missing keys and unknown codes both read as Auto and None. That differs from a profile made
    // with Add, which gets "when offered", so an old profile keeps its plain sessions.
    const Case cases[] = {
        {"stored before the settings existed", kMissing, kMissing, kMissing, DataConnectionMode::Auto,
         EncryptionMode::None, "AutoOption", "NoEncryption"},
        {"active, plain", QStringLiteral("active"), QStringLiteral("none"), QString(), DataConnectionMode::Active,
         EncryptionMode::None, "ActiveOption", "NoEncryption"},
        {"passive, when offered", QStringLiteral("passive"), QStringLiteral("when offered"), kFingerprint,
         DataConnectionMode::Passive, EncryptionMode::WhenOffered, "PassiveOption", "TlsWhenOffered"},
        {"auto, required", QStringLiteral("auto"), QStringLiteral("required"), kFingerprint, DataConnectionMode::Auto,
         EncryptionMode::Required, "AutoOption", "TlsRequired"},
        {"unknown codes", QStringLiteral("sideways"), QStringLiteral("rot13"), QString(), DataConnectionMode::Auto,
         EncryptionMode::None, "AutoOption", "NoEncryption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one profile name. Without clearing the section, a row that stores no
        // connection keys would read those left by the row before it.
        store.DeleteSection(kAlpha.description);
        StoreProfile(kAlpha);
        // kMissing as the data connection leaves out all three keys, not just that one.
        if (c.dataConnection != kMissing)
            StoreConnection(kAlpha.description, c.dataConnection, c.encryption, c.fingerprint);
        frmMain& w = Start();
        const QString before = Snapshot();
        // A certificate that was not stored reads as an empty string, never as an error or a
        // placeholder.
        const QString fingerprint = c.fingerprint == kMissing ? QString() : c.fingerprint;
        EXPECT_EQ(Session().DataConnection(), c.readMode);
        EXPECT_EQ(Session().Encryption(), c.readEncryption);
        EXPECT_EQ(Session().TrustedCertificate(), fingerprint);

        OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
            EXPECT_TRUE(dialog.findChild<QRadioButton*>(QLatin1String(c.checkedMode))->isChecked());
            EXPECT_TRUE(dialog.findChild<QRadioButton*>(QLatin1String(c.checkedEncryption))->isChecked());
            EXPECT_EQ(dialog.CertificateLine->isVisibleTo(&dialog), !fingerprint.isEmpty());
            // The fingerprint is 32 byte pairs with 31 colons, 95 characters. Sixteen pairs and
            // the 15 colons between them fill the first 47; the colon at index 47 gives way to the
            // line break, so the second line starts at index 48.
            if (!fingerprint.isEmpty()) {
                // Shown whole, on two lines of sixteen bytes.
                EXPECT_EQ(dialog.TrustedCertificate->text(),
                          fingerprint.left(47) + QLatin1Char('\n') + fingerprint.mid(48));
                EXPECT_TRUE(QFontInfo(dialog.TrustedCertificate->font()).fixedPitch());
            }
            dialog.CancelButton->click();
        });
        // Reading the profile writes nothing to it.
        EXPECT_EQ(Snapshot(), before);
        // Destroys the main window, so that the next row's Start() reads the store afresh. The
        // reference w is dead from here on.
        window.reset();
    }
}

TEST_F(ConnectionSettingsTest, TheWindowShowsItsChoices)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    EXPECT_EQ(w.ConnectionButton->text(), QStringLiteral("Connection Settings..."));
    EXPECT_EQ(w.ConnectionButton->toolTip(), QStringLiteral("Data Connection And Encryption For This Server"));
    OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connection Settings"));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.parentWidget(), &w);
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("DataConnectionFrame"))->title(),
                  QStringLiteral("Data connection"));
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("EncryptionFrame"))->title(),
                  QStringLiteral("Encryption"));
        // The captions are what the user reads; the pointers also supply the object names from
        // which the notes are found below.
        const std::pair<QRadioButton*, QString> options[] = {
            {dialog.ActiveOption, QStringLiteral("Active")},
            {dialog.PassiveOption, QStringLiteral("Passive")},
            {dialog.AutoOption, QStringLiteral("Auto")},
            {dialog.NoEncryption, QStringLiteral("None")},
            {dialog.TlsWhenOffered, QStringLiteral("Use TLS when the server offers it")},
            {dialog.TlsRequired, QStringLiteral("Require TLS")},
        };
        for (const auto& [option, caption] : options) {
            SCOPED_TRACE(caption.toStdString());
            EXPECT_EQ(option->text(), caption);
            // Each choice has a one-line explanation below it.
            const auto* note = dialog.findChild<QLabel*>(option->objectName() + QLatin1String("Note"));
            // A failed ASSERT leaves only this lambda, with the window still open. The driver then
            // rejects the window, so the click that opened it still returns.
            ASSERT_NE(note, nullptr);
            EXPECT_FALSE(note->text().isEmpty());
            EXPECT_FALSE(note->text().contains(QLatin1Char('\n')));
            EXPECT_GT(note->y(), option->y());
        }
        // The two frames are separate groups: a choice in one leaves the other.
        dialog.PassiveOption->click();
        dialog.TlsRequired->click();
        EXPECT_TRUE(dialog.PassiveOption->isChecked());
        EXPECT_TRUE(dialog.TlsRequired->isChecked());
        EXPECT_FALSE(dialog.AutoOption->isChecked());
        // An ampersand in a button's text marks its shortcut key and is not drawn, so it is taken
        // out before comparing.
        EXPECT_EQ(dialog.OkButton->text().remove(QLatin1Char('&')), QStringLiteral("OK"));
        EXPECT_EQ(dialog.CancelButton->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
        dialog.CancelButton->click();
    });
}

TEST_F(ConnectionSettingsTest, AddGivesANewProfileAutoAndTlsWhenOffered)
{
    // A section left under the new name, as a hand-edited file may hold, gives the new profile nothing.
    StoreConnection(QStringLiteral("Home"), QStringLiteral("active"), QStringLiteral("none"), kFingerprint);
    frmMain& w = Start();
    // The answer is queued before the click, since the name dialog is modal and Click() does not
    // return until it has been answered.
    DialogAnswerer answers;
    answers.Type(QStringLiteral("Home"));
    Click(w.add_button);

    EXPECT_EQ(Session().DataConnection(), DataConnectionMode::Auto);
    EXPECT_EQ(Session().Encryption(), EncryptionMode::WhenOffered);
    EXPECT_EQ(Session().TrustedCertificate(), QString());
    // Add writes the two settings at once, with no click on Save. It also replaces the "active"
    // and "none" left in the section.
    EXPECT_EQ(Stored(QStringLiteral("Home"), kDataConnectionKey), QStringLiteral("auto"));
    EXPECT_EQ(Stored(QStringLiteral("Home"), kEncryptionKey), QStringLiteral("when offered"));
    // The old fingerprint has to go: it would otherwise make the new profile trust a certificate
    // that its user never accepted.
    EXPECT_EQ(Stored(QStringLiteral("Home"), kTrustedCertificateKey), kMissing);

    // A restart proves that the value comes from the store. With the key missing the profile would
    // read as None, so WhenOffered can't be the fallback.
    window.reset();
    Start();
    EXPECT_EQ(Session().Encryption(), EncryptionMode::WhenOffered);
}

TEST_F(ConnectionSettingsTest, OkChangesTheWorkingCopyWhichSaveStores)
{
    struct Case
    {
        const char* option;
        const char* encryption;
        DataConnectionMode mode;
        EncryptionMode encryptionMode;
        QString storedMode;
        QString storedEncryption;
    };
    // Alpha starts as Auto and None, and each row differs from the state before it in both
    // settings, so neither click is idle. For example, the second row goes from Passive and
    // Required to Active and None.
    const Case cases[] = {
        {"PassiveOption", "TlsRequired", DataConnectionMode::Passive, EncryptionMode::Required,
         QStringLiteral("passive"), QStringLiteral("required")},
        {"ActiveOption", "NoEncryption", DataConnectionMode::Active, EncryptionMode::None, QStringLiteral("active"),
         QStringLiteral("none")},
        {"AutoOption", "TlsWhenOffered", DataConnectionMode::Auto, EncryptionMode::WhenOffered, QStringLiteral("auto"),
         QStringLiteral("when offered")},
    };
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    frmMain& w = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Taken again for each row, because the Save in the previous row has changed the store.
        const QString before = Snapshot();
        OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
            dialog.findChild<QRadioButton*>(QLatin1String(c.option))->click();
            dialog.findChild<QRadioButton*>(QLatin1String(c.encryption))->click();
            dialog.OkButton->click();
        });
        // A session started now uses the choice; the store has it only after Save.
        EXPECT_EQ(Session().DataConnection(), c.mode);
        EXPECT_EQ(Session().Encryption(), c.encryptionMode);
        EXPECT_EQ(Snapshot(), before);

        Click(w.save_button);
        EXPECT_EQ(ShownMessage(), QStringLiteral("Entry 'Alpha' Has Been Saved"));
        CloseMessage();
        EXPECT_EQ(Stored(kAlpha.description, kDataConnectionKey), c.storedMode);
        EXPECT_EQ(Stored(kAlpha.description, kEncryptionKey), c.storedEncryption);
        // Beta was stored without connection keys and must stay so: Save writes to the selected
        // profile's section alone.
        EXPECT_EQ(Stored(kBeta.description, kDataConnectionKey), kMissing);

        // Another profile and back: the stored settings are read again.
        w.editor.server_list->setCurrentIndex(1);
        // Beta's fallback pair, Auto and None, differs from each row's pair in at least one
        // setting. Getting the row's pair back below therefore shows that Alpha was read again,
        // not that Beta's values were kept.
        EXPECT_EQ(Session().DataConnection(), DataConnectionMode::Auto);
        EXPECT_EQ(Session().Encryption(), EncryptionMode::None);
        w.editor.server_list->setCurrentIndex(0);
        EXPECT_EQ(Session().DataConnection(), c.mode);
        EXPECT_EQ(Session().Encryption(), c.encryptionMode);
    }
}

TEST_F(ConnectionSettingsTest, UnsavedChoicesAreLostWithTheSelection)
{
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    frmMain& w = Start();
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        dialog.PassiveOption->click();
        dialog.OkButton->click();
    });
    // An ASSERT, because the test rests on it: if OK had not been taken over, the Auto at the end
    // would prove nothing.
    ASSERT_EQ(Session().DataConnection(), DataConnectionMode::Passive);
    // Selecting Beta replaces the working copy. Alpha's unsaved Passive is dropped, and coming
    // back reads the store, which has no data connection for Alpha, hence Auto.
    w.editor.server_list->setCurrentIndex(1);
    w.editor.server_list->setCurrentIndex(0);
    EXPECT_EQ(Session().DataConnection(), DataConnectionMode::Auto);
}

TEST_F(ConnectionSettingsTest, CancelAndTheCloseBoxChangeNothing)
{
    StoreProfile(kAlpha);
    // All three values differ from what the loop below does in the window (Passive, Require TLS,
    // forget), so a change that slips through shows in whichever setting it touches.
    StoreConnection(kAlpha.description, QStringLiteral("active"), QStringLiteral("when offered"), kFingerprint);
    frmMain& w = Start();
    const QString before = Snapshot();
    // The three ways of giving up have separate routes in Qt: a button's click, a close event, and
    // QDialog's handling of the Escape key. Each has to end as a rejection.
    const std::pair<const char*, std::function<void(ConnectionSettings&)>> endings[] = {
        {"Cancel", [](ConnectionSettings& dialog) { dialog.CancelButton->click(); }},
        {"close box", [](ConnectionSettings& dialog) { dialog.close(); }},
        {"Escape", [](ConnectionSettings& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    for (const auto& [name, ending] : endings) {
        SCOPED_TRACE(name);
        OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
            dialog.PassiveOption->click();
            dialog.TlsRequired->click();
            dialog.ForgetCertificate->click();
            ending(dialog);
        });
        EXPECT_EQ(Session().DataConnection(), DataConnectionMode::Active);
        EXPECT_EQ(Session().Encryption(), EncryptionMode::WhenOffered);
        EXPECT_EQ(Session().TrustedCertificate(), kFingerprint);
        EXPECT_EQ(Snapshot(), before);
    }
    // Save after the cancelled windows shows that no choice stayed pending in the editor: the
    // stored values come out as they went in.
    Click(w.save_button);
    EXPECT_EQ(Stored(kAlpha.description, kDataConnectionKey), QStringLiteral("active"));
    EXPECT_EQ(Stored(kAlpha.description, kEncryptionKey), QStringLiteral("when offered"));
    EXPECT_EQ(Stored(kAlpha.description, kTrustedCertificateKey), kFingerprint);
}

TEST_F(ConnectionSettingsTest, AForgottenCertificateGoesFromTheStoreOnSave)
{
    StoreProfile(kAlpha);
    StoreConnection(kAlpha.description, QStringLiteral("auto"), QStringLiteral("required"), kFingerprint);
    frmMain& w = Start();
    const QString before = Snapshot();
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        ASSERT_TRUE(dialog.CertificateLine->isVisibleTo(&dialog));
        dialog.ForgetCertificate->click();
        // Forgetting takes effect in the window first: the fingerprint is hidden, the caption says
        // what will follow, and the button is disabled so that it can't be pressed twice.
        EXPECT_FALSE(dialog.TrustedCertificate->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.CertificateCaption->text(), QStringLiteral("Forgotten: the next session asks again."));
        EXPECT_FALSE(dialog.ForgetCertificate->isEnabled());
        dialog.OkButton->click();
    });
    // OK clears the certificate in the working copy, so the next session would ask, while the file
    // keeps it until Save.
    EXPECT_EQ(Session().TrustedCertificate(), QString());
    EXPECT_EQ(Snapshot(), before);

    Click(w.save_button);
    EXPECT_EQ(Stored(kAlpha.description, kTrustedCertificateKey), kMissing);
    // Only the certificate is removed; the demand for TLS stays, so the next session still has to
    // encrypt.
    EXPECT_EQ(Stored(kAlpha.description, kEncryptionKey), QStringLiteral("required"));
    // Opened again after Save, the window has no certificate to show, and the whole line is hidden
    // rather than left with the "Forgotten" caption.
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        EXPECT_FALSE(dialog.CertificateLine->isVisibleTo(&dialog));
        dialog.OkButton->click();
    });
}

TEST_F(ConnectionSettingsTest, SaveNeverLosesTheStoredCertificate)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();

    // A session trusts a certificate: kept at once, and Save keeps it.
    ASSERT_TRUE(w.TrustCertificate(kFingerprint));
    EXPECT_EQ(Stored(kAlpha.description, kTrustedCertificateKey), kFingerprint);
    Click(w.save_button);
    CloseMessage();
    EXPECT_EQ(Stored(kAlpha.description, kTrustedCertificateKey), kFingerprint);

    // Stored by another copy of the program while this one showed the profile: Save leaves it.
    store.SaveValue(kAlpha.description, kTrustedCertificateKey, kOtherFingerprint);
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        dialog.PassiveOption->click();
        dialog.OkButton->click();
    });
    Click(w.save_button);
    CloseMessage();
    EXPECT_EQ(Stored(kAlpha.description, kTrustedCertificateKey), kOtherFingerprint);
    EXPECT_EQ(Stored(kAlpha.description, kDataConnectionKey), QStringLiteral("passive"));

    // Forgotten in the editor, then trusted again by a session before Save: the new trust is what stays.
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        dialog.ForgetCertificate->click();
        dialog.OkButton->click();
    });
    ASSERT_TRUE(w.TrustCertificate(kFingerprint));
    Click(w.save_button);
    EXPECT_EQ(Stored(kAlpha.description, kTrustedCertificateKey), kFingerprint);
}

TEST_F(ConnectionSettingsTest, RenameCarriesTheSettingsAndDeleteRemovesThem)
{
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    StoreConnection(kAlpha.description, QStringLiteral("passive"), QStringLiteral("required"), kFingerprint);
    frmMain& w = Start();
    {
        // The block ends the answerer as soon as its one dialog is over, so an answer left unused
        // is reported at this step and can't reach a later dialog.
        DialogAnswerer answers;
        answers.Type(QStringLiteral("Zeta"));
        Click(w.Rename);
    }
    EXPECT_EQ(Stored(QStringLiteral("Zeta"), kDataConnectionKey), QStringLiteral("passive"));
    EXPECT_EQ(Stored(QStringLiteral("Zeta"), kEncryptionKey), QStringLiteral("required"));
    EXPECT_EQ(Stored(QStringLiteral("Zeta"), kTrustedCertificateKey), kFingerprint);
    // The keys must not stay under the old name too: a profile later given that name could pick
    // them up.
    for (const QString& key : {kDataConnectionKey, kEncryptionKey, kTrustedCertificateKey})
        EXPECT_EQ(Stored(kAlpha.description, key), kMissing) << key.toStdString();
    // After the rename the working copy still holds the certificate, so a session need not ask
    // again.
    EXPECT_EQ(Session().TrustedCertificate(), kFingerprint);

    // Renamed with changes made in the window and not saved: they go to the new name too.
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        dialog.ActiveOption->click();
        dialog.ForgetCertificate->click();
        dialog.OkButton->click();
    });
    {
        DialogAnswerer answers;
        answers.Type(QStringLiteral("Omega"));
        Click(w.Rename);
    }
    // Save was never pressed, yet "active" is stored: Rename writes the working copy under the new
    // name instead of copying Zeta's section, which still said "passive".
    EXPECT_EQ(Stored(QStringLiteral("Omega"), kDataConnectionKey), QStringLiteral("active"));
    // The pending removal is carried along too, so Zeta's stored fingerprint does not come back
    // under Omega.
    EXPECT_EQ(Stored(QStringLiteral("Omega"), kTrustedCertificateKey), kMissing);

    {
        DialogAnswerer answers;
        answers.Press(QMessageBox::Yes);
        Click(w.delete_button);
    }
    for (const QString& key : {kDataConnectionKey, kEncryptionKey, kTrustedCertificateKey})
        EXPECT_EQ(Stored(QStringLiteral("Omega"), key), kMissing) << key.toStdString();
    // Beta has had no connection keys throughout, so neither the renames nor the deletion spilled
    // into another profile.
    EXPECT_EQ(Stored(kBeta.description, kDataConnectionKey), kMissing);
}

TEST_F(ConnectionSettingsTest, DeletingTheLastProfileResetsTheWorkingCopy)
{
    StoreProfile(kAlpha);
    StoreConnection(kAlpha.description, QStringLiteral("passive"), QStringLiteral("required"), kFingerprint);
    frmMain& w = Start();
    DialogAnswerer answers;
    answers.Press(QMessageBox::Yes);
    Click(w.delete_button);
    // With no profile left to read, the working copy must fall back instead of keeping what was
    // deleted. Passive, required and a fingerprint were stored, so stale values would show in all
    // three checks.
    EXPECT_EQ(Session().DataConnection(), DataConnectionMode::Auto);
    EXPECT_EQ(Session().Encryption(), EncryptionMode::None);
    EXPECT_EQ(Session().TrustedCertificate(), QString());
}

TEST_F(ConnectionSettingsTest, TheButtonFollowsTheEditor)
{
    // No profile is stored here, so the editor has nothing for the button to work on. It is
    // enabled by the first Add and disabled again when the last profile goes.
    frmMain& w = Start();
    EXPECT_FALSE(w.ConnectionButton->isEnabled());
    {
        DialogAnswerer answers;
        answers.Type(QStringLiteral("Home"));
        Click(w.add_button);
    }
    EXPECT_TRUE(w.ConnectionButton->isEnabled());
    {
        DialogAnswerer answers;
        answers.Press(QMessageBox::Yes);
        Click(w.delete_button);
    }
    EXPECT_FALSE(w.ConnectionButton->isEnabled());
}

TEST_F(ConnectionSettingsTest, TheButtonHasARowOfItsOwnAndMovesNoOtherControl)
{
    using namespace MainWindowPlaces;
    StoreProfile(kAlpha);
    frmMain& w = Start();
    // Object names with the places the controls must keep, in twips; TwipsRect turns them into
    // pixels for the comparison.
    const std::pair<const char*, ControlTwips> others[] = {
        {"Label2", kLabel2}, {"hostname", kHostname}, {"Label6", kLabel6}, {"port", kPort},
        {"Label3", kLabel3}, {"UserName", kUserName}, {"Label4", kLabel4}, {"password", kPassword},
        {"Label1", kLabel1}, {"startdir", kStartdir}, {"Frame3", kFrame3},
    };
    // Geometry is relative to the parent widget. The overlap checks below mean something only if
    // the button and the other controls share Frame2, so the test stops here if they don't.
    ASSERT_EQ(w.ConnectionButton->parentWidget(), w.Frame2);
    const QRect button = w.ConnectionButton->geometry();
    EXPECT_TRUE(w.Frame2->rect().contains(button));
    EXPECT_TRUE(w.ConnectionButton->isVisibleTo(&w));
    for (const auto& [name, place] : others) {
        SCOPED_TRACE(name);
        // Direct children only: a nested widget of the same name would give its place relative to
        // some other parent.
        const QWidget* control = w.Frame2->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), TwipsRect(place));
        EXPECT_FALSE(control->geometry().intersects(button));
    }
    // The frame grows downwards, so its top left corner stays where it was.
    EXPECT_EQ(w.Frame2->pos(), TwipsRect(kFrame2).topLeft());
    // The row below Frame3 is the button's own, and the frames grow by it.
    EXPECT_GT(button.top(), w.editor.BinaryMode->parentWidget()->geometry().bottom());
    // All three heights grow by the same 405 twips, which keeps the margins below the frames: 2775
    // becomes 3180, 4455 becomes 4860 and 4665 becomes 5070. The sum is made in twips, so rounding
    // to pixels happens once.
    EXPECT_EQ(w.Frame2->height(), TwipsToPixels(2775 + 405));
    EXPECT_EQ(w.Frame1->height(), TwipsToPixels(4455 + 405));
    EXPECT_EQ(w.height(), TwipsToPixels(4665 + 405));

    // Using the window moves nothing on the main window.
    const QStringList places = ControlPlaces(w);
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        dialog.PassiveOption->click();
        dialog.OkButton->click();
    });
    // Each entry is a line of text with a control's name, place and visibility, so a failure names
    // the control that moved.
    EXPECT_EQ(ControlPlaces(w), places);
}

TEST_F(ConnectionSettingsTest, ACloseRequestWhileTheWindowIsOpenEndsTheProgramAndTakesNothing)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    // The lambda runs inside the window's own event loop, so w.close() below is called while the
    // click on ConnectionButton has not yet returned.
    OpenConnectionSettings(w, [&w](ConnectionSettings& dialog) {
        dialog.PassiveOption->click();
        dialog.TlsRequired->click();
        // The desktop asks the program to end while the window waits for the user.
        w.close();
        // The window must already be gone when close() returns. The driver then finds it hidden
        // and does not reject it, so the closing is the main window's doing.
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(ProgramExitRequested());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The two clicked choices were never confirmed with OK, so a forced close has to count as
    // Cancel: neither the working copy nor the store may take them.
    EXPECT_EQ(Session().DataConnection(), DataConnectionMode::Auto);
    EXPECT_EQ(Session().Encryption(), EncryptionMode::None);
    for (const QString& key : {kDataConnectionKey, kEncryptionKey, kTrustedCertificateKey})
        EXPECT_EQ(Stored(kAlpha.description, key), kMissing) << key.toStdString();
}

TEST_F(ConnectionSettingsTest, SimultaneousTransfersAreReadShownAndStored)
{
    struct Case
    {
        const char* name;
        QString stored; // kMissing: not stored
        int read;
        int chosen; // set in the window, then saved
    };
    const Case cases[] = {
        {"stored before the setting existed", kMissing, 1, 4},
        {"three", QStringLiteral("3"), 3, 1},
        {"the most", QStringLiteral("8"), 8, 2},
        {"too many", QStringLiteral("9"), 1, 8},
        {"none", QStringLiteral("0"), 1, 3},
        {"not a count", QStringLiteral("many"), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteSection(kAlpha.description);
        StoreProfile(kAlpha);
        if (c.stored != kMissing)
            store.SaveValue(kAlpha.description, kConnectionsKey, c.stored);
        frmMain& w = Start();
        const QString before = Snapshot();
        EXPECT_EQ(Session().Connections(), c.read);
        OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
            EXPECT_EQ(dialog.SimultaneousTransfers->value(), c.read);
            EXPECT_EQ(dialog.SimultaneousTransfers->minimum(), 1);
            EXPECT_EQ(dialog.SimultaneousTransfers->maximum(), 8);
            dialog.SimultaneousTransfers->setValue(c.chosen);
            dialog.OkButton->click();
        });
        // The working copy has it at once; the store only after Save.
        EXPECT_EQ(Session().Connections(), c.chosen);
        EXPECT_EQ(Snapshot(), before);
        Click(w.save_button);
        CloseMessage();
        EXPECT_EQ(Stored(kAlpha.description, kConnectionsKey), QString::number(c.chosen));
        window.reset();
        Start();
        EXPECT_EQ(Session().Connections(), c.chosen);
        window.reset();
    }
}

TEST_F(ConnectionSettingsTest, AddGivesANewProfileThreeSimultaneousTransfers)
{
    frmMain& w = Start();
    {
        DialogAnswerer answers;
        answers.Type(QStringLiteral("Home"));
        Click(w.add_button);
    }
    EXPECT_EQ(Session().Connections(), 3);
    EXPECT_EQ(Stored(QStringLiteral("Home"), kConnectionsKey), QStringLiteral("3"));
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        EXPECT_EQ(dialog.SimultaneousTransfers->value(), 3);
        dialog.CancelButton->click();
    });
}

TEST_F(ConnectionSettingsTest, ReconnectIsReadShownAndStored)
{
    struct Case
    {
        const char* name;
        QString stored; // kMissing: not stored
        bool read;
        bool chosen; // set in the window, then saved
    };
    const Case cases[] = {
        {"stored before the setting existed", kMissing, false, true},
        {"on", QStringLiteral("1"), true, false},
        {"off", QStringLiteral("0"), false, false},
        {"not a code", QStringLiteral("yes"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteSection(kAlpha.description);
        StoreProfile(kAlpha);
        if (c.stored != kMissing)
            store.SaveValue(kAlpha.description, kReconnectKey, c.stored);
        frmMain& w = Start();
        EXPECT_EQ(Session().Reconnect(), c.read);
        OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
            EXPECT_EQ(dialog.ReconnectWhenDropped->text(), QStringLiteral("Reconnect when the connection drops"));
            EXPECT_EQ(dialog.ReconnectWhenDropped->isChecked(), c.read);
            dialog.ReconnectWhenDropped->setChecked(c.chosen);
            dialog.OkButton->click();
        });
        // The working copy has it at once; the store only after Save.
        EXPECT_EQ(Session().Reconnect(), c.chosen);
        EXPECT_EQ(Stored(kAlpha.description, kReconnectKey), c.stored);
        Click(w.save_button);
        CloseMessage();
        EXPECT_EQ(Stored(kAlpha.description, kReconnectKey), c.chosen ? QStringLiteral("1") : QStringLiteral("0"));
        window.reset();
        Start();
        EXPECT_EQ(Session().Reconnect(), c.chosen);
        window.reset();
    }
}

TEST_F(ConnectionSettingsTest, AddGivesANewProfileReconnect)
{
    frmMain& w = Start();
    {
        DialogAnswerer answers;
        answers.Type(QStringLiteral("Home"));
        Click(w.add_button);
    }
    EXPECT_TRUE(Session().Reconnect());
    EXPECT_EQ(Stored(QStringLiteral("Home"), kReconnectKey), QStringLiteral("1"));
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        EXPECT_TRUE(dialog.ReconnectWhenDropped->isChecked());
        dialog.CancelButton->click();
    });
}

// The web address of the start directory: read with the profile, edited in the window, part of what a
// session reads, and stored by Save; empty for Add and when absent.
TEST_F(ConnectionSettingsTest, TheWebAddressIsReadEditedAndStoredWithTheProfile)
{
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    store.SaveValue(kAlpha.description, kWebAddressKey, QStringLiteral("https://example.org/files/"));
    frmMain& w = Start();
    EXPECT_EQ(Session().WebAddress(), QStringLiteral("https://example.org/files/"));

    QString shown;
    OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
        shown = dialog.WebAddress->text();
        dialog.WebAddress->setText(QStringLiteral("  https://example.org/other/ "));
        dialog.OkButton->click();
    });
    EXPECT_EQ(shown, QStringLiteral("https://example.org/files/"));
    EXPECT_EQ(Session().WebAddress(), QStringLiteral("https://example.org/other/"));
    EXPECT_EQ(Stored(kAlpha.description, kWebAddressKey), QStringLiteral("https://example.org/files/"))
        << "stored only by Save";
    Click(w.save_button);
    CloseMessage();
    EXPECT_EQ(Stored(kAlpha.description, kWebAddressKey), QStringLiteral("https://example.org/other/"));

    w.editor.server_list->setCurrentIndex(1);
    EXPECT_EQ(Session().WebAddress(), QString()) << "absent: empty";
    OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
        shown = dialog.WebAddress->text();
        dialog.CancelButton->click();
    });
    EXPECT_EQ(shown, QString());
    Click(w.save_button);
    CloseMessage();
    EXPECT_EQ(Stored(kBeta.description, kWebAddressKey), kMissing) << "no key is written for none";

    w.editor.server_list->setCurrentIndex(0);
    OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
        dialog.WebAddress->clear();
        dialog.OkButton->click();
    });
    Click(w.save_button);
    CloseMessage();
    EXPECT_EQ(Stored(kAlpha.description, kWebAddressKey), kMissing) << "emptied: the key goes";

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Gamma"));
    w.editor.server_list->setCurrentIndex(1);
    store.SaveValue(QStringLiteral("Gamma"), kWebAddressKey, QStringLiteral("https://left.example/"));
    Click(w.add_button);
    EXPECT_EQ(Session().WebAddress(), QString()) << "Add starts without one";
}

TEST_F(ConnectionSettingsTest, FilesOnTheServerAreReadShownAndStored)
{
    struct Case
    {
        const char* name;
        QString storedRule, storedTemporary, storedTimes; // kMissing: not stored
        RemoteFileHandling read;
        RemoteFileHandling chosen; // set in the window, then saved
        QString savedRule;
    };
    const Case cases[] = {
        {"stored before the settings existed",
         kMissing,
         kMissing,
         kMissing,
         {},
         {ExistingFiles::SkipSame, true, false},
         QStringLiteral("skip same")},
        {"resume with both",
         QStringLiteral("resume"),
         QStringLiteral("1"),
         QStringLiteral("1"),
         {ExistingFiles::Resume, true, true},
         {},
         QStringLiteral("replace")},
        {"skip same, times only",
         QStringLiteral("skip same"),
         QStringLiteral("0"),
         QStringLiteral("1"),
         {ExistingFiles::SkipSame, false, true},
         {ExistingFiles::Resume, false, false},
         QStringLiteral("resume")},
        {"unknown values read as the stored defaults",
         QStringLiteral("sometimes"),
         QStringLiteral("yes"),
         QStringLiteral("2"),
         {},
         {ExistingFiles::Replace, false, true},
         QStringLiteral("replace")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteSection(kAlpha.description);
        StoreProfile(kAlpha);
        const std::pair<QString, QString> stored[] = {
            {kExistingFilesKey, c.storedRule}, {kTemporaryNamesKey, c.storedTemporary}, {kKeepTimesKey, c.storedTimes}};
        for (const auto& [key, value] : stored) {
            if (value != kMissing)
                store.SaveValue(kAlpha.description, key, value);
        }
        frmMain& w = Start();
        const QString before = Snapshot();
        EXPECT_EQ(Session().FileHandling(), c.read);
        OpenConnectionSettings(w, [&](ConnectionSettings& dialog) {
            EXPECT_EQ(dialog.ReplaceExisting->isChecked(), c.read.existingFiles == ExistingFiles::Replace);
            EXPECT_EQ(dialog.SkipSameExisting->isChecked(), c.read.existingFiles == ExistingFiles::SkipSame);
            EXPECT_EQ(dialog.ResumeExisting->isChecked(), c.read.existingFiles == ExistingFiles::Resume);
            EXPECT_EQ(dialog.TemporaryNames->isChecked(), c.read.temporaryNames);
            EXPECT_EQ(dialog.KeepTimes->isChecked(), c.read.keepTimes);
            QRadioButton* rule = c.chosen.existingFiles == ExistingFiles::Replace ? dialog.ReplaceExisting
                : c.chosen.existingFiles == ExistingFiles::SkipSame               ? dialog.SkipSameExisting
                                                                                  : dialog.ResumeExisting;
            rule->setChecked(true);
            dialog.TemporaryNames->setChecked(c.chosen.temporaryNames);
            dialog.KeepTimes->setChecked(c.chosen.keepTimes);
            dialog.OkButton->click();
        });
        // The working copy has them at once; the store only after Save.
        EXPECT_EQ(Session().FileHandling(), c.chosen);
        EXPECT_EQ(Snapshot(), before);
        Click(w.save_button);
        CloseMessage();
        EXPECT_EQ(Stored(kAlpha.description, kExistingFilesKey), c.savedRule);
        EXPECT_EQ(Stored(kAlpha.description, kTemporaryNamesKey), c.chosen.temporaryNames ? "1" : "0");
        EXPECT_EQ(Stored(kAlpha.description, kKeepTimesKey), c.chosen.keepTimes ? "1" : "0");
        window.reset();
        Start();
        EXPECT_EQ(Session().FileHandling(), c.chosen);
        window.reset();
    }
}

TEST_F(ConnectionSettingsTest, AddGivesANewProfileResumeTemporaryNamesAndKeptTimes)
{
    frmMain& w = Start();
    {
        DialogAnswerer answers;
        answers.Type(QStringLiteral("Home"));
        Click(w.add_button);
    }
    const RemoteFileHandling added{ExistingFiles::Resume, true, true};
    EXPECT_EQ(Session().FileHandling(), added);
    EXPECT_EQ(Stored(QStringLiteral("Home"), kExistingFilesKey), QStringLiteral("resume"));
    EXPECT_EQ(Stored(QStringLiteral("Home"), kTemporaryNamesKey), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("Home"), kKeepTimesKey), QStringLiteral("1"));
    OpenConnectionSettings(w, [](ConnectionSettings& dialog) {
        EXPECT_TRUE(dialog.ResumeExisting->isChecked());
        EXPECT_TRUE(dialog.TemporaryNames->isChecked());
        EXPECT_TRUE(dialog.KeepTimes->isChecked());
        dialog.CancelButton->click();
    });
}

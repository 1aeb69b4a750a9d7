// Draws the program's windows for the documentation, into <folder>: the main window with a few sample
// profiles in the full and the compact layout, the input boxes of Add and Rename, the delete question,
// the Connection Settings window (for FTP and for SFTP), the certificate trust window and its SSH host
// key variant, the question for a server without
// encryption, the upload confirmation (also with its details
// shown), the options and message windows, the About window in its normal and its picture state, the system information
// window, and the status window in the middle of a file, the log window and the error window as a session shows them.
// The settings go to a temporary folder, so the user's own profiles are never shown or touched.
//
// Under a window manager (scripts/screenshots runs it under Xvfb with openbox) each picture is taken from
// the screen and shows the window with its frame and title, as the user sees it; elsewhere it shows the
// client area alone.

#include "engine/session.h"
#include "engine/upload_plan.h"
#include "engine/upload_prompt.h"
#include "session/tear_down_text.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "widgets/readable_colour.h"
#include "windows/certificate_trust_window.h"
#include "windows/connection_settings.h"
#include "windows/dropvane_message.h"
#include "windows/form_session_windows.h"
#include "windows/frm_about.h"
#include "windows/frm_main.h"
#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"
#include "windows/option_form.h"
#include "windows/program_session_windows.h"
#include "windows/sys_info.h"
#include "windows/unencrypted_question_window.h"
#include "windows/upload_chooser.h"
#include "windows/uploaded_links_clipboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSslError>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>

namespace {

void StoreSample(SettingsStore& store, const QString& description, const QString& hostname, const QString& user,
                 const QString& startdir, const QString& mode)
{
    store.SaveValue(kServerNamesSection, description, kServerNamesValue);
    store.SaveValue(description, kHostnameKey, hostname);
    store.SaveValue(description, kPortKey, QStringLiteral("21"));
    store.SaveValue(description, kUsernameKey, user);
    store.SaveValue(description, kPasswordKey, EncodeStoredPassword(QStringLiteral("sample-password")));
    store.SaveValue(description, kStartdirKey, startdir);
    store.SaveValue(description, kBinarycheckKey, mode);
}

// "-dark" while the windows are drawn in the dark palette, so each window is drawn both ways.
QString pictureSuffix;

QString PicturePath(const QString& folder, const char* name)
{
    return folder + QLatin1Char('/') + QLatin1String(name) + pictureSuffix + QStringLiteral(".png");
}

bool UnderWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Lets the window manager frame, place and draw the window before it is taken.
void Settle()
{
    for (int i = 0; i < 6; ++i) {
        QApplication::processEvents();
        QTest::qWait(80);
    }
}

bool Save(QWidget& window, const QString& path)
{
    window.raise();
    Settle();
    QPixmap picture;
    if (UnderWindowManager()) {
        const QRect frame = window.frameGeometry();
        picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    } else {
        picture = window.grab();
    }
    const bool saved = !picture.isNull() && picture.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// Runs `open`, which shows a modal dialog and waits for it; the dialog is taken, after `prepare` when
// given, and then cancelled.
bool SaveModal(const std::function<void()>& open, const QString& path,
               const std::function<void(QWidget&)>& prepare = {})
{
    bool saved = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        for (int i = 0; i < 50 && !dialog; ++i) {
            QTest::qWait(20);
            dialog = QApplication::activeModalWidget();
        }
        if (!dialog) {
            std::printf("no dialog for %s\n", qPrintable(path));
            return;
        }
        if (prepare)
            prepare(*dialog);
        saved = Save(*dialog, path);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    open();
    return saved;
}

// A drop of two files and a folder holding two pictures on the "Home page" profile, confirmed as a
// session asks for it: the prompt, and the plan behind its details button.
const QStringList kSampleFolders{QStringLiteral("/home/ann/site/pictures")};
const QStringList kSampleDrop{QStringLiteral("/home/ann/site/index.htm"), QStringLiteral("/home/ann/site/style.css"),
                              QStringLiteral("/home/ann/site/pictures"),
                              QStringLiteral("/home/ann/site/pictures/logo.png"),
                              QStringLiteral("/home/ann/site/pictures/team.jpg")};

QString SamplePrompt()
{
    return UploadPrompt(4, 1,
                        {QStringLiteral("Home page"), QStringLiteral("ftp.example.org"), QStringLiteral("21"),
                         QStringLiteral("web"), TransferTypeText(false, false, true), QStringLiteral("/public_html")});
}

QString SampleDetails()
{
    UploadList list;
    for (const QString& path : kSampleDrop)
        list.Append(path);
    return UploadPlanText(PlanUpload(list, QStringLiteral("/public_html"),
                                     [](const QString& path) { return kSampleFolders.contains(path); }));
}

// A self-signed certificate of the "Home page" server as a session puts it to the user.
CertificateFacts SampleCertificate()
{
    CertificateFacts facts;
    facts.fingerprint = QStringLiteral("3F:A2:91:0C:5E:77:D4:18:B6:2A:C9:E0:41:5D:8F:63:"
                                       "07:BC:E5:92:1A:6F:38:D1:4C:A0:75:E9:2B:86:F3:5D");
    facts.subject = QStringLiteral("CN=ftp.example.org, O=Example Web Hosting");
    facts.issuer = facts.subject;
    facts.validFrom = QStringLiteral("2026-03-01 00:00:00 UTC");
    facts.validTo = QStringLiteral("2028-02-29 23:59:59 UTC");
    facts.errors << QSslError(QSslError::SelfSignedCertificate).errorString();
    facts.host = QStringLiteral("ftp.example.org");
    facts.port = QStringLiteral("21");
    facts.profile = QStringLiteral("Home page");
    return facts;
}

// The "Home page" server's SSH host key as a session puts it to the user.
UnknownHostKey SampleHostKey()
{
    return {QStringLiteral("ftp.example.org:22"), QStringLiteral("ED25519"),
            QStringLiteral("SHA256:uNiVztksCsDhcc0u9e8BujQXVUpKZIDTMczCvj3tD2s"), QStringLiteral("Home page")};
}

// The Connection Settings window switched to SFTP with a key file, as a user fills it in.
void ShowSftpChoices(QWidget& dialog)
{
    auto* settings = qobject_cast<ConnectionSettings*>(&dialog);
    if (!settings)
        return;
    settings->SftpOption->click();
    settings->KeyFile->setText(QStringLiteral("/home/ann/.ssh/id_ed25519"));
}

// Presses the message box's details button, so the picture shows the details open.
void ShowDetails(QWidget& dialog)
{
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (!box)
        return;
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            button->click();
    }
}

// A drag of a file held over the drop area, which shows that it takes it.
bool SaveDropHover(frmMain& window, const QString& folder)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/ann/site/index.htm"))});
    QDragEnterEvent enter(window.drag_area->geometry().center(), Qt::CopyAction, &files, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    const bool saved = Save(window, PicturePath(folder, "main-window-drop-hover"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&window, &leave);
    return saved;
}

bool SaveMainWindowDialogs(frmMain& window, const QString& folder)
{
    bool saved = SaveModal([&] { window.add_button->click(); }, PicturePath(folder, "add-input-box"));
    // Cancelling Add says so in the message window, which is taken next.
    saved = Save(*LoadedMessageWindow(), PicturePath(folder, "message-window")) && saved;
    LoadedMessageWindow()->Unload();
    saved = SaveModal([&] { window.Rename->click(); }, PicturePath(folder, "rename-input-box")) && saved;
    LoadedMessageWindow()->Unload();
    saved = SaveModal([&] { window.delete_button->click(); }, PicturePath(folder, "delete-question")) && saved;
    LoadedMessageWindow()->Unload();
    saved = SaveModal([&] { window.ConnectionButton->click(); }, PicturePath(folder, "connection-settings-window"))
        && saved;
    saved = SaveModal([&] { window.ConnectionButton->click(); }, PicturePath(folder, "connection-settings-sftp-window"),
                      ShowSftpChoices)
        && saved;
    saved = SaveModal([&] { AskToTrustCertificate(SampleCertificate(), &window); },
                      PicturePath(folder, "certificate-trust-window"))
        && saved;
    saved
        = SaveModal([&] { AskToTrustHostKey(SampleHostKey(), &window); }, PicturePath(folder, "host-key-trust-window"))
        && saved;
    saved = SaveModal([&] { AskToSendUnencrypted(&window); }, PicturePath(folder, "unencrypted-question")) && saved;
    const auto confirm = [&] { window.SessionWindows().ConfirmUpload(SamplePrompt(), SampleDetails()); };
    saved = SaveModal(confirm, PicturePath(folder, "upload-confirmation")) && saved;
    saved = SaveModal(confirm, PicturePath(folder, "upload-confirmation-details"), ShowDetails) && saved;
    saved = SaveModal([&] { ChooseUploadPaths(&window, UploadChoice::Files); }, PicturePath(folder, "file-chooser"))
        && saved;
    Settle();
    return saved;
}

bool SaveOptionsAndAbout(frmMain& window, const QString& folder)
{
    window.OptionButton->click();
    bool saved = Save(*LoadedOptionForm(), PicturePath(folder, "options-window"));
    LoadedOptionForm()->close();
    Settle();

    window.about->click();
    frmAbout& about = *LoadedAboutWindow();
    saved = Save(about, PicturePath(folder, "about-window")) && saved;
    about.cmdOK->setFocus();
    QTest::keyClick(about.cmdOK, Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    saved = Save(about, PicturePath(folder, "about-window-picture")) && saved;
    QTest::keyClick(about.cmdOK, Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    about.cmdSysInfo->click();
    saved = Save(*LoadedSysInfoWindow(), PicturePath(folder, "system-information-window")) && saved;
    LoadedSysInfoWindow()->close();
    about.cmdOK->click();
    Settle();
    return saved;
}

bool SaveSessionWindows(frmMain& window, const QString& folder)
{
    // A session handed to the main window's windows, whose log they are told.
    ProgramSessionWindows& windows = window.SessionWindows();
    Session shown(windows.Events(), windows.Requests(), windows);
    windows.HandOverSession(&shown);
    FormSessionWindows steps;
    steps.HandOverSession(&shown);
    steps.ShowStatusWindow();
    FTPStatus& status = *LoadedStatusWindow();
    status.SetStatus(QStringLiteral("Uploading File"));
    status.SetCurrentFile(QStringLiteral("index.htm"));
    status.SetBarMin(0);
    status.SetBarMax(10001);
    status.SetBarValue(8192);
    status.RefreshBar();
    status.SetBytesNow(QStringLiteral("8192 of 10000 Bytes (81%)"));
    // The overall line needs a second of a steady rate before it shows one: about 11 MB/s, fed every
    // frame until the picture is taken.
    QElapsedTimer sending;
    sending.start();
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        status.SetOverallProgress({3, 12, 30'000'000 + sending.elapsed() * 11'300, 1'200'000'000 / 10});
    });
    feed.start(16);
    QTest::qWait(1500);
    bool saved = Save(*LoadedStatusWindow(), PicturePath(folder, "status-window"));
    feed.stop();

    // The end of a session of four files on a profile with a web address: the summary, and the line that
    // says the links are on the clipboard.
    status.SetStatus(QStringLiteral("4 Files Were Uploaded."));
    status.SetCurrentFile(QStringLiteral("All Files Complete"));
    status.SetBarValue(10001);
    status.RefreshBar();
    status.SetBytesNow(QStringLiteral("1,284,410 Bytes Total"));
    status.ShowOverallTotal(QStringLiteral("4 files \u00b7 1.3 MB in 0:01 \u00b7 1.1 MB/s"));
    status.ShowLinksLine(LinksCopiedText());
    status.SetAbortEnabled(false);
    status.SetCloseEnabled(true);
    saved = Save(status, PicturePath(folder, "status-window-summary")) && saved;

    for (const char* line :
         {"Connecting To ftp.example.org...", "220 Welcome", "USER web", "331 Password required", "230 Logged in",
          "TYPE A", "200 Type set to A", "PORT 127,0,0,1,4,6", "200 PORT command successful",
          "STOR /public_html/index.htm", "150 Opening data connection"})
        windows.Events().LogLine(QString::fromLatin1(line));
    windows.ApplySessionNotifications();
    ShowSessionLog(&shown);
    saved = Save(*LoadedLogWindow(), PicturePath(folder, "log-window")) && saved;

    steps.UnloadStatusWindow();
    steps.ShowErrorWindow();
    steps.PlaceErrorWindow();
    steps.SetErrorMessage(ErrorWindowText(
        {QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and make sure you "
                        "have a good network connection!"),
         true,
         TearDownCause{QStringLiteral("Connection refused"), QStringLiteral("Home page"),
                       QStringLiteral("ftp.example.org"), QStringLiteral("21")}}));
    saved = Save(*LoadedErrorWindow(), PicturePath(folder, "error-window")) && saved;
    steps.EndSessionWindows();
    windows.HandOverSession(nullptr);
    return saved;
}

// Draws every window once, from a first run with no profile on: each pass begins without settings.
bool DrawEveryWindow(const QString& folder)
{
    QFile::remove(SettingsStore().FilePath());
    bool saved = true;
    {
        // A first run: no profile yet, and the line that says how to begin.
        frmMain firstRun;
        firstRun.Load();
        saved = Save(firstRun, PicturePath(folder, "main-window-first-run"));
    }
    Settle();

    SettingsStore store;
    StoreSample(store, QStringLiteral("Home page"), QStringLiteral("ftp.example.org"), QStringLiteral("web"),
                QStringLiteral("/public_html"), QStringLiteral("3"));
    StoreSample(store, QStringLiteral("Build server"), QStringLiteral("10.0.0.5"), QStringLiteral("builds"),
                QStringLiteral("/incoming/nightly"), QStringLiteral("1"));
    StoreSample(store, QStringLiteral("Mirror"), QStringLiteral("mirror.example.net"), QStringLiteral("anonymous"),
                QStringLiteral("/pub"), QStringLiteral("1"));
    store.SaveValue(QStringLiteral("Home page"), kDataConnectionKey, QStringLiteral("auto"));
    store.SaveValue(QStringLiteral("Home page"), kEncryptionKey, QStringLiteral("when offered"));
    store.SaveValue(QStringLiteral("Home page"), kTrustedCertificateKey,
                    QStringLiteral("3F:A2:91:0C:5E:77:D4:18:B6:2A:C9:E0:41:5D:8F:63:"
                                   "07:BC:E5:92:1A:6F:38:D1:4C:A0:75:E9:2B:86:F3:5D"));
    store.SaveValue(QStringLiteral("Home page"), kWebAddressKey, QStringLiteral("https://www.example.org/"));
    store.SaveValue(kSetupSection, kLastServerKey, QStringLiteral("Home page"));
    store.SaveValue(kSetupSection, kLeaveOutKey, QStringLiteral("node_modules *.tmp *~ Thumbs.db"));

    frmMain window;
    window.Load();
    saved = Save(window, PicturePath(folder, "main-window-full")) && saved;
    saved = SaveDropHover(window, folder) && saved;
    window.LessMore->click();
    saved = Save(window, PicturePath(folder, "main-window-compact")) && saved;
    window.LessMore->click();
    saved = SaveMainWindowDialogs(window, folder) && saved;
    saved = SaveOptionsAndAbout(window, folder) && saved;
    saved = SaveSessionWindows(window, folder) && saved;
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(settingsHome.path() + QStringLiteral("/data")));

    // The file chooser opens in the home folder: a sample one, with a few files of a web site.
    const QString home = settingsHome.path() + QStringLiteral("/home/ann");
    QDir().mkpath(home + QStringLiteral("/site/pictures"));
    for (const char* name : {"site/index.htm", "site/style.css", "site/pictures/logo.png", "notes.txt"}) {
        QFile sample(home + QLatin1Char('/') + QLatin1String(name));
        if (sample.open(QIODevice::WriteOnly))
            sample.write("sample\n");
    }
    qputenv("HOME", QFile::encodeName(home));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    bool saved = DrawEveryWindow(folder);
    // The same windows as a dark desktop shows them: the Fusion style with a dark palette.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
    pictureSuffix = QStringLiteral("-dark");
    saved = DrawEveryWindow(folder) && saved;
    return saved ? 0 : 1;
}

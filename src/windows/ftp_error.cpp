#include "windows/ftp_error.h"

#include "engine/declined_session_text.h"
#include "windows/escape_key.h"
#include "windows/form_controls.h"
#include "windows/form_font.h"
#include "windows/form_geometry.h"
#include "windows/form_window_setup.h"
#include "windows/ftp_log.h"
#include "windows/program_icon.h"
#include "windows/session_main_window.h"
#include "windows/stretched_picture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

namespace {
FTPError* loadedErrorWindow = nullptr;
}

FTPError::FTPError(QWidget* mainWindow)
    // No control box at all.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    SetUpFormWindow(this, "FTPError", QStringLiteral("Dropvane Message"));
    resize(TwipsSize(4935, 3330));
    BuildControls();
    // Transient for the main window, so the window manager keeps it above the main window and out of the
    // task bar. Not its child widget: a teardown after session start leaves the main window disabled,
    // which would disable its child windows too, and OK, the one way to enable it again, with them.
    if (mainWindow && mainWindow->windowHandle()) {
        create();
        windowHandle()->setTransientParent(mainWindow->windowHandle());
    }
}

FTPError::~FTPError()
{
    if (loadedErrorWindow == this)
        loadedErrorWindow = nullptr;
}

void FTPError::BuildControls()
{
    MsgType = MakeLabel(this, "MsgType", QStringLiteral("Received This Message:"), {1200, 120, 3375, 255});
    QFont fixedsys = FormFont(QStringLiteral("Fixedsys"), 9);
    fixedsys.setStyleHint(QFont::TypeWriter);
    MsgType->setFont(fixedsys);

    label1 = PlaceControl(new QPlainTextEdit(QStringLiteral("Text1"), this), "label1", {1200, 480, 3615, 2055});
    label1->setFont(DefaultFormFont(true));
    label1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Shown, not edited: the keyboard goes to the buttons alone.
    label1->setReadOnly(true);
    label1->setFocusPolicy(Qt::NoFocus);

    Image1 = PlaceControl(new QLabel(this), "Image1", {120, 480, 975, 2055}, QStringLiteral("What's Wrong...?"));
    Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetStretchedPicture(Image1, QStringLiteral(":/dropvane/error-picture.png"));

    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), {240, 2640, 2055, 615}, QStringLiteral("Close This Box"));
    ViewLog = MakeButton(this, "ViewLog", QStringLiteral("View Log"), {2640, 2640, 2055, 615});

    connect(cmdOK, &QPushButton::clicked, this, &FTPError::OnOKClick);
    connect(ViewLog, &QPushButton::clicked, this, &FTPError::OnViewLogClick);
    cmdOK->setAutoDefault(true);
    ViewLog->setAutoDefault(true);
    cmdOK->setFocus();
    OnEscape(this, [this] { cmdOK->click(); });
}

void FTPError::Load()
{
    if (QWidget* mainWindow = SessionMainWindow())
        mainWindow->unsetCursor();
    if (session_)
        session_->ShutDownConnections();
    RepaintDropPicture();
}

void FTPError::SetMessage(const QString& message)
{
    label1->setPlainText(message);
    // Declining the confirmation is no error: the message window's picture says so.
    if (message == DeclinedSessionText()) {
        Image1->setScaledContents(false);
        Image1->setAlignment(Qt::AlignCenter);
        Image1->setPixmap(ProgramIcon().pixmap(32, 32));
        Image1->setToolTip(QString());
    } else {
        SetStretchedPicture(Image1, QStringLiteral(":/dropvane/error-picture.png"));
        Image1->setToolTip(QStringLiteral("What's Wrong...?"));
    }
}

void FTPError::Unload()
{
    unloading_ = true;
    if (loadedErrorWindow == this)
        loadedErrorWindow = nullptr;
    close();
}

void FTPError::closeEvent(QCloseEvent* event)
{
    // There is no close box, but the window manager can still ask (Alt+F4): that is the user's OK.
    if (!unloading_)
        OnOKClick();
    event->accept();
}

void FTPError::OnOKClick()
{
    if (QWidget* mainWindow = EnableMainWindowUnlessSessionRuns()) {
        mainWindow->activateWindow();
        mainWindow->setFocus();
    }
    Unload();
    RepaintDropPicture();
}

void FTPError::OnViewLogClick()
{
    ShowSessionLog(session_);
    RepaintDropPicture();
}

FTPError* LoadedErrorWindow()
{
    return loadedErrorWindow;
}

FTPError& ShowErrorWindow(SessionHandle* session)
{
    if (loadedErrorWindow) {
        loadedErrorWindow->SetSession(session);
        loadedErrorWindow->show();
        loadedErrorWindow->raise();
        return *loadedErrorWindow;
    }
    // Known as the open window before its load steps run: the log-off waits for the server, and a
    // handler that runs meanwhile and shows the window again must find this one.
    auto* errorWindow = new FTPError(SessionMainWindow());
    loadedErrorWindow = errorWindow;
    errorWindow->SetSession(session);
    errorWindow->Load();
    errorWindow->show();
    return *errorWindow;
}

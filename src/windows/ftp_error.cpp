#include "windows/ftp_error.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_sockets.h"
#include "ftp/session_state.h"
#include "ftp/socket_error.h"
#include "platform/unwind.h"
#include "windows/form_font.h"
#include "windows/form_geometry.h"
#include "windows/ftp_log.h"
#include "windows/program_icon.h"
#include "windows/session_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

namespace {
FTPError* loadedErrorWindow = nullptr;
}

FTPError::FTPError(QWidget* mainWindow)
    // No control box at all.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FTPError"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dropvane Message"));
    setWindowIcon(ProgramIcon());
    setFont(DefaultFormFont());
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
    MsgType = new QLabel(QStringLiteral("Received This Message:"), this);
    MsgType->setObjectName(QStringLiteral("MsgType"));
    QFont fixedsys = FormFont(QStringLiteral("Fixedsys"), 9);
    fixedsys.setStyleHint(QFont::TypeWriter);
    MsgType->setFont(fixedsys);
    MsgType->setGeometry(TwipsRect(1200, 120, 3375, 255));

    label1 = new QPlainTextEdit(QStringLiteral("Text1"), this);
    label1->setObjectName(QStringLiteral("label1"));
    label1->setFont(DefaultFormFont(true));
    label1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label1->setGeometry(TwipsRect(1200, 480, 3615, 2055));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("What's Wrong...?"));
    Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image1->setScaledContents(true);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
    Image1->setGeometry(TwipsRect(120, 480, 975, 2055));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Close This Box"));
    cmdOK->setGeometry(TwipsRect(240, 2640, 2055, 615));

    ViewLog = new QPushButton(QStringLiteral("View Log"), this);
    ViewLog->setObjectName(QStringLiteral("ViewLog"));
    ViewLog->setGeometry(TwipsRect(2640, 2640, 2055, 615));

    connect(cmdOK, &QPushButton::clicked, this, &FTPError::OnOKClick);
    connect(ViewLog, &QPushButton::clicked, this, &FTPError::OnViewLogClick);
}

void FTPError::Load()
{
    if (QWidget* mainWindow = SessionMainWindow())
        mainWindow->unsetCursor();
    if (Socket2().Busy() && Socket1().Busy())
        LogOffServer();
    Socket1().Cancel();
    Socket2().Cancel();
    Socket2().Disconnect();
    Socket1().Disconnect();
    RepaintDropPicture();
}

// Best effort: the reply is read whatever the send returned, and its code is not examined. A read that
// fails means the server is gone already (or the connection was closed by an abort): the log then does
// not claim a log-off, and the load goes on to shut both sockets either way.
void FTPError::LogOffServer()
{
    try {
        SendCommand(QStringLiteral("QUIT"));
        QString reply;
        ReadReply(reply);
    } catch (const SocketError&) {
        return;
    } catch (const SessionUnwind&) {
        // The unwind stays marked; the session's flow honours it at its next step.
        return;
    }
    AppendLogLine(QStringLiteral("Logged off server"));
}

void FTPError::SetMessage(const QString& message)
{
    label1->setPlainText(message);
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
    if (unloading_)
        event->accept();
    else
        event->ignore();
}

void FTPError::OnOKClick()
{
    if (QWidget* mainWindow = SessionMainWindow()) {
        mainWindow->setEnabled(true);
        mainWindow->activateWindow();
        mainWindow->setFocus();
    }
    Unload();
    RepaintDropPicture();
}

void FTPError::OnViewLogClick()
{
    ShowSessionLog();
    RepaintDropPicture();
}

FTPError* LoadedErrorWindow()
{
    return loadedErrorWindow;
}

FTPError& ShowErrorWindow()
{
    if (loadedErrorWindow) {
        loadedErrorWindow->show();
        loadedErrorWindow->raise();
        return *loadedErrorWindow;
    }
    // Known as the open window before its load steps run: the log-off waits for the server, and a
    // handler that runs meanwhile and shows the window again must find this one.
    auto* errorWindow = new FTPError(SessionMainWindow());
    loadedErrorWindow = errorWindow;
    errorWindow->Load();
    errorWindow->show();
    return *errorWindow;
}

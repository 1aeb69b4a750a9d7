#include "windows/frm_about.h"

#include "platform/twips.h"
#include "widgets/colour_value.h"
#include "widgets/readable_colour.h"
#include "windows/about_texts.h"
#include "windows/desktop_open.h"
#include "windows/form_controls.h"
#include "windows/form_font.h"
#include "windows/form_frame_style.h"
#include "windows/form_geometry.h"
#include "windows/form_window_setup.h"
#include "windows/session_main_window.h"
#include "windows/stretched_picture.h"
#include "windows/sys_info.h"
#include "windows/window_flags.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace {

QPointer<frmAbout>& LoadedInstance()
{
    static QPointer<frmAbout> instance;
    return instance;
}

// System colour 10, the window's and its frames' background.
constexpr ColourValue kAboutBackground = 0x8000000Au;
constexpr ColourValue kGreyColour = 0x00808080u;
constexpr int kOKTopNormal = 2520;
constexpr int kOKTopPicture = 3622;

QFont Fixedsys()
{
    QFont font = FormFont(QStringLiteral("Fixedsys"), 9);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFrame* MakeLine(QWidget* parent, const char* name, const ControlTwips& place, const QColor& colour)
{
    auto* line = PlaceControl(new QFrame(parent), name, place);
    line->setAutoFillBackground(true);
    SetPaletteColour(line, QPalette::Window, colour);
    return line;
}

QGroupBox* MakeBackgroundFrame(QWidget* parent, const char* name, const ControlTwips& place)
{
    QGroupBox* frame = MakeFrame(parent, name, QString(), place);
    frame->setAutoFillBackground(true);
    SetPaletteColour(frame, QPalette::Window, ResolveColour(kAboutBackground, frame->palette()));
    return frame;
}

bool IsPictureKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return event->key() == Qt::Key_P && (event->modifiers() & all) == all;
}

} // namespace

frmAbout::frmAbout()
    // A fixed dialog border and no control box: no system menu, close, minimise or maximise box.
    : QWidget(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    SetUpFormWindow(this, "frmAbout", QStringLiteral("About Dropvane!"));
    UseFormFrameStyle(this);
    SetPaletteColour(this, QPalette::Window, ResolveColour(kAboutBackground, palette()));
    setFixedSize(TwipsSize(5640, 4425));
    BuildControls();
    MakeTransientForMainWindow(this);
}

void frmAbout::BuildControls()
{
    Image1 = PlaceControl(new QLabel(this), "Image1", {120, 120, 735, 735});
    SetStretchedPicture(Image1, QStringLiteral(":/dropvane/dropvane-256.png"));

    lblTitle = MakeLabel(this, "lblTitle", QStringLiteral("Dropvane!"), {960, 120, 4605, 405}, Qt::AlignCenter);
    lblTitle->setFont(FormFont(QStringLiteral("Arial"), 14.25, true));
    // Black where it reads on the window's background, the palette's text colour in a dark desktop.
    const QColor background = palette().color(QPalette::Window);
    const QColor black = ReadableText(Qt::black, background, palette().color(QPalette::WindowText));
    SetPaletteColour(lblTitle, QPalette::WindowText, black);
    lblVersion = MakeLabel(this, "lblVersion", QString(), {960, 630, 4605, 225}, Qt::AlignCenter);
    lblVersion->setFont(Fixedsys());
    lblDescription = MakeLabel(this, "lblDescription", QString(), {960, 960, 4605, 1125}, Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setFont(Fixedsys());
    lblDescription->setWordWrap(true);
    SetPaletteColour(lblDescription, QPalette::WindowText, black);

    Line2 = MakeLine(this, "Line2", {120, 2160, 5430, 30}, Qt::white);
    Line1 = MakeLine(this, "Line1", {120, 2160, 5445, 15}, ResolveColour(kGreyColour, palette()));

    BuildCreditFrame();

    // The buttons lie on the window, in front of the frame drawn around them.
    Frame2 = MakeBackgroundFrame(this, "Frame2", {3960, 2280, 1575, 2055});
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), {4080, kOKTopNormal, 1260, 705},
                       QStringLiteral("Close About Dialog"));
    cmdOK->setDefault(true);
    cmdSysInfo = MakeButton(this, "cmdSysInfo", QStringLiteral("&System Info..."), {4080, 3480, 1245, 705},
                            QStringLiteral("Show System Information"));
    // Enter presses the button that has the focus, as with any dialog's buttons.
    cmdSysInfo->setAutoDefault(true);

    Image2 = PlaceControl(new QLabel(this), "Image2", {0, 0, 5640, 4440});
    SetStretchedPicture(Image2, QStringLiteral(":/dropvane/about-picture.png"));
    Image2->hide();
    cmdOK->raise();

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::OnOKClick);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::OnSysInfoClick);
    cmdOK->installEventFilter(this);
    lblHomePage->installEventFilter(this);
}

void frmAbout::BuildCreditFrame()
{
    Frame1 = MakeBackgroundFrame(this, "Frame1", {120, 2280, 3735, 2055});
    lblFirstLine = MakeLabel(Frame1, "lblFirstLine", kAboutFirstLine, {120, 240, 3480, 225});
    lblFirstLine->setFont(Fixedsys());
    lblSecondLine = MakeLabel(Frame1, "lblSecondLine", kAboutSecondLine, {120, 480, 3495, 255}, Qt::AlignCenter);
    lblSecondLine->setFont(Fixedsys());

    lblHomePage = MakeLabel(Frame1, "lblHomePage", kHomePageAddress, {120, 720, 3495, 255}, Qt::AlignCenter);
    QFont linkFont = DefaultFormFont(true);
    linkFont.setUnderline(true);
    lblHomePage->setFont(linkFont);
    SetPaletteColour(lblHomePage, QPalette::WindowText,
                     ReadableBlue(Frame1->palette().color(QPalette::Window), lblHomePage->palette()));

    lblCredit = MakeLabel(Frame1, "lblCredit", kCreditLine, {120, 1080, 3495, 255}, Qt::AlignCenter);
    QFont creditFont = FormFont(QStringLiteral("Times New Roman"), 8.25, true);
    creditFont.setItalic(true);
    lblCredit->setFont(creditFont);
    lblCredit->setToolTip(kCreditToolTip);
}

void frmAbout::Load()
{
    if (QWidget* mainWindow = SessionMainWindow())
        mainWindow->setEnabled(false);
    setWindowTitle(QStringLiteral("About Dropvane!"));
    lblVersion->setText(AboutVersionText(DROPVANE_VERSION_MAJOR, DROPVANE_VERSION_MINOR));
    lblDescription->setText(kProgramDescription);
}

void frmAbout::OnOKClick()
{
    close();
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    // However the window closes, the main window comes back as OK gives it back.
    if (LoadedInstance() == this)
        LoadedInstance() = nullptr;
    event->accept();
    QWidget* mainWindow = EnableMainWindowUnlessSessionRuns();
    if (!mainWindow)
        return;
    QWidget* serverList = mainWindow->findChild<QWidget*>(QStringLiteral("server_list"));
    if (serverList && serverList->isEnabled()) {
        mainWindow->activateWindow();
        serverList->setFocus();
    }
}

void frmAbout::OnSysInfoClick()
{
    ShowSysInfoWindow();
}

void frmAbout::OnHomePageClick()
{
    setCursor(Qt::WaitCursor);
    OpenWithDesktop(QUrl(lblHomePage->text()));
    unsetCursor();
}

void frmAbout::TogglePicture()
{
    const bool showPicture = Image2->isHidden();
    const auto controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (control != cmdOK && control != Image2)
            control->setVisible(!showPicture);
    }
    Image2->setVisible(showPicture);
    cmdOK->move(cmdOK->x(), TwipsToPixels(showPicture ? kOKTopPicture : kOKTopNormal));
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdOK->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdOK && event->type() == QEvent::KeyPress && IsPictureKey(static_cast<QKeyEvent*>(event))) {
        TogglePicture();
        return true;
    }
    if (watched == lblHomePage
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A click is a press and a release of the left button over the link.
            if (event->type() == QEvent::MouseButtonRelease
                && lblHomePage->rect().contains(mouse->position().toPoint()))
                OnHomePageClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

frmAbout* LoadedAboutWindow()
{
    return LoadedInstance().data();
}

frmAbout& ShowAboutWindow()
{
    frmAbout* window = LoadedInstance();
    if (!window) {
        window = new frmAbout();
        LoadedInstance() = window;
        window->Load();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

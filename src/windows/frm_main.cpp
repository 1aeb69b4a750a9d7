#include "windows/frm_main.h"

#include "platform/drop_queue.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "windows/desktop_open.h"
#include "windows/dropped_paths.h"
#include "windows/dropvane_message.h"
#include "windows/form_controls.h"
#include "windows/form_font.h"
#include "windows/form_frame_style.h"
#include "windows/frm_about.h"
#include "windows/help_page.h"
#include "windows/main_window_layout.h"
#include "windows/option_form.h"
#include "windows/password_star_style.h"
#include "windows/place_window.h"
#include "windows/profile_list_rules.h"
#include "windows/program_session_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Only the caption is bold; the controls inside keep the plain face they are made with.
QGroupBox* MakeBoldFrame(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place)
{
    QGroupBox* frame = MakeFrame(parent, name, caption, place);
    frame->setFont(DefaultFormFont(true));
    return frame;
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMain"));
    sessionWindows_ = std::make_unique<ProgramSessionWindows>(this);
    setWindowTitle(QStringLiteral("Dropvane!"));
    const QIcon icon(QStringLiteral(":/dropvane/dropvane.png"));
    setWindowIcon(icon);
    // The program's icon for every window that does not set its own.
    QApplication::setWindowIcon(icon);
    setFont(DefaultFormFont());
    UseFormFrameStyle(this);
    BuildControls();
    ApplyLayout(true);
}

frmMain::~frmMain() = default;

void frmMain::BuildControls()
{
    using namespace MainWindowPlaces;

    drag_area = MakeBoldFrame(this, "drag_area", QStringLiteral("Drop Files Here!"), kDragArea);
    Image1
        = PlaceControl(new QLabel(drag_area), "Image1", kImage1, QStringLiteral("Drop Files To FTP On This Target!"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/dropvane/drop-target.png")));
    Image1->setScaledContents(true);

    OptionButton = MakeButton(this, "OptionButton", QStringLiteral("Options"), kOptionButton,
                              QStringLiteral("Customizable Options For Dropvane"));
    about = MakeButton(this, "about", QStringLiteral("About"), kAbout, QStringLiteral("About Dropvane"));
    Help = MakeButton(this, "Help", QStringLiteral("Help"), kHelp, QStringLiteral("Help With Dropvane"));
    Exit = MakeButton(this, "Exit", QStringLiteral("Exit"), kExit, QStringLiteral("Exit Dropvane"));

    BuildProfileArea();
    BuildEditorFields();
    BuildChooser();

    connect(OptionButton, &QPushButton::clicked, this, &frmMain::OnOptionButtonClick);
    connect(about, &QPushButton::clicked, this, &frmMain::OnAboutClick);
    connect(Help, &QPushButton::clicked, this, &frmMain::OnHelpClick);
    connect(Exit, &QPushButton::clicked, this, [this] { close(); });
    connect(LessMore, &QPushButton::clicked, this, &frmMain::OnLessMoreClick);
    connect(add_button, &QPushButton::clicked, this, &frmMain::OnAddClick);
    connect(save_button, &QPushButton::clicked, this, &frmMain::OnSaveClick);
    connect(delete_button, &QPushButton::clicked, this, &frmMain::OnDeleteClick);
    connect(Rename, &QPushButton::clicked, this, &frmMain::OnRenameClick);
    connect(ConnectionButton, &QPushButton::clicked, this, &frmMain::OnConnectionButtonClick);
    connect(editor.server_list, &QComboBox::currentIndexChanged, this, &frmMain::OnServerListSelectionChanged);
    connect(editor.password, &QLineEdit::textChanged, this, [this] { loaded.writePassword = true; });
    editor.UserName->installEventFilter(this);
}

void frmMain::BuildProfileArea()
{
    using namespace MainWindowPlaces;

    Frame1 = MakeBoldFrame(this, "Frame1", QStringLiteral("System Selection"), kFrame1);

    // The caption doubles as the layout state: OnLessMoreClick compares it with "<<" to decide
    // which layout comes next.
    LessMore = MakeButton(Frame1, "LessMore", QStringLiteral("<<"), kLessMore, QStringLiteral("Show Less"));
    QFont switchFont = FormFont(QStringLiteral("Courier New"), 8.25, true);
    switchFont.setStyleHint(QFont::Monospace);
    LessMore->setFont(switchFont);
    LessMore->setStyleSheet(QStringLiteral("QPushButton { background-color: black; color: white; border: none; }"));

    Frame4 = MakeBoldFrame(Frame1, "Frame4", QStringLiteral("Server Description"), kFrame4);
    // The list and its buttons are placed in Frame1's coordinates and sit inside Frame4.
    const auto inFrame4 = [](ControlTwips place) {
        // The place is a copy, so the constants stay unchanged. For example, with Frame4 at left
        // 100 in Frame1, a control listed at left 250 gets left 150 inside Frame4.
        place.left -= kFrame4.left;
        place.top -= kFrame4.top;
        return place;
    };
    editor.server_list = PlaceControl(new QComboBox(Frame4), "server_list", inFrame4(kServerList),
                                      QStringLiteral("List Of Configured Servers"));
    editor.server_list->setEditable(false);
    editor.server_list->setFont(DefaultFormFont());

    add_button = MakeButton(Frame4, "add_button", QStringLiteral("Add"), inFrame4(kAddButton),
                            QStringLiteral("Add A New Server Entry"));
    save_button = MakeButton(Frame4, "save_button", QStringLiteral("Save"), inFrame4(kSaveButton),
                             QStringLiteral("Save This Server Entry"));
    delete_button = MakeButton(Frame4, "delete_button", QStringLiteral("Delete"), inFrame4(kDeleteButton),
                               QStringLiteral("Delete This Server Entry"));
    Rename = MakeButton(Frame4, "Rename", QStringLiteral("Rename"), inFrame4(kRename),
                        QStringLiteral("Change Selected Server Description"));
}

void frmMain::BuildEditorFields()
{
    using namespace MainWindowPlaces;

    Frame2 = MakeBoldFrame(Frame1, "Frame2", QStringLiteral("Server Setup"), kFrame2);
    Label2 = MakeLabel(Frame2, "Label2", QStringLiteral("Server Hostname"), kLabel2);
    editor.hostname
        = MakeTextBox(Frame2, "hostname", QString(), kHostname, QStringLiteral("IP Or Qualified Hostname Of Server"));
    Label6 = MakeLabel(Frame2, "Label6", QStringLiteral("Port"), kLabel6);
    editor.port = MakeTextBox(Frame2, "port", QStringLiteral("21"), kPort,
                              QStringLiteral("Port On Server To Connect To (FTP Default Is 21)"));
    Label3 = MakeLabel(Frame2, "Label3", QStringLiteral("Username"), kLabel3);
    editor.UserName = MakeTextBox(Frame2, "UserName", QString(), kUserName,
                                  QStringLiteral("Username Used To Login To This Server"));
    Label4 = MakeLabel(Frame2, "Label4", QStringLiteral("Password"), kLabel4);
    editor.password = MakeTextBox(Frame2, "password", QString(), kPassword,
                                  QStringLiteral("Password Used To Login To This Server (Hidden)"));
    editor.password->setEchoMode(QLineEdit::Password);
    editor.password->setStyle(new PasswordStarStyle(editor.password));
    Label1 = MakeLabel(Frame2, "Label1", QStringLiteral("Remote Server Directory To Upload Into"), kLabel1);
    editor.startdir
        = MakeTextBox(Frame2, "startdir", QString(), kStartdir, QStringLiteral("Directory On Server To Upload To"));
    // Files dropped anywhere on the window go to the drop queue, not into a text box.
    for (QLineEdit* box : {editor.hostname, editor.port, editor.UserName, editor.password, editor.startdir})
        box->setAcceptDrops(false);

    Frame3 = MakeBoldFrame(Frame2, "Frame3", QStringLiteral("Transfer Mode"), kFrame3);
    editor.BinaryMode = MakeOption(Frame3, "BinaryMode", QStringLiteral("Binary"), kBinaryMode,
                                   QStringLiteral("Transfer All Files In Binary Mode"));
    editor.ASCIIMode = MakeOption(Frame3, "ASCIIMode", QStringLiteral("ASCII"), kASCIIMode,
                                  QStringLiteral("Transfer All Files In ASCII Mode"));
    editor.AutoMode = MakeOption(Frame3, "AutoMode", QStringLiteral("Auto"), kAutoMode,
                                 QStringLiteral("Transfer Files Based On Their Extensions"));
    editor.AutoMode->setChecked(true);

    ConnectionButton = MakeButton(Frame2, "ConnectionButton", QStringLiteral("Connection Settings..."),
                                  kConnectionButton, QStringLiteral("Data Connection And Encryption For This Server"));

    FirstProfileHint = MakeLabel(Frame2, "FirstProfileHint",
                                 QStringLiteral("Press Add to make your first server profile."), kFirstProfileHint);
    FirstProfileHint->setWordWrap(true);
    // It stands in the disabled editor, and is read there in the text's own colour.
    QPalette hintColours = FirstProfileHint->palette();
    hintColours.setColor(QPalette::Disabled, QPalette::WindowText,
                         hintColours.color(QPalette::Active, QPalette::WindowText));
    FirstProfileHint->setPalette(hintColours);
    FirstProfileHint->hide();
}

// Switches between the two layouts by changing sizes and the LessMore texts only. No control is
// created, hidden or cleared, so unsaved editor text survives the switch.
void frmMain::ApplyLayout(bool full)
{
    const MainWindowLayout layout = full ? FullMainWindowLayout() : CompactMainWindowLayout();
    // The layout gives the outer height, while setFixedSize takes the client area. With an outer
    // height of 6000 twips and 400 for caption and borders, the client height would be 5600.
    const int clientHeight = layout.outerHeight - MainWindowPlaces::kCaptionAndBorders;
    setFixedSize(TwipsSize(MainWindowPlaces::kClientWidth, clientHeight));

    const ControlTwips frame1 = MainWindowPlaces::kFrame1;
    Frame1->setGeometry(TwipsRect(frame1.left, frame1.top, frame1.width, layout.frame1Height));
    const ControlTwips dragArea = MainWindowPlaces::kDragArea;
    drag_area->setGeometry(TwipsRect(dragArea.left, dragArea.top, dragArea.width, layout.dragAreaHeight));
    Image1->setGeometry(
        TwipsRect(layout.image1Left, MainWindowPlaces::kImage1.top, layout.image1Width, layout.image1Height));
    LessMore->setText(layout.lessMoreCaption);
    LessMore->setToolTip(layout.lessMoreToolTip);
}

void frmMain::Load()
{
    // First shown centred on the screen; PlaceWindow then keeps that place and makes it topmost.
    CentreOnPrimaryScreen(this);
    PlaceWindow(this);
    setWindowTitle(MainWindowCaption(DROPVANE_VERSION_MAJOR, DROPVANE_VERSION_MINOR));

    {
        const QSignalBlocker blocker(editor.server_list);
        editor.server_list->clear();
    }
    // Rewritten at every start. A settings file that cannot be written still lists its profiles; each
    // edit that then fails says so itself.
    profiles.WriteListPlaceholder();
    const QStringList descriptions = profiles.Descriptions();
    for (const QString& description : descriptions)
        InsertSorted(description);

    if (editor.server_list->count() > 0) {
        const QString lastServer = store.GetValue(kSetupSection, kLastServerKey, kLastServerDefault);
        SelectEntry(LastServerIndex(ListEntries(), lastServer));
    } else {
        SetEditorEnabled(false);
    }

    setAcceptDrops(true);
    RepaintImage1();
    // Shown without activation like every window placed on top, but a new user's first keystrokes
    // must reach it.
    activateWindow();
}

void frmMain::RepaintImage1()
{
    // repaint draws at once instead of waiting for the event loop as update would. The check
    // covers an event that arrives before BuildControls has made the label.
    if (Image1)
        Image1->repaint();
}

void frmMain::OnLessMoreClick()
{
    editor.server_list->setFocus();
    // The caption "<<" means the full layout is showing, so the comparison gives false and the
    // compact one is applied; with the other caption it gives true and the full one returns.
    ApplyLayout(LessMore->text() != QLatin1String("<<"));
    RepaintImage1();
}

void frmMain::OnHelpClick()
{
    // The window stays on top of others, so it steps aside before the page opens and would cover
    // it.
    showMinimized();
    const QString page = HelpPagePath(QCoreApplication::applicationDirPath());
    if (!OpenLocalFileWithDesktop(page)) {
        // Nothing opened, so the user gets the window back and is told where the page is.
        showNormal();
        ShowMessage(QStringLiteral("The Help Page Could Not Be Opened!  No Program Of This Desktop Opens ") + page);
    }
}

void frmMain::OnOptionButtonClick()
{
    ShowOptionForm();
}

void frmMain::OnAboutClick()
{
    QWidget& window = ShowAboutWindow();
    PlaceWindow(&window);
}

// Tabbing from the user name to the password runs OnUserNameLostFocus, while switching to another
// program does not. The event is passed on in both cases, so the text box still handles its own
// loss of focus.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor.UserName && event->type() == QEvent::FocusOut) {
        // Only a move of the focus inside the program counts, not the window losing the activation.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            OnUserNameLostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!exiting) {
        // Set before anything else, so a further close event during the shutdown is accepted
        // without saving or closing the windows a second time.
        exiting = true;
        // No window is left to tell the user; the program ends either way.
        if (!store.SaveValue(kSetupSection, kLastServerKey, editor.server_list->currentText()))
            qWarning("Dropvane: the settings file %s could not be written; the selected entry is not remembered.",
                     qUtf8Printable(store.FilePath()));
        // Waits of a running session and the drop loop unwind to main, which returns.
        MarkProgramExit();
        // Every other window goes too; a modal box that waits returns at once.
        const auto windows = QApplication::topLevelWidgets();
        // The exit is already marked at this point, so code resuming after a modal box, such as
        // OnAddClick, finds ProgramExitRequested true and returns without acting on the answer.
        for (QWidget* window : windows) {
            if (window != this && window->isVisible()) {
                window->close();
                // A window may ignore its close event; hiding it takes it off the screen
                // regardless.
                window->hide();
            }
        }
    }
    event->accept();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedLocalPaths(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    ShowDropHover(drag_area->geometry().contains(event->position().toPoint()));
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedLocalPaths(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    ShowDropHover(drag_area->geometry().contains(event->position().toPoint()));
}

void frmMain::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    ShowDropHover(false);
}

void frmMain::dropEvent(QDropEvent* event)
{
    ShowDropHover(false);
    const QStringList paths = DroppedLocalPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    DropQueue::Instance().Push(paths);
    event->acceptProposedAction();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RepaintImage1();
}

void frmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Gaining and losing the activation both arrive as this event, so the picture is redrawn
    // either way.
    if (event->type() == QEvent::ActivationChange)
        RepaintImage1();
}

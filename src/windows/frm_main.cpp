#include "windows/frm_main.h"

#include "platform/desktop_open.h"
#include "platform/drop_queue.h"
#include "platform/twips.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "settings/transfer_mode.h"
#include "windows/about_placeholder.h"
#include "windows/dropvane_message.h"
#include "windows/form_session_windows.h"
#include "windows/form_font.h"
#include "windows/form_geometry.h"
#include "windows/main_window_layout.h"
#include "windows/option_form.h"
#include "windows/place_window.h"
#include "windows/profile_list_rules.h"
#include "windows/server_profile_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>

namespace {

QRect PixelRect(const ControlTwips& place)
{
    return TwipsRect(place.left, place.top, place.width, place.height);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(PixelRect(place));
    // Only the caption is bold; the controls inside keep the plain face.
    frame->setFont(DefaultFormFont(true));
    return frame;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip,
                        const ControlTwips& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setFont(DefaultFormFont());
    button->setGeometry(PixelRect(place));
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(DefaultFormFont());
    label->setGeometry(PixelRect(place));
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& text, const QString& toolTip,
                       const ControlTwips& place)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(toolTip);
    box->setFont(DefaultFormFont());
    box->setGeometry(PixelRect(place));
    // Files dropped anywhere on the window go to the drop queue, not into a text box.
    box->setAcceptDrops(false);
    return box;
}

QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, const QString& toolTip,
                         const ControlTwips& place)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    option->setToolTip(toolTip);
    option->setFont(DefaultFormFont());
    option->setGeometry(PixelRect(place));
    return option;
}

// Typed password characters show as "*", whatever the desktop style draws.
class PasswordStarStyle : public QProxyStyle
{
public:
    explicit PasswordStarStyle(QObject* owner)
        : QProxyStyle(QApplication::style()->name())
    {
        setParent(owner);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The local paths of a drag, in the order of its URL list, each taken whole.
QStringList LocalPaths(const QMimeData* mimeData)
{
    QStringList paths;
    if (!mimeData || !mimeData->hasUrls())
        return paths;
    const QList<QUrl> urls = mimeData->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// The top-left corner of an input box: an eighth of the main window's width right of its left edge and
// an eighth of its height below its top edge (outer sizes, in twips).
QPoint InputBoxTopLeft(const QWidget* mainWindow)
{
    const TwipsPlace outer = OuterPlace(mainWindow);
    return {TwipsToPixels(outer.left + outer.width / 8), TwipsToPixels(outer.top + outer.height / 8)};
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Dropvane!"));
    const QIcon icon(QStringLiteral(":/dropvane/dropvane.png"));
    setWindowIcon(icon);
    // The program's icon for every window that does not set its own.
    QApplication::setWindowIcon(icon);
    setFont(DefaultFormFont());
    // Frames as etched borders with their caption set into the top line, so the absolute places of the
    // controls inside leave room below the caption.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    BuildControls();
    ApplyLayout(true);
}

frmMain::~frmMain()
{
    if (CurrentProfileEditor() == this)
        SetCurrentProfileEditor(nullptr);
}

void frmMain::BuildControls()
{
    using namespace MainWindowPlaces;

    drag_area = MakeFrame(this, "drag_area", QStringLiteral("Drop Files Here!"), kDragArea);
    Image1 = new QLabel(drag_area);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Drop Files To FTP On This Target!"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/dropvane/drop-target.png")));
    Image1->setScaledContents(true);
    Image1->setGeometry(PixelRect(kImage1));

    OptionButton = MakeButton(this, "OptionButton", QStringLiteral("Options"),
                              QStringLiteral("Customizable Options For Dropvane"), kOptionButton);
    about = MakeButton(this, "about", QStringLiteral("About"), QStringLiteral("About Dropvane"), kAbout);
    Help = MakeButton(this, "Help", QStringLiteral("Help"), QStringLiteral("Help With Dropvane"), kHelp);
    Exit = MakeButton(this, "Exit", QStringLiteral("Exit"), QStringLiteral("Exit Dropvane"), kExit);

    BuildProfileArea();
    BuildEditorFields();

    connect(OptionButton, &QPushButton::clicked, this, &frmMain::OnOptionButtonClick);
    connect(about, &QPushButton::clicked, this, &frmMain::OnAboutClick);
    connect(Help, &QPushButton::clicked, this, &frmMain::OnHelpClick);
    connect(Exit, &QPushButton::clicked, this, [this] { close(); });
    connect(LessMore, &QPushButton::clicked, this, &frmMain::OnLessMoreClick);
    connect(add_button, &QPushButton::clicked, this, &frmMain::OnAddClick);
    connect(save_button, &QPushButton::clicked, this, &frmMain::OnSaveClick);
    connect(delete_button, &QPushButton::clicked, this, &frmMain::OnDeleteClick);
    connect(Rename, &QPushButton::clicked, this, &frmMain::OnRenameClick);
    connect(editor.server_list, &QComboBox::currentIndexChanged, this, &frmMain::OnServerListSelectionChanged);
    editor.UserName->installEventFilter(this);
}

void frmMain::BuildProfileArea()
{
    using namespace MainWindowPlaces;

    Frame1 = MakeFrame(this, "Frame1", QStringLiteral("System Selection"), kFrame1);

    LessMore = MakeButton(Frame1, "LessMore", QStringLiteral("<<"), QStringLiteral("Show Less"), kLessMore);
    QFont switchFont = FormFont(QStringLiteral("Courier New"), 8.25, true);
    switchFont.setStyleHint(QFont::Monospace);
    LessMore->setFont(switchFont);
    LessMore->setStyleSheet(QStringLiteral("QPushButton { background-color: black; color: white; border: none; }"));

    Frame4 = MakeFrame(Frame1, "Frame4", QStringLiteral("Server Description"), kFrame4);
    // The list and its buttons are placed in Frame1's coordinates and sit inside Frame4.
    const auto inFrame4 = [](ControlTwips place) {
        place.left -= kFrame4.left;
        place.top -= kFrame4.top;
        return place;
    };
    editor.server_list = new QComboBox(Frame4);
    editor.server_list->setObjectName(QStringLiteral("server_list"));
    editor.server_list->setToolTip(QStringLiteral("List Of Configured Servers"));
    editor.server_list->setEditable(false);
    editor.server_list->setFont(DefaultFormFont());
    editor.server_list->setGeometry(PixelRect(inFrame4(kServerList)));

    add_button = MakeButton(Frame4, "add_button", QStringLiteral("Add"), QStringLiteral("Add A New Server Entry"),
                            inFrame4(kAddButton));
    save_button = MakeButton(Frame4, "save_button", QStringLiteral("Save"), QStringLiteral("Save This Server Entry"),
                             inFrame4(kSaveButton));
    delete_button = MakeButton(Frame4, "delete_button", QStringLiteral("Delete"),
                               QStringLiteral("Delete This Server Entry"), inFrame4(kDeleteButton));
    Rename = MakeButton(Frame4, "Rename", QStringLiteral("Rename"),
                        QStringLiteral("Change Selected Server Description"), inFrame4(kRename));
}

void frmMain::BuildEditorFields()
{
    using namespace MainWindowPlaces;

    Frame2 = MakeFrame(Frame1, "Frame2", QStringLiteral("Server Setup"), kFrame2);
    Label2 = MakeLabel(Frame2, "Label2", QStringLiteral("Server Hostname"), kLabel2);
    editor.hostname
        = MakeTextBox(Frame2, "hostname", QString(), QStringLiteral("IP Or Qualified Hostname Of Server"), kHostname);
    Label6 = MakeLabel(Frame2, "Label6", QStringLiteral("Port"), kLabel6);
    editor.port = MakeTextBox(Frame2, "port", QStringLiteral("21"),
                              QStringLiteral("Port On Server To Connect To (FTP Default Is 21)"), kPort);
    Label3 = MakeLabel(Frame2, "Label3", QStringLiteral("Username"), kLabel3);
    editor.UserName = MakeTextBox(Frame2, "UserName", QString(),
                                  QStringLiteral("Username Used To Login To This Server"), kUserName);
    Label4 = MakeLabel(Frame2, "Label4", QStringLiteral("Password"), kLabel4);
    editor.password = MakeTextBox(Frame2, "password", QString(),
                                  QStringLiteral("Password Used To Login To This Server (Hidden)"), kPassword);
    editor.password->setEchoMode(QLineEdit::Password);
    editor.password->setStyle(new PasswordStarStyle(editor.password));
    Label1 = MakeLabel(Frame2, "Label1", QStringLiteral("Remote Server Directory To Upload Into"), kLabel1);
    editor.startdir
        = MakeTextBox(Frame2, "startdir", QString(), QStringLiteral("Directory On Server To Upload To"), kStartdir);

    Frame3 = MakeFrame(Frame2, "Frame3", QStringLiteral("Transfer Mode"), kFrame3);
    editor.BinaryMode = MakeOption(Frame3, "BinaryMode", QStringLiteral("Binary"),
                                   QStringLiteral("Transfer All Files In Binary Mode"), kBinaryMode);
    editor.ASCIIMode = MakeOption(Frame3, "ASCIIMode", QStringLiteral("ASCII"),
                                  QStringLiteral("Transfer All Files In ASCII Mode"), kASCIIMode);
    editor.AutoMode = MakeOption(Frame3, "AutoMode", QStringLiteral("Auto"),
                                 QStringLiteral("Transfer Files Based On Their Extensions"), kAutoMode);
    editor.AutoMode->setChecked(true);
}

void frmMain::ApplyLayout(bool full)
{
    const MainWindowLayout layout = full ? FullMainWindowLayout() : CompactMainWindowLayout();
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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), frameGeometry().size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    PlaceWindow(this);
    setWindowTitle(MainWindowCaption(DROPVANE_VERSION_MAJOR, DROPVANE_VERSION_MINOR));

    {
        const QSignalBlocker blocker(editor.server_list);
        editor.server_list->clear();
    }
    store.SaveValue(kServerNamesSection, kDummyKey, kServerNamesValue);
    const QStringList descriptions = DescriptionsFromServerNames(store.GetAllValues(kServerNamesSection));
    for (const QString& description : descriptions)
        InsertSorted(description);

    if (editor.server_list->count() > 0) {
        const QString lastServer = store.GetValue(kSetupSection, kLastServerKey, kLastServerDefault);
        SelectEntry(LastServerIndex(ListEntries(), lastServer));
    } else {
        SetEditorEnabled(false);
    }

    SetCurrentProfileEditor(this);
    InstallSessionWindows();
    setAcceptDrops(true);
    RepaintImage1();
}

void frmMain::RepaintImage1()
{
    if (Image1)
        Image1->repaint();
}

QStringList frmMain::ListEntries() const
{
    QStringList entries;
    for (int i = 0; i < editor.server_list->count(); ++i)
        entries.append(editor.server_list->itemText(i));
    return entries;
}

// Inserting and removing entries never loads a profile by itself; SelectEntry does.
int frmMain::InsertSorted(const QString& description)
{
    const int index = SortedInsertIndex(ListEntries(), description);
    const QSignalBlocker blocker(editor.server_list);
    editor.server_list->insertItem(index, description);
    return index;
}

void frmMain::SelectEntry(int index)
{
    {
        const QSignalBlocker blocker(editor.server_list);
        editor.server_list->setCurrentIndex(index);
    }
    if (index >= 0)
        LoadServerProfile(editor.server_list->itemText(index));
}

void frmMain::OnServerListSelectionChanged(int index)
{
    if (index >= 0)
        LoadServerProfile(editor.server_list->itemText(index));
    RepaintImage1();
}

void frmMain::LoadServerProfile(const QString& description)
{
    editor.hostname->setText(store.GetValue(description, kHostnameKey, kHostnameDefault));
    editor.port->setText(store.GetValue(description, kPortKey, kPortDefault));
    editor.UserName->setText(store.GetValue(description, kUsernameKey, kUsernameDefault));
    bool unreadable = false;
    editor.password->setText(
        DecodeStoredPassword(store.GetValue(description, kPasswordKey, kPasswordDefault), &unreadable));
    editor.startdir->setText(store.GetValue(description, kStartdirKey, kStartdirDefault));
    switch (ReadTransferMode(store.GetValue(description, kBinarycheckKey, kBinarycheckDefault))) {
    case TransferMode::Binary:
        editor.BinaryMode->setChecked(true);
        break;
    case TransferMode::ASCII:
        editor.ASCIIMode->setChecked(true);
        break;
    case TransferMode::Auto:
        editor.AutoMode->setChecked(true);
        break;
    }
    if (unreadable) {
        editor.password->clear();
        ShowMessage(UnreadablePasswordMessage(description));
    }
}

bool frmMain::SaveServerProfile(const QString& description)
{
    store.SaveValue(kServerNamesSection, description, kServerNamesValue);
    store.SaveValue(description, kHostnameKey, editor.hostname->text());
    store.SaveValue(description, kPortKey, editor.port->text());
    store.SaveValue(description, kUsernameKey, editor.UserName->text());
    bool failed = false;
    const QString storedPassword = EncodeStoredPassword(editor.password->text(), &failed);
    // A password that cannot be protected is never written, and the one stored before is kept.
    if (!failed)
        store.SaveValue(description, kPasswordKey, storedPassword);
    store.SaveValue(description, kStartdirKey, editor.startdir->text());
    TransferMode mode = TransferMode::Auto;
    if (editor.BinaryMode->isChecked())
        mode = TransferMode::Binary;
    else if (editor.ASCIIMode->isChecked())
        mode = TransferMode::ASCII;
    store.SaveValue(description, kBinarycheckKey, TransferModeCode(mode));
    return !failed;
}

void frmMain::RemoveServerProfile(const QString& description)
{
    store.DeleteKey(kServerNamesSection, description);
    store.DeleteSection(description);
}

void frmMain::SetEditorEnabled(bool on)
{
    // The frames first: a control inside a disabled frame cannot be enabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             Frame2, Frame3, save_button, delete_button, Rename, editor.UserName, editor.password, editor.hostname,
             editor.port, editor.startdir, editor.BinaryMode, editor.ASCIIMode, editor.AutoMode, Label1, Label2, Label3,
             Label4, Label6})
        widget->setEnabled(on);
}

void frmMain::ClearEditorFields()
{
    editor.hostname->clear();
    editor.UserName->clear();
    editor.password->clear();
    editor.startdir->clear();
    editor.port->setText(QStringLiteral("21"));
}

QString frmMain::AskText(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog box(this);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowModality(Qt::ApplicationModal);
    box.adjustSize();
    box.move(InputBoxTopLeft(this));
    if (box.exec() != QDialog::Accepted)
        return QString();
    return box.textValue();
}

void frmMain::OnAddClick()
{
    const QString text = AskText(kAddPrompt, kAddTitle, QString());
    if (ProgramExitRequested())
        return;
    if (text.isEmpty()) {
        ShowMessage(kEntryNotCreated);
    } else if (IsReservedDescription(text)) {
        ShowMessage(ReservedDescriptionMessage(text));
    } else if (const int existing = ExactEntryIndex(ListEntries(), text); existing >= 0) {
        SelectEntry(existing);
        ShowMessage(AlreadyExistsMessage(text));
    } else {
        SelectEntry(InsertSorted(text));
        SetEditorEnabled(true);
        editor.hostname->clear();
        editor.hostname->setFocus();
        editor.UserName->clear();
        editor.password->clear();
        editor.startdir->clear();
        editor.port->setText(QStringLiteral("21"));
        SaveServerProfile(text);
    }
    RepaintImage1();
}

void frmMain::OnSaveClick()
{
    const QString description = editor.server_list->currentText();
    if (editor.server_list->count() == 0 || description.trimmed().isEmpty()) {
        ShowMessage(kBlankDescription);
        OnAddClick();
        return;
    }
    if (editor.hostname->text().trimmed().isEmpty()) {
        ShowMessage(kBlankHostname);
        editor.hostname->setFocus();
    } else if (editor.port->text().trimmed().isEmpty()) {
        ShowMessage(kBlankPort);
        editor.port->setText(QStringLiteral("21"));
        editor.port->setFocus();
    } else if (SaveServerProfile(description)) {
        ShowMessage(EntrySavedMessage(description));
    } else {
        ShowMessage(PasswordNotProtectedMessage(description));
    }
    RepaintImage1();
}

void frmMain::OnDeleteClick()
{
    if (editor.server_list->count() == 0) {
        ShowMessage(kNoEntriesToDelete);
        RepaintImage1();
        return;
    }
    const QString description = editor.server_list->currentText();
    QMessageBox question(QMessageBox::Question, kDeleteTitle, DeleteQuestion(description),
                         QMessageBox::Yes | QMessageBox::No, this);
    const int answer = question.exec();
    if (ProgramExitRequested())
        return;
    if (answer != QMessageBox::Yes) {
        ShowMessage(kEntryNotDeleted);
    } else {
        RemoveServerProfile(description);
        {
            const QSignalBlocker blocker(editor.server_list);
            editor.server_list->removeItem(editor.server_list->currentIndex());
        }
        if (editor.server_list->count() > 0) {
            SelectEntry(0);
        } else {
            ClearEditorFields();
            SetEditorEnabled(false);
        }
    }
    RepaintImage1();
}

void frmMain::OnRenameClick()
{
    if (editor.server_list->count() == 0) {
        ShowMessage(kNoEntriesToRename);
        RepaintImage1();
        return;
    }
    const QString oldDescription = editor.server_list->currentText();
    const QString text = AskText(RenamePrompt(oldDescription), kRenameTitle, oldDescription);
    if (ProgramExitRequested())
        return;
    const int existing = ExactEntryIndex(ListEntries(), text);
    if (text.isEmpty()) {
        ShowMessage(kEntryNotRenamed);
    } else if (IsReservedDescription(text)) {
        ShowMessage(ReservedDescriptionMessage(text));
    } else if (existing >= 0 && existing != editor.server_list->currentIndex()) {
        ShowMessage(AlreadyExistsMessage(text));
    } else {
        const QString hostnameCopy = editor.hostname->text();
        const QString portCopy = editor.port->text();
        const QString userNameCopy = editor.UserName->text();
        const QString passwordCopy = editor.password->text();
        const QString startdirCopy = editor.startdir->text();
        QRadioButton* modeCopy = editor.BinaryMode->isChecked() ? editor.BinaryMode
            : editor.ASCIIMode->isChecked()                     ? editor.ASCIIMode
                                                                : editor.AutoMode;

        RemoveServerProfile(oldDescription);
        {
            const QSignalBlocker blocker(editor.server_list);
            editor.server_list->removeItem(editor.server_list->currentIndex());
        }
        SelectEntry(InsertSorted(text));

        editor.hostname->setText(hostnameCopy);
        editor.hostname->setFocus();
        editor.port->setText(portCopy);
        editor.UserName->setText(userNameCopy);
        editor.password->setText(passwordCopy);
        editor.startdir->setText(startdirCopy);
        modeCopy->setChecked(true);
        if (!SaveServerProfile(text))
            ShowMessage(PasswordNotProtectedMessage(text));
    }
    RepaintImage1();
}

void frmMain::OnLessMoreClick()
{
    editor.server_list->setFocus();
    ApplyLayout(LessMore->text() != QLatin1String("<<"));
    RepaintImage1();
}

void frmMain::OnHelpClick()
{
    showMinimized();
    OpenLocalFileWithDesktop(QCoreApplication::applicationDirPath() + QStringLiteral("/dropvane-help.html"));
}

void frmMain::OnOptionButtonClick()
{
    ShowOptionForm();
}

void frmMain::OnAboutClick()
{
    QWidget& window = ShowAboutPlaceholder();
    PlaceWindow(&window);
}

void frmMain::OnUserNameLostFocus()
{
    if (!IsAnonymousUserName(editor.UserName->text()))
        return;
    editor.password->setText(store.GetValue(kSetupSection, kAnonymousEmailKey, kAnonymousEmailDefault));
    editor.UserName->setText(QStringLiteral("anonymous"));
    editor.startdir->setFocus();
}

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
        exiting = true;
        store.SaveValue(kSetupSection, kLastServerKey, editor.server_list->currentText());
        // Waits of a running session and the drop loop unwind to main, which returns.
        MarkProgramExit();
        // Every other window goes too; a modal box that waits returns at once.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (window != this && window->isVisible()) {
                window->close();
                window->hide();
            }
        }
    }
    event->accept();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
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
    if (event->type() == QEvent::ActivationChange)
        RepaintImage1();
}

QString frmMain::hostname() const
{
    return editor.hostname->text();
}

QString frmMain::port() const
{
    return editor.port->text();
}

QString frmMain::UserName() const
{
    return editor.UserName->text();
}

QString frmMain::password() const
{
    return editor.password->text();
}

QString frmMain::startdir() const
{
    return editor.startdir->text();
}

QString frmMain::server_list() const
{
    return editor.server_list->currentText();
}

bool frmMain::BinaryMode() const
{
    return editor.BinaryMode->isChecked();
}

bool frmMain::ASCIIMode() const
{
    return editor.ASCIIMode->isChecked();
}

bool frmMain::AutoMode() const
{
    return editor.AutoMode->isChecked();
}

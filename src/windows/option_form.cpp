#include "windows/option_form.h"

#include "settings/connect_timeout.h"
#include "settings/extension_list.h"
#include "settings/setting_keys.h"
#include "settings/settings_changes.h"
#include "settings/settings_store.h"
#include "windows/dropvane_message.h"
#include "windows/escape_key.h"
#include "windows/form_controls.h"
#include "windows/form_frame_style.h"
#include "windows/form_geometry.h"
#include "windows/form_window_setup.h"
#include "windows/place_window.h"
#include "windows/session_main_window.h"
#include "windows/settings_write_texts.h"
#include "windows/window_flags.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

// The verification line has a row of its own below the other controls, which keep their places: the
// window is that much taller than the 4110 twips it needs without it.
constexpr int kClientHeightWithoutVerification = 4110;
constexpr ControlTwips kVerifyUploadsPlace{240, 4020, 4575, 285};
// The names to leave out: a frame like the address's, below the verification line.
constexpr ControlTwips kLeaveOutFramePlace{120, 4380, 4815, 615};
constexpr ControlTwips kLeaveOutPlace{240, 4620, 4575, 285};
constexpr int kClientHeight = kLeaveOutFramePlace.top + kLeaveOutFramePlace.height + 120;
static_assert(kClientHeight > kClientHeightWithoutVerification);

const QString kVerifyOn = QStringLiteral("1");
const QString kVerifyOff = QStringLiteral("0");

QPointer<OptionForm>& LoadedInstance()
{
    static QPointer<OptionForm> instance;
    return instance;
}

} // namespace

OptionForm::OptionForm()
{
    SetUpFormWindow(this, "OptionForm", QStringLiteral("Dropvane Options"));
    MakeFixedDialogWindow(this, TwipsSize(5070, kClientHeight));
    UseFormFrameStyle(this);
    BuildControls();
    // As the close box: nothing is stored.
    OnEscape(this, [this] { close(); });
}

void OptionForm::BuildControls()
{
    // Every place is relative to the client area; each frame is drawn behind the controls it surrounds.
    Frame2 = MakeFrame(this, "Frame2", QStringLiteral("ASCII Extensions"), {120, 120, 4815, 2415});
    Frame1 = MakeFrame(this, "Frame1", QStringLiteral("Note"), {2880, 240, 1935, 2175});
    Frame4 = MakeFrame(this, "Frame4", QStringLiteral("Anonymous Login EMail Address"), {120, 2640, 4815, 615});
    Frame3 = MakeFrame(this, "Frame3", QString(), {120, 3360, 3135, 615});

    ASCIIEntry
        = MakeTextBox(this, "ASCIIEntry", QString(), {240, 360, 1695, 285}, QStringLiteral("Selected Extension"));
    ASCIIList = PlaceControl(new QListWidget(this), "ASCIIList", {240, 720, 1695, 1620},
                             QStringLiteral("List of Extensions For ASCII Transfer"));
    AddExtension = MakeButton(this, "AddExtension", QStringLiteral("Add"), {2040, 360, 735, 375},
                              QStringLiteral("Add New Extension"));
    DeleteExtension = MakeButton(this, "DeleteExtension", QStringLiteral("Delete"), {2040, 840, 735, 375},
                                 QStringLiteral("Delete Selected Extension"));
    Save = MakeButton(this, "Save", QStringLiteral("Save"), {2040, 1320, 735, 375},
                      QStringLiteral("Save List of ASCII Extensions"));
    Label3 = MakeLabel(this, "Label3",
                       QStringLiteral("In Auto-Mode, all files are transferred in Binary unless the extension "
                                      "is listed here."),
                       {3000, 480, 1695, 1815}, Qt::AlignLeft | Qt::AlignTop);
    Label3->setWordWrap(true);

    AnonEmail = MakeTextBox(this, "AnonEmail", kAnonymousEmailDefault, {240, 2880, 4575, 285},
                            QStringLiteral("Enter The Default EMail Address To Use When Logging In Anonymously"));

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Connection Timeout (Seconds)"), {240, 3600, 2295, 285},
                       Qt::AlignLeft | Qt::AlignVCenter);
    ConnectSecs = MakeTextBox(this, "ConnectSecs", kConnectTimeoutDefault, {2640, 3600, 495, 285},
                              QStringLiteral("Number of Seconds to Wait For a Server Connection"));
    ConnectSecs->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ExitButton = MakeButton(this, "ExitButton", QStringLiteral("Exit"), {3360, 3480, 1575, 495},
                            QStringLiteral("Save Settings and Exit"));

    VerifyUploads = PlaceControl(new QCheckBox(QStringLiteral("Verify uploaded files"), this), "VerifyUploads",
                                 kVerifyUploadsPlace,
                                 QStringLiteral("Compare Each File's Size On The Server With The Bytes Sent"));

    LeaveOutFrame
        = MakeFrame(this, "LeaveOutFrame", QStringLiteral("Leave Out Of Dropped Folders"), kLeaveOutFramePlace);
    LeaveOut = MakeTextBox(this, "LeaveOut", kLeaveOutDefault, kLeaveOutPlace,
                           QStringLiteral("Names Of Files And Folders Not To Upload, Separated By Blanks; * And ? "
                                          "Stand For Any Characters (node_modules *.tmp *~ Thumbs.db)"));
    LeaveOut->setPlaceholderText(QStringLiteral("node_modules *.tmp *~ Thumbs.db"));

    for (QGroupBox* frame : {Frame2, Frame1, Frame4, Frame3, LeaveOutFrame})
        frame->lower();

    // A click, or a new selection made with the keyboard; not the current row a focus change sets.
    connect(ASCIIList, &QListWidget::itemClicked, this, &OptionForm::OnListClick);
    connect(ASCIIList, &QListWidget::itemSelectionChanged, this, &OptionForm::OnListClick);
    connect(AddExtension, &QPushButton::clicked, this, &OptionForm::OnAddExtensionClick);
    connect(DeleteExtension, &QPushButton::clicked, this, &OptionForm::OnDeleteExtensionClick);
    connect(Save, &QPushButton::clicked, this, &OptionForm::OnSaveClick);
    connect(ExitButton, &QPushButton::clicked, this, &OptionForm::OnExitButtonClick);
}

void OptionForm::Load()
{
    const SettingsStore store;
    const QString extensions = store.GetValue(kSetupSection, kAsciiExtensionsKey, kAsciiExtensionsDefault);
    ConnectSecs->setText(store.GetValue(kSetupSection, kConnectTimeoutKey, kConnectTimeoutDefault));
    AnonEmail->setText(store.GetValue(kSetupSection, kAnonymousEmailKey, kAnonymousEmailDefault));
    // Only an explicit "0" turns the check off.
    VerifyUploads->setChecked(store.GetValue(kSetupSection, kVerifyUploadsKey, kVerifyUploadsDefault).trimmed()
                              != kVerifyOff);
    LeaveOut->setText(store.GetValue(kSetupSection, kLeaveOutKey, kLeaveOutDefault));
    for (const QString& extension : ReadExtensionList(extensions))
        InsertSorted(extension);
}

int OptionForm::FindExtension(const QString& text) const
{
    for (int row = ASCIIList->count() - 1; row >= 0; --row) {
        if (ASCIIList->item(row)->text() == text)
            return row;
    }
    return -1;
}

void OptionForm::InsertSorted(const QString& text)
{
    int row = 0;
    while (row < ASCIIList->count() && ASCIIList->item(row)->text().compare(text, Qt::CaseInsensitive) <= 0)
        ++row;
    ASCIIList->insertItem(row, text);
}

QStringList OptionForm::ListedExtensions() const
{
    QStringList entries;
    for (int row = 0; row < ASCIIList->count(); ++row)
        entries.append(ASCIIList->item(row)->text());
    return entries;
}

void OptionForm::OnListClick()
{
    const QList<QListWidgetItem*> selected = ASCIIList->selectedItems();
    if (!selected.isEmpty())
        ASCIIEntry->setText(selected.first()->text());
}

void OptionForm::OnAddExtensionClick()
{
    // Not trimmed: a text of blanks becomes a blank entry, which Save leaves out.
    const QString extension = ASCIIEntry->text().toLower();
    if (FindExtension(extension) < 0 && !extension.isEmpty())
        InsertSorted(extension);
    ASCIIEntry->clear();
    ASCIIEntry->setFocus();
}

void OptionForm::OnDeleteExtensionClick()
{
    const QString extension = ASCIIEntry->text().toLower();
    if (!extension.trimmed().isEmpty()) {
        const int row = FindExtension(extension);
        if (row >= 0)
            delete ASCIIList->takeItem(row);
    }
    ASCIIEntry->clear();
    ASCIIEntry->setFocus();
}

void OptionForm::SaveExtensionList(SettingsChanges& changes) const
{
    changes.Save(kSetupSection, kAsciiExtensionsKey, WriteExtensionList(ListedExtensions()));
}

void OptionForm::OnSaveClick()
{
    SettingsChanges changes;
    SaveExtensionList(changes);
    SettingsStore store;
    if (!store.Apply(changes))
        ShowMessage(ExtensionsNotSavedMessage(store.FilePath()));
}

void OptionForm::OnExitButtonClick()
{
    SettingsChanges changes;
    SaveExtensionList(changes);
    changes.Save(kSetupSection, kConnectTimeoutKey, ConnectTimeoutText(ConnectSecs->text()))
        .Save(kSetupSection, kAnonymousEmailKey, AnonEmail->text())
        .Save(kSetupSection, kVerifyUploadsKey, VerifyUploads->isChecked() ? kVerifyOn : kVerifyOff)
        .Save(kSetupSection, kLeaveOutKey, LeaveOut->text().simplified());
    SettingsStore store;
    if (!store.Apply(changes)) {
        // The window stays, so that nothing typed into it is lost.
        ShowMessage(OptionsNotSavedMessage(store.FilePath()));
        return;
    }
    close();
    RepaintDropPicture();
}

void OptionForm::closeEvent(QCloseEvent* event)
{
    // The close box stores nothing. A later Options press opens and loads a new window.
    if (LoadedInstance() == this)
        LoadedInstance() = nullptr;
    event->accept();
}

OptionForm* LoadedOptionForm()
{
    return LoadedInstance().data();
}

void ShowOptionForm()
{
    OptionForm* form = LoadedInstance();
    if (form) {
        form->raise();
        form->activateWindow();
    } else {
        form = new OptionForm();
        LoadedInstance() = form;
        form->Load();
    }
    form->show();
    PlaceWindow(form);
}

#include "windows/dropvane_message.h"

#include "windows/escape_key.h"
#include "windows/form_controls.h"
#include "windows/form_font.h"
#include "windows/form_frame_style.h"
#include "windows/form_geometry.h"
#include "windows/form_window_setup.h"
#include "windows/place_window.h"
#include "windows/program_icon.h"
#include "windows/window_flags.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<DropvaneMessage>& LoadedInstance()
{
    static QPointer<DropvaneMessage> instance;
    return instance;
}

} // namespace

DropvaneMessage::DropvaneMessage()
{
    SetUpFormWindow(this, "DropvaneMessage", QStringLiteral("Dropvane Message"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    MakeFixedDialogWindow(this, TwipsSize(4395, 1665));
    UseFormFrameStyle(this);
    BuildControls();
}

void DropvaneMessage::BuildControls()
{
    Frame1 = MakeFrame(this, "Frame1", QString(), {120, 0, 4215, 1160});

    Image2 = PlaceControl(new QLabel(Frame1), "Image2", {120, 360, 480, 480});
    Image2->setPixmap(ProgramIcon().pixmap(32, 32));

    TheMessage = PlaceControl(new QPlainTextEdit(this), "TheMessage", {840, 240, 3375, 795});
    TheMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TheMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TheMessage->setFont(DefaultFormFont(true));
    // The palette's text box colours: black on white in a light desktop, and readable in a dark one.
    TheMessage->setPlainText(QStringLiteral("Text1"));
    // Shown, not edited: the keyboard goes to OK alone.
    TheMessage->setReadOnly(true);
    TheMessage->setFocusPolicy(Qt::NoFocus);

    OKButton = MakeButton(this, "OKButton", QStringLiteral("OK"), {1560, 1200, 1215, 375});
    connect(OKButton, &QPushButton::clicked, this, &DropvaneMessage::Unload);
    OKButton->setAutoDefault(true);
    OKButton->setFocus();
    OnEscape(this, [this] { OKButton->click(); });
}

void DropvaneMessage::Unload()
{
    close();
}

void DropvaneMessage::closeEvent(QCloseEvent* event)
{
    // From here on a new message loads a new window; this one is deleted once the event has been handled.
    if (LoadedInstance() == this)
        LoadedInstance() = nullptr;
    event->accept();
}

DropvaneMessage* LoadedMessageWindow()
{
    return LoadedInstance().data();
}

void ShowMessage(const QString& message)
{
    DropvaneMessage* window = LoadedInstance();
    if (window) {
        window->raise();
    } else {
        window = new DropvaneMessage();
        LoadedInstance() = window;
    }
    window->show();
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    window->TheMessage->setPlainText(text);
    PlaceWindow(window);
}

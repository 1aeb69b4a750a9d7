#include "platform/drop_queue.h"
#include "windows/frm_main.h"
#include "windows/upload_chooser.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <functional>

// Files can be chosen without dragging them: what the chooser returns is taken exactly as a drop of
// those paths, with the same confirmation and session.

namespace {

// Runs the handler on a left click released over the control.
class ClickFilter : public QObject
{
public:
    ClickFilter(QObject* parent, std::function<void()> clicked)
        : QObject(parent)
        , clicked(std::move(clicked))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            auto* control = qobject_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && control && control->rect().contains(mouse->position().toPoint())) {
                clicked();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> clicked;
};

} // namespace

void frmMain::BuildChooser()
{
    DropHover = new QFrame(drag_area);
    DropHover->setObjectName(QStringLiteral("DropHover"));
    // The palette's own colours, so that it shows in a light and a dark desktop alike.
    DropHover->setStyleSheet(QStringLiteral("#DropHover { border: 3px solid palette(highlight); border-radius: 3px;"
                                            " background: transparent; }"));
    DropHover->setAttribute(Qt::WA_TransparentForMouseEvents);
    DropHover->hide();

    auto* clicks = new ClickFilter(this, [this] { OnChooseFiles(); });
    drag_area->installEventFilter(clicks);
    Image1->installEventFilter(clicks);

    auto* chooseFiles = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    chooseFiles->setObjectName(QStringLiteral("ChooseFilesShortcut"));
    connect(chooseFiles, &QShortcut::activated, this, &frmMain::OnChooseFiles);
    auto* chooseFolder = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    chooseFolder->setObjectName(QStringLiteral("ChooseFolderShortcut"));
    connect(chooseFolder, &QShortcut::activated, this, &frmMain::OnChooseFolder);
}

void frmMain::OnChooseFiles()
{
    const QStringList paths = ChooseUploadPaths(this, UploadChoice::Files);
    if (!paths.isEmpty())
        DropQueue::Instance().Push(paths);
}

void frmMain::OnChooseFolder()
{
    const QStringList paths = ChooseUploadPaths(this, UploadChoice::Folder);
    if (!paths.isEmpty())
        DropQueue::Instance().Push(paths);
}

void frmMain::ShowDropHover(bool shown)
{
    if (!DropHover)
        return;
    DropHover->setGeometry(drag_area->rect());
    DropHover->setVisible(shown);
    if (shown)
        DropHover->raise();
}

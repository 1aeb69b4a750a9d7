#include "windows/upload_chooser.h"

#include "platform/process_state.h"
#include "platform/unwind.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace {
// Where the next chooser opens: where the last one left off, within one run; the home folder first.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { LastFolder().clear(); });

QString StartFolder()
{
    return LastFolder().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::HomeLocation) : LastFolder();
}
} // namespace

QString UploadChooserTitle(UploadChoice choice)
{
    return choice == UploadChoice::Files ? QStringLiteral("Choose Files to Upload")
                                         : QStringLiteral("Choose a Folder to Upload");
}

QStringList ChooseUploadPaths(QWidget* parent, UploadChoice choice)
{
    QFileDialog chooser(parent, UploadChooserTitle(choice), StartFolder());
    chooser.setObjectName(QStringLiteral("UploadChooser"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    if (choice == UploadChoice::Files) {
        chooser.setFileMode(QFileDialog::ExistingFiles);
    } else {
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly);
    }
    // Above the main window, which stays on top of other programs' windows.
    chooser.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int answer = chooser.exec();
    // A program that ends while the chooser is open takes nothing from it.
    if (answer != QDialog::Accepted || ProgramExitRequested())
        return {};
    LastFolder() = chooser.directory().absolutePath();
    return chooser.selectedFiles();
}

#include "windows/about_placeholder.h"

#include "windows/form_controls.h"
#include "windows/form_geometry.h"
#include "windows/profile_list_rules.h"
#include "windows/window_flags.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
QPointer<AboutPlaceholder> openPlaceholder;
} // namespace

AboutPlaceholder::AboutPlaceholder()
{
    setObjectName(QStringLiteral("AboutPlaceholder"));
    setAttribute(Qt::WA_DeleteOnClose);
    MakeFixedDialogWindow(this, TwipsSize(4500, 1500));
    setWindowTitle(QStringLiteral("About Dropvane"));

    Title = MakeLabel(this, "Title",
                      MainWindowCaption(DROPVANE_VERSION_MAJOR, DROPVANE_VERSION_MINOR)
                          + QStringLiteral("\nUploads dropped files and folders to an FTP server."),
                      {120, 120, 4260, 720}, Qt::AlignCenter);

    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), {1642, 960, 1215, 375});
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
}

AboutPlaceholder* LoadedAboutPlaceholder()
{
    return openPlaceholder.data();
}

AboutPlaceholder& ShowAboutPlaceholder()
{
    if (!openPlaceholder)
        openPlaceholder = new AboutPlaceholder();
    openPlaceholder->show();
    openPlaceholder->raise();
    return *openPlaceholder;
}

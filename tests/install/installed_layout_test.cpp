// Runs from <prefix>/bin of an install made by tests/support/install_check.sh, on an X display with
// XDG_DATA_DIRS naming <prefix>/share, as a desktop would see the installed program: its icon by the theme
// name, its menu entry, and Help opening the installed page.

#include "windows/frm_main.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QString Prefix()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

// Takes the place of the desktop's opener for local files, and records what it was asked to open.
class FileOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// The largest difference of one colour channel between two pictures of one size (the icon comes back
// premultiplied, which rounds semi-transparent pixels a little); 256 when the sizes differ.
int LargestDifference(const QImage& left, const QImage& right)
{
    if (left.size() != right.size())
        return 256;
    const QImage a = left.convertToFormat(QImage::Format_ARGB32);
    const QImage b = right.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Fully transparent pixels have no colour to compare.
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            for (const int difference :
                 {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(difference));
        }
    }
    return largest;
}

} // namespace

TEST(InstalledLayout, TheProgramAndItsPageAreInPlace)
{
    const QFileInfo program(Prefix() + QStringLiteral("/bin/dropvane"));
    EXPECT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    EXPECT_TRUE(QFileInfo(Prefix() + QStringLiteral("/share/dropvane/dropvane-help.html")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Prefix() + QStringLiteral("/bin/dropvane-help.html")));
}

TEST(InstalledLayout, TheIconIsFoundByItsThemeName)
{
    EXPECT_TRUE(QIcon::themeSearchPaths().contains(Prefix() + QStringLiteral("/share/icons")))
        << QIcon::themeSearchPaths().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("dropvane")));
    const QIcon icon = QIcon::fromTheme(QStringLiteral("dropvane"));
    ASSERT_FALSE(icon.isNull());
    // Every size the install put into the theme is one the lookup finds.
    const QList<QSize> found = icon.availableSizes();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(found.contains(QSize(size, size)));
    }
    // And it gives the installed picture itself.
    const QImage installed(Prefix() + QStringLiteral("/share/icons/hicolor/48x48/apps/dropvane.png"));
    ASSERT_FALSE(installed.isNull());
    EXPECT_LE(LargestDifference(icon.pixmap(48, 48).toImage(), installed), 2);
    EXPECT_TRUE(QFileInfo(Prefix() + QStringLiteral("/share/icons/hicolor/scalable/apps/dropvane.svg")).isFile());
}

TEST(InstalledLayout, TheMenuEntryStartsTheInstalledProgramWithItsIcon)
{
    QFile file(Prefix() + QStringLiteral("/share/applications/dropvane.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Dropvane")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=dropvane")));
    // The prefix holds a blank, so the path is quoted; the files of "Open With" follow it.
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=\"") + Prefix() + QStringLiteral("/bin/dropvane\" %F")))
        << lines.join(QLatin1Char('|')).toStdString();
}

TEST(InstalledLayout, HelpHandsTheInstalledPageToTheDesktop)
{
    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "Open");
    frmMain window;
    window.Load();
    QTest::mouseClick(window.Help, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.at(0),
              QUrl::fromLocalFile(Prefix() + QStringLiteral("/share/dropvane/dropvane-help.html")));
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMinimized));
}

#include "installed_layout_test.moc"

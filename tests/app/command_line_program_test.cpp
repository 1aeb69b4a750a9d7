// The built program started with options, with names of files that are not there, and without a
// display: it answers or refuses at once, on the stream a terminal user reads, without a window and
// without handing anything to the Dropvane that already runs.

#include "platform/handover_folder.h"
#include "support/temp_tree.h"

#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Ample for a program that must end without waiting for anything.
constexpr int kEndsWithinMs = 10000;

enum class Display
{
    Offscreen, // the platform named outright, as the tests run every program
    None, // no platform named, no X display, no Wayland display
};

struct CommandLineCase
{
    const char* name;
    QStringList arguments;
    Display display;
    int exitCode;
    QString standardOutput; // exactly, or as its first line when firstLineOnly
    bool firstLineOnly;
    QStringList standardErrorHolds;
};

void PrintTo(const CommandLineCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString kMissing = QStringLiteral("not here.txt");
const QString kPresent = QStringLiteral("here.txt");
const QString kNoDisplay = QStringLiteral("Dropvane needs a graphical desktop (no display found).\n");

class CommandLineProgramTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineProgramTest, AnswersOrRefusesWithoutAWindowOrAHandover)
{
    const CommandLineCase& c = GetParam();
    TempTree tree;
    tree.AddFile(kPresent, "one");
    // A running Dropvane, as far as a start can tell: anything handed over would connect here.
    QString whyNot;
    const QString folder = HandoverFolder(&whyNot);
    ASSERT_FALSE(folder.isEmpty()) << whyNot.toStdString();
    QLocalServer running;
    ASSERT_TRUE(running.listen(folder + QStringLiteral("/handover.socket"))) << running.errorString().toStdString();
    QSignalSpy handedOver(&running, &QLocalServer::newConnection);

    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (c.display == Display::Offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    start.setProcessEnvironment(environment);
    start.setWorkingDirectory(tree.Root());
    start.start(QStringLiteral(DROPVANE_PROGRAM), c.arguments);
    const bool ended = start.waitForFinished(kEndsWithinMs);
    if (!ended)
        start.kill();
    ASSERT_TRUE(ended) << "the start did not end by itself";
    QCoreApplication::processEvents();

    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), c.exitCode);
    const QString output = QString::fromUtf8(start.readAllStandardOutput());
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    if (c.firstLineOnly) {
        EXPECT_EQ(output.section(QLatin1Char('\n'), 0, 0), c.standardOutput) << output.toStdString();
    } else {
        EXPECT_EQ(output, c.standardOutput);
    }
    if (c.standardErrorHolds.isEmpty()) {
        EXPECT_EQ(errors, QString());
    }
    for (const QString& held : c.standardErrorHolds)
        EXPECT_TRUE(errors.contains(held)) << errors.toStdString();
    EXPECT_EQ(handedOver.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Program, CommandLineProgramTest,
    ::testing::Values(
        CommandLineCase{"Help",
                        {QStringLiteral("--help")},
                        Display::None,
                        0,
                        QStringLiteral("Usage: dropvane [--] [FILE]..."),
                        true,
                        {}},
        CommandLineCase{"HelpAfterAFile",
                        {kPresent, QStringLiteral("--help")},
                        Display::Offscreen,
                        0,
                        QStringLiteral("Usage: dropvane [--] [FILE]..."),
                        true,
                        {}},
        CommandLineCase{
            "Version", {QStringLiteral("--version")}, Display::None, 0, QStringLiteral("Dropvane 1.5\n"), false, {}},
        CommandLineCase{"UnknownOption",
                        {QStringLiteral("--verbose"), kPresent},
                        Display::Offscreen,
                        2,
                        QString(),
                        false,
                        {QStringLiteral("--verbose")}},
        CommandLineCase{
            "ShortOption", {QStringLiteral("-h")}, Display::None, 2, QString(), false, {QStringLiteral("-h")}},
        CommandLineCase{"MissingFile",
                        {kPresent, kMissing},
                        Display::Offscreen,
                        2,
                        QString(),
                        false,
                        {kMissing + QStringLiteral(": No such file or directory")}},
        CommandLineCase{"MissingFileWithoutADisplay", {kMissing}, Display::None, 2, QString(), false, {kMissing}},
        // After "--" a name that begins with '-' is a file's, checked as one.
        CommandLineCase{"DashNameAfterTheEndOfOptions",
                        {QStringLiteral("--"), QStringLiteral("-x")},
                        Display::Offscreen,
                        2,
                        QString(),
                        false,
                        {QStringLiteral("/-x")}},
        CommandLineCase{"NoDisplay", {}, Display::None, 1, QString(), false, {kNoDisplay}},
        CommandLineCase{"NoDisplayWithAFile", {kPresent}, Display::None, 1, QString(), false, {kNoDisplay}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

} // namespace

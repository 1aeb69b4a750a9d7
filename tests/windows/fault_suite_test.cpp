// Servers that misbehave, one case each, as a transcript: what the server does, then what the user sees
// (the error window's message or the skipped file's log note), the commands the server received and
// what arrived. After each case the same program takes the next drop to a working server and uploads it
// whole: no fault leaves anything behind that spoils the next session.

#include "ftp/reply_reader.h"
#include "session_drop_driver.h"
#include "session_test_windows.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/qt_printers.h"
#include "widgets/c_progress_bar.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

const QString kNotConnected
    = QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and "
                     "make sure you have a good network connection!");
const QString kClosed = QStringLiteral("The server closed the connection.");
const QString kSilent = QStringLiteral("The server stopped responding.");
const QString kTooLong = QStringLiteral("The server sent a reply that is too long.");
const QString kAborted = QStringLiteral("The file transfer was aborted.");
const QString kTransferError = QStringLiteral("An Error Occured During The File Transfer");
const QString kNothingStored = QStringLiteral("No files were transferred!");
const QString kMaskedPort = QStringLiteral("PORT <port>");

// Every wait of these sessions ends within a second of the server going quiet.
constexpr int kTimeoutSeconds = 1;

enum class Arrived
{
    Nothing, // no file on the server
    Part, // a file shorter than the local one
    Whole, // the file byte for byte
};

enum class UserStep
{
    None,
    AbortWhenTheSendStalls,
    AbortWhileConnecting, // as soon as the connection waits for the greeting
    AbortAfterPass, // once the server has PASS and the reply is awaited
};

struct FaultCase
{
    const char* name;
    FtpServerOptions (*server)();
    qint64 fileBytes;
    // What the error window says; the alternatives when the order of two closes on loopback decides
    // which of two true messages comes first. Empty for a session that ends with the summary.
    QStringList messages;
    // A line the session log must hold (the skipped file's note), with <file> for the local path.
    const char* logNote;
    // The server received the whole dialogue up to and with the first command that begins with this
    // text; "" for nothing at all, "QUIT" for the whole dialogue.
    const char* receivedUpTo;
    Arrived arrived;
    UserStep user = UserStep::None;
    // The profile's data connection is Auto (a profile stored without the setting reads so): after the
    // failed active attempt the server also received ABOR, EPSV and the STOR again, in passive mode.
    bool retriedInPassiveMode = false;
    // The connection time-out of this case (0: kTimeoutSeconds).
    int timeoutSeconds = 0;
    // The program's memory must stay bounded while the server sends as fast as it can.
    bool memoryBounded = false;
};

void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

// The commands of a session that stores one binary file into a remote folder that exists.
QStringList FullDialogue(const QString& file)
{
    return {QStringLiteral("USER tester"),  QStringLiteral("PASS secret"),
            QStringLiteral("CWD /"),        QStringLiteral("CWD ") + QFileInfo(file).path(),
            QStringLiteral("TYPE I"),       kMaskedPort,
            QStringLiteral("STOR ") + file, QStringLiteral("QUIT")};
}

QStringList DialogueUpTo(const QString& file, const QString& last)
{
    const QStringList full = FullDialogue(file);
    if (last.isEmpty())
        return {};
    for (qsizetype k = 0; k < full.size(); ++k) {
        if (full.at(k).startsWith(last))
            return full.mid(0, k + 1);
    }
    return full;
}

QStringList Masked(QStringList commands)
{
    static const QRegularExpression port(QStringLiteral("^PORT 127,0,0,1,\\d{1,3},\\d{1,3}$"));
    for (QString& command : commands) {
        if (port.match(command).hasMatch())
            command = kMaskedPort;
    }
    return commands;
}

FtpServerOptions Options()
{
    return FtpServerOptions();
}

QString ManyLines(const QString& code, int count, const QString& last)
{
    QStringList lines;
    for (int k = 0; k < count; ++k)
        lines << code + QStringLiteral("-Line %1 of a reply that goes on.").arg(k);
    lines << code + QLatin1Char(' ') + last;
    return lines.join(QLatin1Char('\n'));
}

// The program's resident memory now (field "VmRSS") or at its peak since the last reset ("VmHWM"), in
// KiB; -1 when it cannot be read.
qint64 MemoryKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void ResetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

const FaultCase kFaultCases[] = {
    {"Greeting421",
     [] {
         return Options()
             .Reply(QStringLiteral("GREETING"), QStringLiteral("421 Too many users, try again later."))
             .CloseAfter(QStringLiteral("GREETING"));
     },
     4000,
     {kNotConnected},
     "",
     "",
     Arrived::Nothing},
    {"Reply421InMidSession",
     [] {
         return Options()
             .Reply(QStringLiteral("TYPE"), QStringLiteral("421 Idle time-out, closing control connection."))
             .CloseAfter(QStringLiteral("TYPE"));
     },
     4000,
     {kClosed},
     "",
     "TYPE",
     Arrived::Nothing},
    {"ClosedAfterTheGreeting",
     [] { return Options().CloseAfter(QStringLiteral("GREETING")); },
     4000,
     {kClosed},
     "",
     "",
     Arrived::Nothing},
    {"ClosedAfterUser",
     [] { return Options().CloseAfter(QStringLiteral("USER")); },
     4000,
     {kClosed},
     "",
     "USER",
     Arrived::Nothing},
    {"ClosedAfterPass",
     [] { return Options().CloseAfter(QStringLiteral("PASS")); },
     4000,
     {kClosed},
     "",
     "PASS",
     Arrived::Nothing},
    {"ClosedAfterCwd",
     [] { return Options().CloseAfter(QStringLiteral("CWD")); },
     4000,
     {kClosed},
     "",
     "CWD /",
     Arrived::Nothing},
    {"ClosedAfterPort",
     [] { return Options().CloseAfter(QStringLiteral("PORT")); },
     4000,
     {kClosed},
     "",
     "PORT",
     Arrived::Nothing},
    {"ClosedAfterStor150",
     [] { return Options().CloseAfter(QStringLiteral("STOR")); },
     4000,
     {kClosed, kTransferError},
     "",
     "STOR",
     Arrived::Nothing},
    {"ClosedInTheMiddleOfTheData",
     [] { return Options().CloseControlAfterData(64 * 1024); },
     32 * 1024 * 1024,
     {kTransferError, kClosed},
     "",
     "STOR",
     Arrived::Part},
    {"ClosedBeforeTheClosingReply",
     [] { return Options().CloseBeforeClosingReply(); },
     10000,
     {kClosed},
     "",
     "STOR",
     Arrived::Whole},
    {"DataConnectionClosedEarly",
     [] { return Options().CloseDataAfter(64 * 1024); },
     32 * 1024 * 1024,
     {kTransferError},
     "",
     "STOR",
     Arrived::Part},
    {"NeverOpensTheDataConnection",
     [] { return Options().NoDataConnection(); },
     4000,
     {},
     "The server could not use an active-mode data connection; this session goes on in passive mode.",
     "QUIT",
     Arrived::Whole,
     UserStep::None,
     true},
    {"StopsReadingTheDataAndTheUserAborts",
     [] { return Options().StallData(); },
     64 * 1024 * 1024,
     {QStringLiteral("The file transfer was aborted.")},
     "",
     "STOR",
     Arrived::Part,
     UserStep::AbortWhenTheSendStalls},
    {"StopsReadingTheDataUntilTheTimeOut",
     [] { return Options().StallData(); },
     64 * 1024 * 1024,
     {kTransferError},
     "",
     "STOR",
     Arrived::Part},
    {"AReplyLineOf1MiBWithoutALineEnd",
     [] { return Options().LongLine(QStringLiteral("USER"), 1024 * 1024); },
     4000,
     {kTooLong},
     "",
     "USER",
     Arrived::Nothing},
    {"AMultiLineReplyThatNeverCloses",
     [] {
         return Options().Reply(QStringLiteral("USER"),
                                QStringLiteral("331-Password needed.\n Still going.\n And going."));
     },
     4000,
     {kSilent},
     "",
     "USER",
     Arrived::Nothing},
    {"ContinuationLinesAfterPassEverySecond",
     [] { return Options().DripReply(QStringLiteral("PASS"), 1.0, "230-Still logging you in.\r\n"); },
     4000,
     {kSilent},
     "",
     "PASS",
     Arrived::Nothing,
     UserStep::None,
     false,
     3},
    {"AClosingReplyOfContinuationLinesWithoutEnd",
     [] { return Options().DripReply(QStringLiteral("CLOSING"), 0.3, "226-Still counting.\r\n"); },
     10000,
     {kSilent},
     "",
     "STOR",
     Arrived::Whole},
    {"AGreetingLineThatNeverEnds",
     [] { return Options().DripReply(QStringLiteral("GREETING"), 0.2, "220 Welc"); },
     4000,
     {kSilent},
     "",
     "",
     Arrived::Nothing},
    {"GreetingLinesWithoutEndAtFullSpeed",
     [] { return Options().FloodReply(QStringLiteral("GREETING"), "220-Welcome, and welcome again.\r\n"); },
     4000,
     {kTooLong},
     "",
     "",
     Arrived::Nothing,
     UserStep::None,
     false,
     0,
     true},
    {"TwoThousandContinuationLines",
     [] {
         return Options().Reply(QStringLiteral("USER"),
                                ManyLines(QStringLiteral("331"), 2000, QStringLiteral("Password required.")));
     },
     4000,
     {kTooLong},
     "",
     "USER",
     Arrived::Nothing},
    {"Reply421ToPass",
     [] {
         return Options()
             .Reply(QStringLiteral("PASS"), QStringLiteral("421 Too many connections (8) from this IP."))
             .CloseAfter(QStringLiteral("PASS"));
     },
     4000,
     {QStringLiteral("The server refused the login and closed the connection:\r\n\r\n"
                     "Too many connections (8) from this IP.")},
     "",
     "PASS",
     Arrived::Nothing},
    {"TheUserAbortsWhileConnecting",
     [] { return Options().DelayGreeting(30); },
     4000,
     {kAborted},
     "",
     "",
     Arrived::Nothing,
     UserStep::AbortWhileConnecting},
    {"TheUserAbortsWhileLoggingIn",
     [] { return Options().SilentOn(QStringLiteral("PASS")); },
     4000,
     {kAborted},
     "",
     "PASS",
     Arrived::Nothing,
     UserStep::AbortAfterPass},
    {"BinaryJunkForAReply",
     [] { return Options().RawReply(QStringLiteral("USER"), QByteArray::fromHex("8fff0102e2809c1b5b324a7f0d0a")); },
     4000,
     {QStringLiteral("Invalid Username or Password!")},
     "",
     "USER",
     Arrived::Nothing},
    {"NulBytesForAReply",
     [] { return Options().RawReply(QStringLiteral("STOR"), QByteArray("\0\0\0\0 \0\r\n", 8)); },
     4000,
     {kNothingStored},
     "",
     "QUIT",
     Arrived::Nothing},
    {"Code999",
     [] { return Options().RefuseStore(QStringLiteral("999 Whatever this is.")); },
     4000,
     {kNothingStored},
     "",
     "QUIT",
     Arrived::Nothing},
    {"Code2",
     [] { return Options().RefuseStore(QStringLiteral("2 Fine.")); },
     4000,
     {kNothingStored},
     "",
     "QUIT",
     Arrived::Nothing},
    {"CodeAbc",
     [] { return Options().RefuseStore(QStringLiteral("abc Fine.")); },
     4000,
     {kNothingStored},
     "",
     "QUIT",
     Arrived::Nothing},
    {"RepliesTrickleOneByteAtATime", [] { return Options().Trickle(); }, 10000, {}, "", "QUIT", Arrived::Whole},
    {"DiskFull552OnTheClosingReply",
     [] { return Options().CloseTransferWith(QStringLiteral("552 Exceeded storage allocation.")); },
     10000,
     {kNothingStored},
     "*** Note: <file> Not Stored - 552 Exceeded storage allocation.",
     "QUIT",
     Arrived::Whole},
};

class FaultSuiteTest : public DropSessionTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(FaultSuiteTest, TheUserSeesWhatHappenedNothingIsLostAndTheNextDropUploadsWhole)
{
    const FaultCase& row = GetParam();
    const int timeoutSeconds = row.timeoutSeconds > 0 ? row.timeoutSeconds : kTimeoutSeconds;
    SettingsStore().SaveValue(kSetupSection, kConnectTimeoutKey, QString::number(timeoutSeconds));
    FtpServerFixture faulty(row.server());
    FtpServerFixture working;
    ASSERT_TRUE(Started(faulty));
    ASSERT_TRUE(Started(working));
    FillEditor(faulty);
    const QString file = tree.AddFile(QStringLiteral("faulty.bin"), PatternBytes(row.fileBytes, 7));
    const QString after = tree.AddFile(QStringLiteral("after.bin"), PatternBytes(50000, 8));
    for (const FtpServerFixture* server : {&faulty, &working})
        ASSERT_TRUE(QDir(server->Root()).mkpath(tree.Root().mid(1)));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);
    std::unique_ptr<AbortWhenTheSendStalls> abort;
    if (row.user == UserStep::AbortWhenTheSendStalls)
        abort = std::make_unique<AbortWhenTheSendStalls>();
    // Connect and login can be aborted as well: the button is there from the session's start.
    QTimer abortEarly;
    abortEarly.setInterval(20);
    QObject::connect(&abortEarly, &QTimer::timeout, [&] {
        FTPStatus* statusWindow = LoadedStatusWindow();
        const Session* session = HandedOverSession();
        if (!statusWindow || !session || !session->Client().Control().Busy())
            return;
        if (row.user == UserStep::AbortAfterPass && !faulty.Commands().contains(QStringLiteral("PASS secret")))
            return;
        abortEarly.stop();
        QTest::mouseClick(statusWindow->Abort, Qt::LeftButton);
    });
    if (row.user == UserStep::AbortWhileConnecting || row.user == UserStep::AbortAfterPass)
        abortEarly.start();
    if (row.memoryBounded)
        ResetPeakMemory();
    const qint64 memoryBeforeKiB = MemoryKiB("VmRSS:");

    const std::vector<AfterSession> seen = RunDrops({{file}, {after}}, [&](int k) {
        if (k != 0)
            return;
        if (FTPError* errorWindow = LoadedErrorWindow())
            QTest::mouseClick(errorWindow->cmdOK, Qt::LeftButton);
        else if (FTPStatus* statusWindow = LoadedStatusWindow())
            QTest::mouseClick(statusWindow->Close, Qt::LeftButton);
        window->editor.port->setText(working.PortText());
    });

    ASSERT_EQ(seen.size(), 2u);
    const AfterSession& fault = seen[0];
    if (row.messages.isEmpty()) {
        EXPECT_EQ(fault.errorMessage, QString());
        EXPECT_EQ(fault.status, QStringLiteral("1 File Was Uploaded."));
    } else {
        QStringList shown;
        for (const QString& message : row.messages)
            shown << AsShown(message);
        const QString partialHeading = QStringLiteral("\n\nLeft partial on the server:\n");
        const QString firstLines = FirstLinesOf(fault.errorMessage).section(partialHeading, 0, 0);
        EXPECT_TRUE(shown.contains(firstLines))
            << "shown: " << fault.errorMessage.toStdString() << "\nlog: " << fault.log.right(600).toStdString();
        // What the server or the connection ended names the server after the message, and the log says
        // so before its closing lines; the user's abort and a session that stored nothing name none.
        const bool byServer = !row.messages.contains(kAborted) && !row.messages.contains(kNothingStored);
        const QString serverLine = QStringLiteral("\n\nServer: 127.0.0.1, port ") + faulty.PortText();
        EXPECT_EQ(fault.errorMessage.startsWith(firstLines + serverLine), byServer) << fault.errorMessage.toStdString();
        EXPECT_EQ(fault.log.contains(QStringLiteral("\r\nServer 127.0.0.1, port ") + faulty.PortText()), byServer)
            << fault.log.right(600).toStdString();
        // An abort in mid-file says which file it left partial, and about how much of it went.
        if (row.user == UserStep::AbortWhenTheSendStalls) {
            EXPECT_TRUE(IsAbortLeavingPartial(fault.errorMessage, {file}, QStringLiteral("67.1 MB")));
        }
        EXPECT_FALSE(fault.statusWindowLoaded);
    }
    // Every fault is over within a few time-outs, never a hang.
    EXPECT_LT(fault.sessionMs, 5000 * timeoutSeconds);
    if (row.memoryBounded) {
        ASSERT_GT(memoryBeforeKiB, 0);
        EXPECT_LT(MemoryKiB("VmHWM:") - memoryBeforeKiB, 64 * 1024) << "KiB more at the peak than before";
    }
    // Of a reply too long, the log keeps only its first lines.
    EXPECT_LT(fault.log.count(QStringLiteral("\r\n")), ReplyReader::kLoggedAtOnceLines + 40);
    if (*row.logNote) {
        const QString note = QString::fromLatin1(row.logNote).replace(QStringLiteral("<file>"), file);
        EXPECT_TRUE(fault.log.contains(QStringLiteral("\r\n") + note + QStringLiteral("\r\n")))
            << fault.log.toStdString();
    }
    EXPECT_FALSE(fault.log.contains(QChar(u'\0')));
    EXPECT_FALSE(fault.socket1Active);
    EXPECT_FALSE(fault.socket2Active);
    QStringList dialogue = DialogueUpTo(file, QString::fromLatin1(row.receivedUpTo));
    if (row.retriedInPassiveMode) {
        const qsizetype store = dialogue.indexOf(QStringLiteral("STOR ") + file);
        ASSERT_GE(store, 0);
        dialogue.insert(store + 1, QStringLiteral("ABOR"));
        dialogue.insert(store + 2, QStringLiteral("EPSV"));
        dialogue.insert(store + 3, QStringLiteral("STOR ") + file);
    }
    EXPECT_EQ(Masked(faulty.Commands()), dialogue);
    const QString stored = faulty.Root() + file;
    switch (row.arrived) {
    case Arrived::Nothing:
        EXPECT_FALSE(QFileInfo(stored).exists() && QFileInfo(stored).size() > 0);
        break;
    case Arrived::Part:
        EXPECT_LT(QFileInfo(stored).size(), row.fileBytes);
        break;
    case Arrived::Whole:
        EXPECT_EQ(FileBytes(stored), FileBytes(file));
        break;
    }

    const AfterSession& next = seen[1];
    EXPECT_EQ(next.errorMessage, QString()) << next.log.toStdString();
    EXPECT_EQ(next.status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(Masked(working.Commands()), FullDialogue(after));
    EXPECT_EQ(FileBytes(working.Root() + after), FileBytes(after));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSuiteTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace

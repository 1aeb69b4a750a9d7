// How an upload's data stream ends, as the server's end of the data connection sees it: cleanly (FIN)
// only after a file's last byte, reset (RST) by every other way out of the transfer.

#include "control_socket_setup.h"
#include "ftp/upload_file.h"
#include "platform/termination_request.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/ftp_scripted_peer.h"
#include "support/raw_data_peer.h"
#include "upload_test_support.h"

#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

using End = RawDataPeer::StreamEnd;

// Far more than the system's buffers on both ends hold, so a server that does not read stops the sends.
constexpr qint64 kFileBytes = 32 * 1024 * 1024;
constexpr int kTimeoutMs = 300;

struct StreamEndCase
{
    const char* name;
    WayOut way;
    End expected;
};

void PrintTo(const StreamEndCase& endCase, std::ostream* out)
{
    *out << endCase.name;
}

class UploadStreamEndTest : public UploadFileTest, public ::testing::WithParamInterface<StreamEndCase>
{
protected:
    void SetUp() override
    {
        config.verifyUploads = false;
        ASSERT_TRUE(control.Listen());
        control.AnswerNextCommand("200 Type set.\r\n");
        control.AnswerNextCommand("200 PORT command successful.\r\n");
        // The closing reply waits behind the first one until the file has gone.
        control.AnswerNextCommand("150 Ok to send data.\r\n226 Transfer complete.\r\n");
        ASSERT_TRUE(ConnectControl(client.Control(), control.PortText(), kTimeoutMs));
        // The server connects to the announced port as soon as PORT has come.
        QObject::connect(&connectOnPort, &QTimer::timeout, [this] {
            static const QRegularExpression portLine(QStringLiteral("^PORT \\d+,\\d+,\\d+,\\d+,(\\d+),(\\d+)"));
            for (const QByteArray& line : control.ReceivedLines()) {
                const QRegularExpressionMatch match = portLine.match(QString::fromLatin1(line));
                if (!match.hasMatch())
                    continue;
                connectOnPort.stop();
                data = std::make_unique<RawDataPeer>(
                    static_cast<quint16>(match.captured(1).toInt() * 256 + match.captured(2).toInt()));
                if (GetParam().way == WayOut::None)
                    data->StartReading(0);
                return;
            }
        });
        connectOnPort.start(1);
    }

    void TearDown() override { HandleTerminationRequests(nullptr); }

    FtpScriptedPeer control;
    QTimer connectOnPort;
    std::unique_ptr<RawDataPeer> data;
};

TEST_P(UploadStreamEndTest, OnlyTheLastByteOfAFileIsFollowedByACleanEnd)
{
    const StreamEndCase& endCase = GetParam();
    const QByteArray bytes = PatternBytes(kFileBytes, 9);
    const QString local = tree.AddFile(QStringLiteral("cut.bin"), bytes);
    HandleTerminationRequests([] { MarkProgramExit(); });
    bool taken = false;
    TakeWayOutPartWay(client, events, endCase.way, taken);

    if (endCase.way == WayOut::None) {
        EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/cut.bin"))) << record.SessionLog.toStdString();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->Join(), bytes);
    } else {
        EXPECT_THROW(UploadFile(client, local, QStringLiteral("/cut.bin")), SessionUnwind);
        EXPECT_TRUE(taken);
        ASSERT_TRUE(data);
        data->ReadToEnd(10000);
        EXPECT_EQ(record.UploadedFileCount, 0);
    }
    EXPECT_EQ(data->End(), endCase.expected) << StreamEndName(data->End());
    // Only the stalled server's session ended by the time-out's teardown; the others left first.
    EXPECT_EQ(events.errorMessage.isEmpty(), endCase.way != WayOut::ServerStopsReading)
        << events.errorMessage.toStdString();
    EXPECT_FALSE(client.Data().Active());
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, UploadStreamEndTest,
    ::testing::Values(StreamEndCase{"ACompleteFile", WayOut::None, End::Closed},
                      StreamEndCase{"TheServerStopsReading", WayOut::ServerStopsReading, End::Reset},
                      StreamEndCase{"Abort", WayOut::Abort, End::Reset},
                      StreamEndCase{"Exit", WayOut::Exit, End::Reset},
                      StreamEndCase{"TerminationRequest", WayOut::TerminationRequest, End::Reset},
                      StreamEndCase{"ErrorWindowShutDown", WayOut::ErrorWindowShutDown, End::Reset}),
    [](const ::testing::TestParamInfo<StreamEndCase>& info) { return std::string(info.param.name); });

} // namespace

#include "ftp/upload_file.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;
constexpr qint64 kFileBytes = 5 * kGiB;

// Keeps the last values and the texts at the 2 GiB and 4 GiB marks, not the 1.3 million of each.
class LatestSessionEvents : public RecordingSessionEvents
{
public:
    void BlockSent(const FileProgress& progress) override
    {
        SetBarValue(progress.sentBytes);
        lastBytesNow = progress.bytesNowText;
        if (LastBarValue() == 2 * kGiB)
            atTwoGiB = progress.bytesNowText;
        else if (LastBarValue() == 4 * kGiB)
            atFourGiB = progress.bytesNowText;
    }

protected:
    void SetBarValue(qint64 value) override
    {
        ++barValueCount;
        barValues.assign(1, value);
    }

public:
    QString lastBytesNow;
    QString atTwoGiB;
    QString atFourGiB;
    qint64 barValueCount = 0;
};

// Marks around every boundary that a 32-bit count would stumble on, so a misplaced or lost block shows
// in the checksum and in the bytes read back.
const qint64 kMarks[] = {0, 2 * kGiB - 2, 4 * kGiB - 2, kFileBytes - 5};

QString MakeMarkedSparseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kFileBytes))
        return {};
    for (qint64 mark : kMarks) {
        file.seek(mark);
        // Five bytes each.
        file.write("m" + QByteArray::number(mark % 251).rightJustified(3, '0') + "k");
    }
    return path;
}

// "<crc> <size>" as cksum gives them.
QString Checksum(const QString& path)
{
    QProcess cksum;
    cksum.start(QStringLiteral("/usr/bin/cksum"), {path});
    if (!cksum.waitForFinished(120000) || cksum.exitCode() != 0)
        return {};
    const QStringList fields = QString::fromUtf8(cksum.readAllStandardOutput()).split(QLatin1Char(' '));
    return fields.size() >= 2 ? fields.at(0) + QLatin1Char(' ') + fields.at(1) : QString();
}

TEST(UploadLargeFile, AFileOfFiveGiBUploadsWholeWithSixtyFourBitCountsAndLabels)
{
    TempTree tree;
    SessionConfig config = TestSessionConfig();
    config.transferMode = TransferMode::Binary;
    SessionRecord record;
    LatestSessionEvents events;
    AnsweringSessionRequests requests;
    CancelToken cancel;
    FtpClient client(record, config, events, requests, cancel);
    const auto closeConnections = qScopeGuard([&client] { client.CloseConnections(); });
    const QString local = MakeMarkedSparseFile(tree.Path(QStringLiteral("five.bin")));
    ASSERT_FALSE(local.isEmpty());
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    record.QueuedFileCount = 1;

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/five.bin")));
    const qint64 uploadMs = clock.elapsed();

    EXPECT_EQ(events.barMax, kFileBytes + 1);
    EXPECT_EQ(events.LastBarValue(), kFileBytes + 1);
    EXPECT_EQ(events.barValueCount, kFileBytes / 4096 + 2);
    EXPECT_EQ(events.atTwoGiB, QStringLiteral("2147483648 of 5368709120 Bytes (40%)"));
    EXPECT_EQ(events.atFourGiB, QStringLiteral("4294967296 of 5368709120 Bytes (80%)"));
    EXPECT_EQ(events.lastBytesNow, QStringLiteral("5368709120 of 5368709120 Bytes (100%)"));
    EXPECT_EQ(record.UploadedFileCount, 1);
    EXPECT_EQ(record.UploadedByteTotal, kFileBytes);

    const QString stored = server.Root() + QStringLiteral("/five.bin");
    EXPECT_EQ(QFile(stored).size(), kFileBytes);
    clock.restart();
    const QString expected = Checksum(local);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(Checksum(stored), expected);
    std::printf("5 GiB upload: %lld ms; checksums: %lld ms\n", static_cast<long long>(uploadMs),
                static_cast<long long>(clock.elapsed()));
    QFile::remove(stored);
}

} // namespace

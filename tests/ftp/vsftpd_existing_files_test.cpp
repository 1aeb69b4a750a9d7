// Files already on the server, temporary names and kept times against vsftpd, which has REST, APPE,
// SIZE and MDTM but neither MLSD nor MFMT: the exact commands it receives and its files byte for byte.

#include "control_socket_setup.h"
#include "ftp/control_channel.h"
#include "ftp/remote_file_texts.h"
#include "ftp/server_feature_exchange.h"
#include "ftp/upload_file.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "support/vsftpd_fixture.h"
#include "upload_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kFileBytes = 10000;
const QDateTime kLocalTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);

class VsftpdExistingFilesTest : public UploadFileTest
{
protected:
    void SetUp() override
    {
        const QString why = VsftpdFixture::Unavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        ASSERT_TRUE(ConnectControl(client.Control(), server.PortText(), 10000, server.Host()));
        QString text;
        ASSERT_EQ(ReadReply(client, text), 220);
        ASSERT_EQ(Exchange(client, "USER " + server.User()), 331);
        ASSERT_EQ(Exchange(client, "PASS " + server.Password()), 230);
    }

    QByteArray Stored(const QString& name) const
    {
        QFile file(server.Root() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The commands after the login, PORT's argument left out, and FEAT's OPTS (vsftpd's own choice).
    QStringList CommandsAfterLogin() const
    {
        QStringList commands;
        for (QString command : server.Commands().mid(2)) {
            if (command.startsWith(QLatin1String("PORT ")))
                command = QStringLiteral("PORT");
            if (!command.startsWith(QLatin1String("OPTS ")))
                commands << command;
        }
        return commands;
    }

    VsftpdFixture server;
};

TEST_F(VsftpdExistingFilesTest, EachRuleSendsWhatItShouldAndTheServerHoldsTheFile)
{
    struct Case
    {
        const char* name;
        RemoteFileHandling handling;
        qint64 heldBytes; // of the file's start, -1 for none
        qint64 heldSecondsAfterLocal;
        QStringList commands;
        bool stored;
        QString note; // a note the log holds; empty for none
    };
    const QString stor = QStringLiteral("STOR /sample.bin");
    const Case cases[] = {
        {"a shorter copy is resumed with REST",
         {ExistingFiles::Resume, false, false},
         6000,
         100,
         {"FEAT", "TYPE I", "SIZE /sample.bin", "MDTM /sample.bin", "PORT", "REST 6000", stor},
         true,
         {}},
        {"the same file is skipped",
         {ExistingFiles::SkipSame, false, false},
         kFileBytes,
         100,
         {"FEAT", "TYPE I", "SIZE /sample.bin", "MDTM /sample.bin"},
         false,
         AlreadyThereNoteEnding()},
        {"an older copy is stored over",
         {ExistingFiles::SkipSame, false, false},
         kFileBytes,
         -100,
         {"FEAT", "TYPE I", "SIZE /sample.bin", "MDTM /sample.bin", "PORT", stor},
         true,
         {}},
        {"a temporary name, then the rename over the old copy",
         {ExistingFiles::Replace, true, false},
         kFileBytes,
         -100,
         {"TYPE I", "PORT", "STOR /sample.bin.dvpart", "RNFR /sample.bin.dvpart", "RNTO /sample.bin"},
         true,
         {}},
        {"no MFMT: a note instead of the kept time",
         {ExistingFiles::Replace, false, true},
         -1,
         0,
         {"FEAT", "TYPE I", "PORT", stor},
         true,
         CannotKeepTimesNote()},
    };
    const QByteArray bytes = PatternBytes(kFileBytes);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(kLocalTime, QFileDevice::FileModificationTime));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(server.Root() + QStringLiteral("/sample.bin"));
        if (c.heldBytes >= 0) {
            ASSERT_TRUE(server.AddFile(QStringLiteral("sample.bin"), bytes.left(c.heldBytes),
                                       kLocalTime.addSecs(c.heldSecondsAfterLocal)));
        }
        const QByteArray before = Stored(QStringLiteral("sample.bin"));
        const qsizetype already = CommandsAfterLogin().size();
        config.fileHandling = c.handling;
        record.SessionLog.clear();

        ExchangeServerFeatures(client);
        EXPECT_EQ(UploadFile(client, local, QStringLiteral("/sample.bin")), c.stored)
            << record.SessionLog.toStdString();

        EXPECT_EQ(CommandsAfterLogin().mid(already), c.commands);
        EXPECT_EQ(Stored(QStringLiteral("sample.bin")), c.stored ? bytes : before);
        EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/sample.bin.dvpart")));
        if (!c.note.isEmpty()) {
            EXPECT_TRUE(record.SessionLog.contains(c.note)) << record.SessionLog.toStdString();
        }
    }
}

} // namespace

// The FEAT reply of real servers in the log: its inner lines start with a blank, and each is logged
// whole, as it came.

#include "ftp/control_channel.h"
#include "ftp/server_feature_exchange.h"
#include "ftp_client_fixture.h"
#include "support/vsftpd_fixture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The lines of the log between FEAT and the next command the features exchange sends.
QStringList LoggedFeatureLines(const QString& log)
{
    const qsizetype feat = log.indexOf(QStringLiteral("\r\nFEAT\r\n"));
    if (feat < 0)
        return {};
    QStringList lines = log.mid(feat + 8).split(QStringLiteral("\r\n"));
    QStringList featureLines;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("OPTS")))
            break;
        featureLines << line;
    }
    return featureLines;
}

class FeatureReplyLogTest : public FtpClientTest
{
protected:
    // The features exchange after the login, FEAT's lines as the client read them and as it logged them.
    void ExchangeAndCompare(const QStringList& expectedFeatures)
    {
        config.verifyUploads = true;
        ExchangeServerFeatures(client);
        const QStringList logged = LoggedFeatureLines(record.SessionLog);
        ASSERT_GE(logged.size(), 2) << record.SessionLog.toStdString();
        EXPECT_TRUE(logged.front().startsWith(QLatin1String("211-"))) << logged.front().toStdString();
        for (const QString& name : expectedFeatures)
            EXPECT_TRUE(logged.contains(QLatin1Char(' ') + name)) << name.toStdString() << " in\n"
                                                                  << record.SessionLog.toStdString();
        // Every inner line is a blank and a name whole: none lost its last letter.
        for (const QString& line : logged.mid(1)) {
            EXPECT_TRUE(line.startsWith(QLatin1Char(' '))) << line.toStdString();
            EXPECT_TRUE(client.features.Lists(line.trimmed().section(QLatin1Char(' '), 0, 0))) << line.toStdString();
        }
    }
};

TEST_F(FeatureReplyLogTest, PyftpdlibsFeatureLinesAreLoggedWhole)
{
    FtpServerFixture server;
    ASSERT_TRUE(StartConnectAndLogIn(server));
    ExchangeAndCompare(
        {QStringLiteral("EPRT"), QStringLiteral("EPSV"), QStringLiteral("SIZE"), QStringLiteral("UTF8")});
    EXPECT_FALSE(record.SessionLog.contains(QStringLiteral("\r\n EPR\r\n"))) << record.SessionLog.toStdString();
}

TEST_F(FeatureReplyLogTest, VsftpdsFeatureLinesAreLoggedWhole)
{
    const QString why = VsftpdFixture::Unavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    VsftpdFixture server;
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    ASSERT_TRUE(ConnectAndLogIn(server.PortText(), server.User(), server.Password(), server.Host()));
    ExchangeAndCompare(
        {QStringLiteral("EPRT"), QStringLiteral("EPSV"), QStringLiteral("SIZE"), QStringLiteral("PASV")});
    EXPECT_FALSE(record.SessionLog.contains(QStringLiteral("\r\n EPR\r\n"))) << record.SessionLog.toStdString();
}

} // namespace

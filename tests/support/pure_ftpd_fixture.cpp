#include "support/pure_ftpd_fixture.h"

#include <QFileInfo>
#include <unistd.h>

namespace {
QString ServerBinary()
{
    for (const QString& path : {QStringLiteral("/usr/sbin/pure-ftpd"), QStringLiteral(DROPVANE_UNPACKED_PURE_FTPD)}) {
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}
} // namespace

PureFtpdFixture::PureFtpdFixture()
    : SystemUserServerFixture(QStringLiteral("pure-ftpd"), QStringLiteral("dvpure"))
{
}

QString PureFtpdFixture::Unavailable()
{
    if (ServerBinary().isEmpty())
        return QStringLiteral("pure-ftpd is neither installed nor unpacked into the build folder");
    if (geteuid() != 0)
        return QStringLiteral("the pure-ftpd fixture makes a local user and needs root");
    return {};
}

bool PureFtpdFixture::StartServer()
{
    // System users (shadow passwords), each shut in its home; no anonymous login, no name lookups;
    // passive ports from a range of their own.
    return StartProgram(ServerBinary(),
                        {QStringLiteral("--bind"), Host() + QLatin1Char(',') + PortText(), QStringLiteral("--login"),
                         QStringLiteral("unix"), QStringLiteral("--chrooteveryone"), QStringLiteral("--noanonymous"),
                         QStringLiteral("--dontresolve"), QStringLiteral("--ipv4only"),
                         QStringLiteral("--passiveportrange"), QStringLiteral("48000:48999"), QStringLiteral("--umask"),
                         QStringLiteral("133:022")});
}

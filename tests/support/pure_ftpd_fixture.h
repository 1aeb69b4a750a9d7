#pragma once

#include "support/system_user_server_fixture.h"

#include <QString>

// A real pure-ftpd: a third server of its own make, which answers with multi-line replies whose inner
// lines begin with the code and "-" ("226-File successfully transferred"). It logs in system users,
// hence the throw-away user. Needs the pure-ftpd binary: /usr/sbin/pure-ftpd, or the one
// scripts/common.sh unpacks into the build folder (the package cannot be installed beside vsftpd).
// Unavailable() says why it cannot run.
class PureFtpdFixture : public SystemUserServerFixture
{
public:
    PureFtpdFixture();

    // Why pure-ftpd cannot be run here; empty when it can.
    static QString Unavailable();

private:
    QString WhyUnavailable() const override { return Unavailable(); }
    bool StartServer() override;
};

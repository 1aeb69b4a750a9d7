#pragma once

#include "ftp_client_fixture.h"
#include "support/temp_tree.h"
#include "support/test_certificate.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The FTP client's session steps against servers that offer TLS with a self-signed certificate made
// for the test, and a tree of local files to upload.
class TlsClientTest : public FtpClientTest
{
protected:
    void SetUp() override
    {
        FtpClientTest::SetUp();
        ASSERT_TRUE(certificate.Valid()) << certificate.ErrorText().toStdString();
    }

    // What the server stored under its root; empty when there is no such file.
    static QByteArray Stored(const QString& root, const QString& name)
    {
        QFile file(root + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestCertificate certificate;
    TempTree tree;
};

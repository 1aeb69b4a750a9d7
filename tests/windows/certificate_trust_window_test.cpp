// The window that asks whether to trust a server certificate, as the session opens it through the
// session windows, answered both ways.

#include "support/dialog_answerer.h"
#include "windows/certificate_trust_window.h"
#include "windows/form_session_windows.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

CertificateFacts SampleFacts()
{
    CertificateFacts facts;
    facts.fingerprint = QStringLiteral("AB:CD:") + QStringLiteral("01:").repeated(29) + QStringLiteral("EF");
    facts.subject = QStringLiteral("CN=ftp.example.test");
    facts.issuer = QStringLiteral("CN=Example Test Authority");
    facts.validFrom = QStringLiteral("2026-01-01 00:00:00 UTC");
    facts.validTo = QStringLiteral("2027-01-01 00:00:00 UTC");
    facts.errors = QStringList({QStringLiteral("The certificate is self-signed, and untrusted")});
    facts.host = QStringLiteral("ftp.example.test");
    facts.port = QStringLiteral("2121");
    facts.profile = QStringLiteral("Home page");
    return facts;
}

struct AnswerCase
{
    const char* name;
    bool trust;
};

void PrintTo(const AnswerCase& answer, std::ostream* out)
{
    *out << answer.name;
}

class CertificateTrustWindowTest : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(CertificateTrustWindowTest, ShowsTheFactsAndTrustsOnlyForItsTrustButton)
{
    DialogAnswerer answerer;
    if (GetParam().trust)
        answerer.Press(QMessageBox::Ok);
    else
        answerer.Cancel();
    FormSessionWindows windows;
    const CertificateFacts facts = SampleFacts();

    EXPECT_EQ(windows.TrustCertificate(facts), GetParam().trust);

    ASSERT_EQ(answerer.Seen().size(), 1);
    const SeenDialog& seen = answerer.Seen().first();
    EXPECT_EQ(seen.title, QStringLiteral("Untrusted Server Certificate"));
    EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("Trust This Certificate"), QStringLiteral("Cancel Session")}));
    EXPECT_EQ(seen.iconKind, QStringLiteral("warning"));
    EXPECT_EQ(seen.text, CertificateTrustText(facts));
    // The profile and the server first.
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Profile: Home page\nServer: ftp.example.test, port 2121\n\n")))
        << seen.text.toStdString();
    for (const QString& shown : {facts.subject, facts.issuer, facts.validFrom, facts.validTo, facts.errors.first()}) {
        SCOPED_TRACE(shown.toStdString());
        EXPECT_TRUE(seen.text.contains(shown));
    }
    // The fingerprint under it, fixed-width, on two lines of sixteen bytes as Connection Settings shows it.
    EXPECT_TRUE(seen.text.endsWith(QStringLiteral("SHA-256 fingerprint:")));
    EXPECT_EQ(seen.informativeText,
              QStringLiteral("AB:CD:") + QStringLiteral("01:").repeated(13) + QStringLiteral("01\n")
                  + QStringLiteral("01:").repeated(15) + QStringLiteral("EF"));
    EXPECT_EQ(QString(seen.informativeText).remove(QLatin1Char('\n')).size() + 1, facts.fingerprint.size());
    EXPECT_TRUE(seen.informativeFixedPitch);
}

INSTANTIATE_TEST_SUITE_P(Answers, CertificateTrustWindowTest,
                         ::testing::Values(AnswerCase{"Trust", true}, AnswerCase{"Cancel", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

} // namespace

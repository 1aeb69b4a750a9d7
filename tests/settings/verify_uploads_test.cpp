/*
 * Checks that the upload size check stays on unless the stored text, blanks trimmed, is exactly
 * "0"; even "00" leaves it on, and so does the default.
 */
#include "settings/setting_keys.h"
#include "settings/verify_uploads.h"

#include <gtest/gtest.h>

namespace {

TEST(VerifyUploads, OnlyAStoredZeroTurnsTheSizeCheckOff)
{
    const struct
    {
        const char* stored;
        bool on;
    } cases[] = {
        {"1", true}, {"0", false}, {" 0 ", false}, {"", true}, {"yes", true}, {"00", true}, {"2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(VerifyUploadsEnabled(QString::fromLatin1(c.stored)), c.on);
    }
    EXPECT_TRUE(VerifyUploadsEnabled(kVerifyUploadsDefault));
}

} // namespace

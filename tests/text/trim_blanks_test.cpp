#include "text/trim_blanks.h"

#include <gtest/gtest.h>

TEST(TrimBlanks, RemovesBlanksAtEitherEndOnly)
{
    struct Case
    {
        QString text, trimmed;
    } cases[] = {
        {QStringLiteral("  secret  "), QStringLiteral("secret")},
        {QStringLiteral("two words"), QStringLiteral("two words")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("\tpass\t"), QStringLiteral("\tpass\t")},
        {QStringLiteral(" a b "), QStringLiteral("a b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed);
    }
}

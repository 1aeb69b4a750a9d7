/*
 * Checks that a form font keeps the family name it was asked for while Qt draws it with a
 * Liberation face, and that the default form font is bold only on request.
 */
#include "windows/form_font.h"

#include <QFontInfo>
#include <gtest/gtest.h>

TEST(FormFontTest, KeepsTheAskedFamilyAndDrawsWithLiberation)
{
    struct FontCase
    {
        const char* family;
        const char* drawnWith;
    };
    const FontCase cases[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const FontCase& test : cases) {
        SCOPED_TRACE(test.family);
        const QFont font = FormFont(QString::fromLatin1(test.family), 8.25, true);
        EXPECT_EQ(font.family(), QString::fromLatin1(test.family));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
        EXPECT_TRUE(font.bold());
        // QFontInfo reports the font that was matched for drawing, whereas QFont only repeats the
        // request, so the Liberation fonts must be available here.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(test.drawnWith));
    }
}

TEST(FormFontTest, DefaultFormFont)
{
    EXPECT_EQ(DefaultFormFont().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(DefaultFormFont().pointSizeF(), 8.25);
    EXPECT_FALSE(DefaultFormFont().bold());
    EXPECT_TRUE(DefaultFormFont(true).bold());
}

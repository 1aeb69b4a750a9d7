#include "text/digit_grouping.h"
#include "text/keep_printable.h"
#include "text/leading_number.h"
#include "text/progress_text.h"
#include "text/rounding.h"

#include <QLocale>
#include <cfenv>
#include <gtest/gtest.h>
#include <limits>

TEST(KeepPrintable, KeepsBlankToTildeExceptTheDoubleQuote)
{
    struct Case
    {
        QString in, out;
    } cases[] = {
        {QStringLiteral("257 \"/pub\" created"), QStringLiteral("257 /pub created")},
        {QStringLiteral("a\r\nb\tc"), QStringLiteral("abc")},
        {QStringLiteral("  ~x~  "), QStringLiteral("  ~x~  ")},
        {QStringLiteral("Caf\u00e9 \u00fcber"), QStringLiteral("Caf ber")},
        {QStringLiteral("\r\n\u00e9"), QString()},
        {QString(QChar(0)) + QStringLiteral("z"), QStringLiteral("z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(KeepPrintable(c.in), c.out);
    }
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(274.5), 274);
    EXPECT_EQ(RoundHalfEven(275.5), 276);
    EXPECT_EQ(RoundHalfEven(242.33), 242);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(0.56), 1);
}

// Whatever rounding mode the program runs in, ties still go to the even neighbour, and the mode is left
// as it was: the rounding reads no mode and sets none.
TEST(RoundHalfEven, GivesTheSameResultInEveryRoundingModeAndLeavesTheModeAlone)
{
    const struct
    {
        double in, out;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-3.5, -4},
        {0.49, 0},
        {0.51, 1},
        {-0.51, -1},
        {10.5, 10},
        {28.0, 28},
        {1e300, 1e300},
        {4503599627370495.5, 4503599627370496},
        {-4503599627370497.0, -4503599627370497.0},
    };
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE(mode);
        const int saved = std::fegetround();
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.in);
            EXPECT_EQ(RoundHalfEven(c.in), c.out);
            EXPECT_EQ(std::fegetround(), mode);
        }
        std::fesetround(saved);
    }
}

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    struct Case
    {
        const char* in;
        qint64 whole;
    } cases[] = {
        {"30", 30},
        {"45abc", 45},
        {"abc", 0},
        {"", 0},
        {" 12 ", 12},
        {"2.5", 2},
        {"3.5x", 4},
        {"-7", -7},
        {"+8", 8},
        {".5", 0},
        {"1.", 1},
        {"-", 0},
        {"99999999999999999999", INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LeadingWholeNumber(QString::fromLatin1(c.in)), c.whole);
    }
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("2.75s")), 2.75);
}

TEST(GroupedDigits, GroupsInThreesWithTheLocaleSeparatorInEveryLocaleAndShowsNothingForZero)
{
    const QLocale before;
    const QString noBreakSpace(QChar(0x00A0));
    const struct
    {
        const char* locale;
        qint64 value;
        QString text;
    } cases[] = {
        {"en_US", 1234567, QStringLiteral("1,234,567")},
        {"en_US", 999, QStringLiteral("999")},
        {"en_US", 0, QString()},
        {"en_US", 5368709120LL, QStringLiteral("5,368,709,120")},
        {"en_US", 9223372036854775807LL, QStringLiteral("9,223,372,036,854,775,807")},
        {"de_DE", 1234567, QStringLiteral("1.234.567")},
        {"en_IN", 1234567, QStringLiteral("1,234,567")},
        {"en_IN", 123456789, QStringLiteral("123,456,789")},
        {"es_ES", 1234, QStringLiteral("1.234")},
        {"es_ES", 12345, QStringLiteral("12.345")},
        {"pl_PL", 1234, QStringLiteral("1") + noBreakSpace + QStringLiteral("234")},
        {"pl_PL", 1234567,
         QStringLiteral("1") + noBreakSpace + QStringLiteral("234") + noBreakSpace + QStringLiteral("567")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(GroupedDigits(c.value), c.text);
    }
    QLocale::setDefault(before);
}

TEST(ProgressText, BytesNowAndTheMinimisedCaptionAsTheUploadShowsThem)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const struct
    {
        qint64 sent, size;
        qint64 percent;
        QString bytesNow;
    } cases[] = {
        {4096, 10000, 40, QStringLiteral("4096 of 10000 Bytes (40%)")},
        {8192, 10000, 81, QStringLiteral("8192 of 10000 Bytes (81%)")},
        {10000, 10000, 100, QStringLiteral("10000 of 10000 Bytes (100%)")},
        {0, 1, 0, QStringLiteral("0 of 1 Bytes (0%)")},
        {qint64(5) << 30, qint64(5) << 30, 100, QStringLiteral("5368709120 of 5368709120 Bytes (100%)")},
        {kMax / 2, kMax, 49, QStringLiteral("4611686018427387903 of 9223372036854775807 Bytes (49%)")},
        {kMax, kMax, 100, QStringLiteral("9223372036854775807 of 9223372036854775807 Bytes (100%)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytesNow.toStdString());
        EXPECT_EQ(PercentOf(c.sent, c.size), c.percent);
        EXPECT_EQ(BytesNowText(c.sent, c.size, PercentOf(c.sent, c.size)), c.bytesNow);
    }
    EXPECT_EQ(PercentOf(5, 0), 0);
    EXPECT_EQ(FileCaptionText(1, 3, 40), QStringLiteral("File 1 of 3 (40%)"));
    EXPECT_EQ(FileCaptionText(kMax, kMax, 100),
              QStringLiteral("File 9223372036854775807 of 9223372036854775807 (100%)"));
}

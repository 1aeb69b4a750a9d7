// The small rules behind the main window: ordering of the list, the profile chosen at start, reserved
// descriptions, the anonymous user name, the caption and the layout switch.

#include "windows/main_window_layout.h"
#include "windows/profile_list_rules.h"

#include <gtest/gtest.h>

TEST(ProfileListRules, SortedInsertIgnoresCaseAndKeepsCaseVariantsInAFixedOrder)
{
    struct Case
    {
        // Must already be in sorted order, as the function looks only for the place of one new
        // text.
        QStringList list;
        QString text;
        int index;
    };
    // Case is ignored first, so "Bravo" goes between "alpha" and "Charlie" at 1. Texts that differ
    // only in case put the upper case form first: "bravo" goes after "Bravo", at 1, and "Bravo"
    // before "bravo", at 0. A shorter run of spaces precedes a longer one, and an exact duplicate
    // goes after its twin. The result can equal the list's size, meaning append.
    const Case cases[] = {
        {{}, QStringLiteral("a"), 0},
        {{QStringLiteral("alpha"), QStringLiteral("Charlie")}, QStringLiteral("Bravo"), 1},
        {{QStringLiteral("alpha"), QStringLiteral("Charlie")}, QStringLiteral("delta"), 2},
        {{QStringLiteral("Bravo")}, QStringLiteral("bravo"), 1},
        {{QStringLiteral("bravo")}, QStringLiteral("Bravo"), 0},
        {{QStringLiteral("   "), QStringLiteral("a")}, QStringLiteral(" "), 0},
        {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SortedInsertIndex(c.list, c.text), c.index);
    }
}

TEST(ProfileListRules, LastServerIsTheLastExactMatchOrTheFirstEntry)
{
    const QStringList list = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")};
    EXPECT_EQ(LastServerIndex(list, QStringLiteral("c")), 2);
    // "b" does not match "B", so the choice falls back to the first entry, just as for a text that
    // is not listed at all.
    EXPECT_EQ(LastServerIndex(list, QStringLiteral("b")), 0);
    EXPECT_EQ(LastServerIndex(list, QStringLiteral(" ")), 0);
    EXPECT_EQ(LastServerIndex(list, QString()), 0);
}

TEST(ProfileListRules, ReservedDescriptionsAreTheStoresOwnNamesExactly)
{
    for (const char* reserved : {"setup", "ServerNames", "dummy"})
        EXPECT_TRUE(IsReservedDescription(QLatin1String(reserved))) << reserved;
    // Case and surrounding spaces count, so near matches are allowed. The empty text is not
    // reserved either; Add and Rename turn it away with a message of their own.
    for (const char* allowed : {"Setup", "servernames", "Dummy", " dummy", "setup ", "my setup", ""})
        EXPECT_FALSE(IsReservedDescription(QLatin1String(allowed))) << allowed;
}

TEST(ProfileListRules, ServerNamesLeaveOutOnlyThePlaceholder)
{
    // Each pair is a key and its value. Only the key decides, so "anything" is accepted as a value
    // and the "Dummy" key stays. The order is kept, as sorting is a separate step.
    const QList<QPair<QString, QString>> names = {{QStringLiteral("dummy"), QStringLiteral("server")},
                                                  {QStringLiteral("Dummy"), QStringLiteral("server")},
                                                  {QStringLiteral("Home"), QStringLiteral("anything")}};
    EXPECT_EQ(DescriptionsFromServerNames(names), (QStringList{QStringLiteral("Dummy"), QStringLiteral("Home")}));
}

TEST(ProfileListRules, AnonymousUserNames)
{
    for (const char* anonymous : {"anonymous", " Anonymous ", "ANONYMOUS", "\tanonymous\n"})
        EXPECT_TRUE(IsAnonymousUserName(QLatin1String(anonymous))) << anonymous;
    // Spaces are dropped only at the ends, so "an onymous" does not match, nor does a longer or
    // shorter name.
    for (const char* other : {"anonymous1", "anon", "an onymous", "", "ftp"})
        EXPECT_FALSE(IsAnonymousUserName(QLatin1String(other))) << other;
}

TEST(ProfileListRules, CaptionNamesTheVersion)
{
    EXPECT_EQ(MainWindowCaption(1, 5), QStringLiteral("Dropvane! - V 1.5"));
    // The numbers are joined as whole numbers, so minor version 10 shows as 2.10 and not as 2.1.
    EXPECT_EQ(MainWindowCaption(2, 10), QStringLiteral("Dropvane! - V 2.10"));
}

TEST(MainWindowLayoutSwitch, TheCaptionIsTheState)
{
    // The caption passed in is the one on the button before the click. "<<" belongs to the full
    // layout, so the result is the compact one, and its own caption ">>" leads back on the next
    // click.
    const MainWindowLayout compact = LayoutAfterSwitch(QStringLiteral("<<"));
    EXPECT_EQ(compact.outerHeight, 2070);
    EXPECT_EQ(compact.frame1Height, 1500);
    EXPECT_EQ(compact.dragAreaHeight, 1500);
    EXPECT_EQ(compact.image1Left, 480);
    EXPECT_EQ(compact.image1Width, 1140);
    EXPECT_EQ(compact.image1Height, 1200);
    EXPECT_EQ(compact.lessMoreCaption, QStringLiteral(">>"));
    EXPECT_EQ(compact.lessMoreToolTip, QStringLiteral("Show More"));

    const MainWindowLayout full = LayoutAfterSwitch(QStringLiteral(">>"));
    // 5070 and 4455 without the Connection Settings button's row.
    EXPECT_EQ(full.outerHeight, 5070 + 405);
    // Both heights grow by the same 405, to 5475 and 4860, so the frame keeps its distance to the
    // window's edge.
    EXPECT_EQ(full.frame1Height, 4455 + 405);
    EXPECT_EQ(full.dragAreaHeight, 2295);
    EXPECT_EQ(full.image1Left, 0);
    EXPECT_EQ(full.image1Width, 2040);
    EXPECT_EQ(full.image1Height, 2040);
    EXPECT_EQ(full.lessMoreCaption, QStringLiteral("<<"));
    EXPECT_EQ(full.lessMoreToolTip, QStringLiteral("Show Less"));
    // Any other caption counts as the compact state, so the next click shows everything.
    EXPECT_EQ(LayoutAfterSwitch(QString()).outerHeight, 5070 + 405);
}

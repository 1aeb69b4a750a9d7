#include "platform/command_line_files.h"

#include <gtest/gtest.h>

TEST(CommandLineFiles, NamesAreMadeAbsoluteAgainstTheStartingFolderAndTakenWhole)
{
    const QString here = QStringLiteral("/home/ann/work dir");
    const struct
    {
        const char* what;
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {"no files", {"dropvane"}, {}},
        {"absolute and relative, in order",
         {"dropvane", "/srv/a b.txt", "Grüße an Zoë.txt", "sub/x"},
         {"/srv/a b.txt", here + "/Grüße an Zoë.txt", here + "/sub/x"}},
        {"blanks at either end stay", {"dropvane", " lead", "trail "}, {here + "/ lead", here + "/trail "}},
        {"dot segments are cleaned by the text",
         {"dropvane", "../x", "./y", "/srv//a/."},
         {"/home/ann/x", here + "/y", "/srv/a"}},
        {"an empty argument names nothing", {"dropvane", "", "z"}, {here + "/z"}},
        {"a first -- is passed over", {"dropvane", "--", "-name", "--"}, {here + "/-name", here + "/--"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CommandLineFiles(row.arguments, here), row.files);
    }
}

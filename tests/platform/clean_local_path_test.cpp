#include "platform/clean_local_path.h"

#include <gtest/gtest.h>

TEST(CleanLocalPath, MakesAbsoluteAndResolvesDotsByTheTextAlone)
{
    const QString here = QStringLiteral("/home/ann/work dir");
    const struct
    {
        const char* path;
        const char* cleaned;
    } cases[] = {
        {"x.bin", "/home/ann/work dir/x.bin"},
        {"./sub/x", "/home/ann/work dir/sub/x"},
        {"../x", "/home/ann/x"},
        {"../../../../x", "/x"},
        {"/a/./b", "/a/b"},
        {"/a//b", "/a/b"},
        {"//a///b//", "/a/b"},
        {"/a/b/..", "/a"},
        {"/a/b/../../..", "/"},
        {"/..", "/"},
        {"/", "/"},
        {"/a/b/", "/a/b"},
        {"/tmp/t/../../../tmp/t/x.bin", "/tmp/t/x.bin"},
        // Names that only begin or end with dots, or hold blanks, are names.
        {"/a/.../b", "/a/.../b"},
        {"/a/.x", "/a/.x"},
        {"/a/..y/z..", "/a/..y/z.."},
        {"/a/ . /b", "/a/ . /b"},
        {"/ lead/trail ", "/ lead/trail "},
        {"", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(CleanLocalPath(QString::fromUtf8(row.path), here), QString::fromUtf8(row.cleaned));
    }
}

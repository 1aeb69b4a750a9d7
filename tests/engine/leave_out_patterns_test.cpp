#include "engine/leave_out_patterns.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

struct PatternCase
{
    const char* name;
    const char* patterns; // as typed in the options
    std::vector<const char*> names; // names found in a dropped folder
    std::vector<const char*> kept; // the names that are not left out, in order
};

void PrintTo(const PatternCase& row, std::ostream* out)
{
    *out << row.name;
}

const std::vector<const char*> kNames = {
    "node_modules", "index.htm", "draft.tmp",  "notes.txt~", "Thumbs.db",
    "thumbs.db",    "a.TMP",     "page 1.htm", "x.tmp.keep",
};

const PatternCase kPatternCases[] = {
    {"NothingTyped", "", kNames, kNames},
    {"OnlyBlanks", "   \t ", kNames, kNames},
    {"TheExample",
     "node_modules *.tmp *~ Thumbs.db",
     kNames,
     {"index.htm", "thumbs.db", "a.TMP", "page 1.htm", "x.tmp.keep"}},
    // Case counts: the file system tells these names apart.
    {"CaseCounts",
     "*.TMP",
     kNames,
     {"node_modules", "index.htm", "draft.tmp", "notes.txt~", "Thumbs.db", "thumbs.db", "page 1.htm", "x.tmp.keep"}},
    // A pattern matches the whole name, not a part of it.
    {"WholeNamesOnly", "tmp node", kNames, kNames},
    {"QuestionMarkIsOneCharacter",
     "?humbs.db",
     kNames,
     {"node_modules", "index.htm", "draft.tmp", "notes.txt~", "a.TMP", "page 1.htm", "x.tmp.keep"}},
    {"SetOfCharacters",
     "[Tt]humbs.db",
     kNames,
     {"node_modules", "index.htm", "draft.tmp", "notes.txt~", "a.TMP", "page 1.htm", "x.tmp.keep"}},
    {"ManyBlanksBetween",
     "  *.htm\t\tnode_modules  ",
     kNames,
     {"draft.tmp", "notes.txt~", "Thumbs.db", "thumbs.db", "a.TMP", "x.tmp.keep"}},
    {"StarLeavesOutEverything", "*", kNames, {}},
    {"Unicode", "caf\xc3\xa9*", {"caf\xc3\xa9 menu.txt", "cafe.txt"}, {"cafe.txt"}},
};

class LeaveOutPatternsTest : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(LeaveOutPatternsTest, KeepsExactlyTheNamesNoPatternMatches)
{
    const PatternCase& row = GetParam();
    const LeaveOutPatterns patterns(QString::fromUtf8(row.patterns));
    QStringList kept;
    for (const char* name : row.names) {
        if (!patterns.LeavesOut(QString::fromUtf8(name)))
            kept << QString::fromUtf8(name);
    }
    QStringList expected;
    for (const char* name : row.kept)
        expected << QString::fromUtf8(name);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(patterns.IsEmpty(), QString::fromUtf8(row.patterns).trimmed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Patterns, LeaveOutPatternsTest, ::testing::ValuesIn(kPatternCases),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST(LeaveOutPatterns, KeepsThePatternsAsTypedEachOnce)
{
    EXPECT_EQ(LeaveOutPatterns(QStringLiteral(" *.tmp  node_modules *.tmp ")).Patterns(),
              QStringList({"*.tmp", "node_modules"}));
}

} // namespace

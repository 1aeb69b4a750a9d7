#include "engine/uploaded_links.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

struct LinkCase
{
    const char* name;
    const char* webAddress;
    const char* startDirectory;
    std::vector<const char*> stored; // local paths, in the order stored
    std::vector<const char*> links;
};

void PrintTo(const LinkCase& row, std::ostream* out)
{
    *out << row.name;
}

const LinkCase kLinkCases[] = {
    {"OneFile",
     "https://example.org/files/",
     "/pub",
     {"/home/ann/site/index.htm"},
     {"https://example.org/files/home/ann/site/index.htm"}},
    {"SeveralFilesInTheirOrder",
     "https://example.org/files/",
     "/pub",
     {"/home/ann/b.txt", "/home/ann/a.txt", "/home/ann/Docs/c.txt"},
     {"https://example.org/files/home/ann/b.txt", "https://example.org/files/home/ann/a.txt",
      "https://example.org/files/home/ann/Docs/c.txt"}},
    {"BlanksAndLettersBeyondAsciiAreEncoded",
     "https://example.org/files/",
     "/",
     {"/home/ann/Caf\xc3\xa9 menus/Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\x65.txt",
      "/tmp/\xe6\x97\xa5\xe6\x9c\xac/two  blanks.bin"},
     {"https://example.org/files/home/ann/Caf%C3%A9%20menus/Cr%C3%A8me%20br%C3%BBl%C3%A9e.txt",
      "https://example.org/files/tmp/%E6%97%A5%E6%9C%AC/two%20%20blanks.bin"}},
    {"ReservedCharactersOfAPieceAreEncoded",
     "https://example.org/",
     "/pub",
     {"/srv/a#b?c%d&e+f.txt"},
     {"https://example.org/srv/a%23b%3Fc%25d%26e%2Bf.txt"}},
    {"AnAddressWithoutTheFinalSlashGetsOne",
     "https://example.org/files",
     "/pub/",
     {"/x/y.txt"},
     {"https://example.org/files/x/y.txt"}},
    {"BlanksAroundTheAddressDoNotCount",
     "  https://example.org/f/  ",
     "/pub",
     {"/y.txt"},
     {"https://example.org/f/y.txt"}},
    {"NoAddressNoLinks", "", "/pub", {"/y.txt"}, {}},
    {"ABlankAddressNoLinks", "   ", "/pub", {"/y.txt"}, {}},
    {"NothingStoredNoLinks", "https://example.org/", "/pub", {}, {}},
};

class UploadedLinksTest : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(UploadedLinksTest, JoinsTheAddressWithEachFilesEncodedPathBelowTheStartDirectory)
{
    const LinkCase& row = GetParam();
    QStringList stored;
    for (const char* path : row.stored)
        stored << QString::fromUtf8(path);
    QStringList expected;
    for (const char* link : row.links)
        expected << QString::fromUtf8(link);
    EXPECT_EQ(UploadedFileLinks(QString::fromUtf8(row.webAddress), QString::fromUtf8(row.startDirectory), stored),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Links, UploadedLinksTest, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

} // namespace

#include "ftp/transfer_type_for.h"
#include "settings/setting_keys.h"
#include "upload_test_support.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct ExtensionCase
{
    const char* name;
    const char* storedList; // nullptr: the stored default "/txt/sh/c/htm/html/pl"
    const char* path;
    int expected;
};

// Names the case in test lists and failure messages.
void PrintTo(const ExtensionCase& param, std::ostream* out)
{
    *out << param.name;
}

class TransferTypeForTest : public ::testing::TestWithParam<ExtensionCase>
{
};

TEST_P(TransferTypeForTest, ChoosesByTheExtensionAndTheStoredList)
{
    const ExtensionCase& param = GetParam();
    const QString list = param.storedList ? QString::fromUtf8(param.storedList) : kAsciiExtensionsDefault;
    EXPECT_EQ(TransferTypeFor(QString::fromUtf8(param.path), list), param.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, TransferTypeForTest,
    ::testing::Values(ExtensionCase{"upper_case_txt", nullptr, "/home/ann/report.TXT", kAsciiTransfer},
                      ExtensionCase{"mixed_case_html", nullptr, "/home/ann/a.Html", kAsciiTransfer},
                      ExtensionCase{"shell_script", nullptr, "/home/ann/run.sh", kAsciiTransfer},
                      ExtensionCase{"picture", nullptr, "/home/ann/photo.jpg", kBinaryTransfer},
                      ExtensionCase{"last_extension_counts", nullptr, "/home/ann/archive.tar.gz", kBinaryTransfer},
                      ExtensionCase{"no_extension", nullptr, "/home/ann/Makefile", kBinaryTransfer},
                      // The dot of a folder starts the extension: "files/index".
                      ExtensionCase{"dot_in_a_folder", nullptr, "/home/ann/old.files/index", kBinaryTransfer},
                      // Such an extension holds a "/", which the list splits at, so it is never listed.
                      ExtensionCase{"extension_with_a_slash_never_listed", "/files/index", "/home/ann/old.files/index",
                                    kBinaryTransfer},
                      ExtensionCase{"name_ending_in_a_dot", nullptr, "/home/ann/notes.", kBinaryTransfer},
                      ExtensionCase{"empty_piece_inside", "/txt//sh", "/home/ann/Makefile", kAsciiTransfer},
                      ExtensionCase{"empty_piece_at_the_end", "/txt/sh/", "/home/ann/notes.", kAsciiTransfer},
                      ExtensionCase{"no_leading_slash_loses_the_first", "txt/sh", "/home/ann/a.txt", kBinaryTransfer},
                      ExtensionCase{"no_leading_slash_keeps_the_rest", "txt/sh", "/home/ann/a.sh", kAsciiTransfer},
                      ExtensionCase{"empty_list", "", "/home/ann/a.txt", kBinaryTransfer},
                      ExtensionCase{"empty_list_no_extension", "", "/home/ann/Makefile", kBinaryTransfer},
                      ExtensionCase{"own_list_upper_case", "/JPG", "/home/ann/photo.jpg", kAsciiTransfer}),
    [](const ::testing::TestParamInfo<ExtensionCase>& info) { return std::string(info.param.name); });

} // namespace

#include "engine/partial_file_text.h"

#include <gtest/gtest.h>

TEST(PartialFileText, NamesThePathAndAboutHowMuchOfItWentInTheOverallLinesUnits)
{
    EXPECT_EQ(PartialFileText({QStringLiteral("/pub/big.iso"), 209'715'200, 41'943'040}),
              QStringLiteral("/pub/big.iso: about 41.9 MB of 209.7 MB were sent; it is incomplete on the server"));
    EXPECT_EQ(PartialFileText({QStringLiteral("/a b.bin"), 5000, 0}),
              QStringLiteral("/a b.bin: about 0 B of 5.0 kB were sent; it is incomplete on the server"));
    // A count beyond the size (the system's part of the last block) says no more than the size.
    EXPECT_EQ(PartialFileText({QStringLiteral("/x"), 1'500'000, 2'000'000}),
              QStringLiteral("/x: about 1.5 MB of 1.5 MB were sent; it is incomplete on the server"));
}

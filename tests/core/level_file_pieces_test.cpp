// The writer sends a large set to the file in pieces of about a megabyte as it makes the text.
// Sets on both sides of the first piece's end, and the largest set a file can count, must
// come out byte for byte as the text made whole.
#include "core/level_file.h"
#include "tests/core/test_support.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace nestwright {
namespace {

using namespace test_support;

class WriterPieces : public InTempFolder, public ::testing::WithParamInterface<int> {};

TEST_P(WriterPieces, FileBytesEqualTheTextMadeWhole) {
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    const LevelSet set = random_set(rng, GetParam());
    ASSERT_TRUE(write_level_file("pieces.txt", set).ok);
    const std::string expected = level_file_text(set);
    const std::string written = read_file_bytes("pieces.txt");
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected)
        << "the bytes differ first at offset "
        << std::distance(written.begin(),
                         std::mismatch(written.begin(), written.end(), expected.begin()).first);
}

// A random level takes about 750 bytes, so the first megabyte ends near level 1400.
INSTANTIATE_TEST_SUITE_P(AroundTheFirstPiece, WriterPieces,
                         ::testing::Values(1, 1350, 1380, 1400, 1420, 1450, 2800, 32767));

} // namespace
} // namespace nestwright

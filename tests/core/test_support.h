// Helpers shared by the core tests: file texts, random level sets, set comparison and a
// scratch working folder for each test. Files as bytes and scratch folders themselves come
// from tests/support, which the other test programs and the benchmarks share.
#pragma once

#include "core/level_file.h"
#include "core/level_set.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace nestwright::test_support {

// A raw string literal with CR LF line ends, whatever line ends the source file has.
std::string with_crlf(std::string_view text);

std::string replace_all(std::string text, std::string_view from, std::string_view to);

// Every field filled with a value a level file can hold: a digit in every cell, column 1
// never above the format's kLargestCodeInColumn1, chicken y 0..99, a quarter of the chickens
// with x 0.
Level random_level(std::mt19937& rng);
LevelSet random_set(std::mt19937& rng, int count);

// The set as a level file brings it back: a chicken whose x is 0 loses its y.
LevelSet as_read_back(LevelSet set);

// Empty when the two are equal; otherwise names the first field that differs and both values.
std::string first_difference(const Level& expected, const Level& actual);
std::string first_difference(const LevelSet& expected, const LevelSet& actual);

// Runs each test in a fresh folder of its own under the system's temporary folder, made the
// working folder for the test's duration, since the writers and the reader use names relative
// to it.
class InTempFolder : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    std::optional<InScratchFolder> m_scratch;
};

} // namespace nestwright::test_support

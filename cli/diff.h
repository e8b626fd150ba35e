// The diff command: what differs between two level files, level by level. It uses the core
// and the standard library alone, so that it runs without any window library.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

inline constexpr int kDiffEqual = 0;
inline constexpr int kDiffDiffers = 1;
inline constexpr int kDiffRejected = 2;

// The files to compare: two operands A B, or the seven that git hands an external diff
// program (PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE). With `levels_only`
// only the numbers of the levels that differ are printed.
//
// Returns kDiffEqual, kDiffDiffers or kDiffRejected; called the way git calls it, it returns
// kDiffEqual for files that differ too, since git stops at any other status of its external
// diff program.
int run_diff(const std::vector<std::string>& operands, bool levels_only, std::ostream& out,
             std::ostream& err);

// Whether `count` operands are a form run_diff takes.
bool diff_operand_count_fits(std::size_t count);

} // namespace nestwright::cli

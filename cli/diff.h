// The diff command: what differs between two level files, level by level. It uses the core
// and the standard library alone, so that it runs without any window library.
#pragma once

#include "cli/arguments.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

inline constexpr int kDiffEqual = 0;
inline constexpr int kDiffDiffers = 1;
inline constexpr int kDiffRejected = 2;

// The operands git hands an external diff program: seven for a file added, deleted or
// changed (PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE), nine for one renamed
// or copied (the same, then NEW-PATH and what git says of the rename: "similarity index
// 90%", "rename from ...", ...).
inline constexpr std::size_t kGitOperandCount = 7;
inline constexpr std::size_t kGitRenameOperandCount = 9;

// The files to compare: two operands A B, or the seven or nine that git hands an external
// diff program. With `levels_only` only the numbers of the levels that differ are printed.
// The differences are printed as they are found, a level at a time, so that nothing is held
// but the two sets.
//
// Returns kDiffEqual, kDiffDiffers or kDiffRejected. Called the way git calls it, it returns
// kDiffEqual for files that differ too, since git stops at any other status of its external
// diff program, and a file that is not a level file is compared with the other as plain
// text (print_line_diff); only a file that cannot be read at all is kDiffRejected.
int run_diff(const std::vector<std::string>& operands, bool levels_only, std::ostream& out,
             std::ostream& err);

// The words of a diff command (`args`, the command first) when they end in the operands of
// git's call, with nothing but options before them: those operands, whatever they begin with
// (a path may begin with '-'), and the options. Git's operands are told by their hashes and
// modes: a hash of hex digits (git gives all 40 or 64 of them), or "." for a side that git has
// no file for, and an octal mode, or ".".
std::optional<Arguments> git_diff_arguments(const std::vector<std::string>& args);

} // namespace nestwright::cli

// The merge command: a three-way merge of level files, as git's merge driver. It uses the
// core and the standard library alone, as every command but render does.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nestwright::cli {

inline constexpr int kMergeClean = 0;
inline constexpr int kMergeConflicts = 1;
inline constexpr int kMergeTrouble = 2; // a file rejected, OUT not written, or a usage error

// What the conflict list's file is called beside OUT when no other name is given.
inline constexpr const char* kConflictsSuffix = ".conflicts";

// The words after "merge": BASE OURS THEIRS, with "-o OUT" and "--conflicts FILE" anywhere
// among them ("--" ends the options).
int merge_command(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

} // namespace nestwright::cli

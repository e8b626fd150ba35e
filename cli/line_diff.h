// A plain line diff of two texts, for the files that git hands diff and that are not level
// files: the lines that differ, in the unified form that git and diff -u print.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace nestwright::cli {

// The largest text print_line_diff takes. A larger file is compared byte by byte instead, so
// that a diff never holds more than two texts of this size and the lines' starts.
inline constexpr std::size_t kLargestLineDiffText = 4 * 1024 * 1024;

// Prints nothing when the texts are equal. Otherwise "--- OLD_NAME", "+++ NEW_NAME" and
// hunks of the changed lines with three unchanged lines around them, each hunk headed
// "@@ -L,N +L,N @@" and each of its lines led by ' ', '-' or '+'; a last line without a line
// feed is followed by "\ No newline at end of file". Texts with a NUL byte are binary:
// "Binary files OLD_NAME and NEW_NAME differ".
//
// The edit shown is the shortest one (the fewest lines removed and added) as long as that is
// found within a bounded search; beyond it, the lines between the texts' common beginning and
// common end are shown as removed and added, which is still a right diff, only a longer one.
// Both texts must be at most kLargestLineDiffText bytes long.
void print_line_diff(std::string_view old_text, std::string_view new_text,
                     const std::string& old_name, const std::string& new_name, std::ostream& out);

} // namespace nestwright::cli

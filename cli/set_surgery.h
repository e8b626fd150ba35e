// Set surgery: taking some levels of a file into a file of their own (extract) and putting
// the levels of several files together into one (join).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nestwright::cli {

// The level numbers of a list such as "3", "2-5" or "1,4,7-9", in the order given, each
// range in ascending order; nothing when the list is empty or malformed (a part that is not
// N or N-M with 1 <= N <= M), or names a level above `count`: `problem` then says which.
std::optional<std::vector<int>> parse_level_list(std::string_view list, int count,
                                                 std::string& problem);

// The commands: `args` as run_cli takes them, the command first.
int extract_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int join_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nestwright::cli

// Files as bytes, for the tests and the benchmarks. Both throw std::runtime_error when the
// file cannot be opened, read or written, which fails the test or benchmark that asked.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

namespace nestwright::test_support {

std::string read_file_bytes(const std::filesystem::path& path);
void write_file_bytes(const std::filesystem::path& path, std::string_view bytes);

// The lines, each followed by CR LF, as a level file has them.
std::string crlf_lines(std::initializer_list<std::string_view> lines);

// The names of the entries of a folder.
std::set<std::string> folder_listing(const std::filesystem::path& folder = ".");

} // namespace nestwright::test_support

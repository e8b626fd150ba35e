// A file's bytes as they are, for the files that git hands the tool and that are not level
// files. Files are opened as the level file reader opens them: a named pipe or a device is
// refused at once, never waited on.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace nestwright::cli {

struct FileText {
    bool read = false;      // false: `error` says why the file could not be read
    bool too_large = false; // read, but longer than the limit: `bytes` holds its beginning
    std::string bytes;
    std::string error; // the reason alone, such as "No such file or directory"
};

// The whole file when it holds at most `limit` bytes.
FileText read_file_text(const std::string& name, std::size_t limit);

// Whether two files hold the same bytes, read a block at a time; nothing, with `error` set,
// when one of them cannot be read.
std::optional<bool> same_file_bytes(const std::string& a, const std::string& b, std::string& error);

// Writes the file's bytes to `out` a block at a time; false, with `error` set, when it cannot
// be read.
bool copy_file_bytes(const std::string& name, std::ostream& out, std::string& error);

} // namespace nestwright::cli

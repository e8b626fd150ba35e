// The list of level files in the game folder, as List1 shows it: which files are offered,
// in which order, and under which text.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace nestwright {

struct ListedFile {
    QString shown;    // the name as the list shows it (desktop/file_names.h)
    std::string name; // the name the file is read by (core/file_names.h): the text shown may
                      // not spell it
};

// The level files of `folder`: the entries named "*.txt" (the suffix in any case) that are
// regular files or links to them, hidden or not, other than the test file (its name in any
// case), whose first 8 bytes read "[levels]" in any case. In the order of their shown names
// without regard to case, then with it; names that show alike (they differ in bytes that
// are no UTF-8) in the order of their bytes. Each file is opened without waiting and only
// when it is a regular file, so that a named pipe or a device put in the place of a listed
// file is neither waited for nor listed. A folder that cannot be read lists nothing.
std::vector<ListedFile> level_files_in(const std::filesystem::path& folder);

} // namespace nestwright

#include "game/level_file_list.h"

#include "core/file_names.h"
#include "core/level_file.h"
#include "core/native_read.h"
#include "desktop/file_names.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace nestwright {

namespace {

// The list is rebuilt at every focus gain, and with thousands of files the work per file
// is what counts: the listing and the test below take core's direct way to the system,
// where QDir builds a file information object per entry and QFile asks for the file's
// status twice on each open.

using NativeName = std::filesystem::path::string_type;

// Whether `name` ends with `suffix`, lower-case ASCII, in any case.
template <typename Char>
bool ends_with_lower(std::basic_string_view<Char> name, std::string_view suffix) {
    if (name.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const auto c = name[name.size() - suffix.size() + i];
        const auto lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
        if (lower != suffix[i]) {
            return false;
        }
    }
    return true;
}

bool ends_with_lower(const NativeName& name, std::string_view suffix) {
    return ends_with_lower(std::basic_string_view<std::filesystem::path::value_type>(name), suffix);
}

bool has_text_suffix(const NativeName& name) {
    return ends_with_lower(name, ".txt");
}

// Whether a listed name is the test file's in any case. Only ASCII letters lower-case to
// its letters, so the bytes (or on Windows the UTF-16 units) tell it without decoding.
bool is_test_file_name(const NativeName& name) {
    const std::string_view test_name = kTestFileName;
    return name.size() == test_name.size() && ends_with_lower(name, test_name);
}

// A name of ASCII characters alone, lower-cased: QString's comparison without regard to case
// folds ASCII letters to lower case and leaves every other ASCII character as it is, so two
// such keys compare as their names do, without folding each character again at every one
// of the sort's comparisons. Empty for any other name, which is compared as text.
std::string ascii_sort_key(const NativeName& name) {
    std::string key;
    key.reserve(name.size());
    for (const auto c : name) {
        const auto unit = static_cast<std::make_unsigned_t<std::filesystem::path::value_type>>(c);
        if (unit >= 0x80) {
            return {};
        }
        key += static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit);
    }
    return key;
}

// Tells level files by their first 8 bytes. Core's reader of regular files opens each one
// without waiting and refuses what is no regular file, so that a named pipe or a device put
// in the place of a listed file between the listing and this test is neither waited for nor
// listed. Each test costs its open, the file's status, one read of 8 bytes and its close.
class LevelFileTest {
  public:
    bool operator()(const std::filesystem::path& file) {
        if (!m_file.open(file)) {
            return false;
        }
        char head[8];
        std::size_t got = 0;
        while (got < sizeof head) {
            const std::ptrdiff_t now = m_file.read(head + got, sizeof head - got);
            if (now <= 0) {
                break;
            }
            got += static_cast<std::size_t>(now);
        }
        m_file.close();
        return got == sizeof head &&
               ends_with_lower(std::string_view(head, sizeof head), "[levels]");
    }

  private:
    NativeReadFile m_file;
};

struct Candidate {
    QString shown;
    std::filesystem::path file;
    std::string ascii_key; // see ascii_sort_key
};

bool listed_before(const Candidate& a, const Candidate& b) {
    const bool both_ascii = !a.ascii_key.empty() && !b.ascii_key.empty();
    const int order = both_ascii ? a.ascii_key.compare(b.ascii_key)
                                 : a.shown.compare(b.shown, Qt::CaseInsensitive);
    if (order != 0) {
        return order < 0;
    }
    return a.shown != b.shown ? a.shown < b.shown : a.file.native() < b.file.native();
}

} // namespace

std::vector<ListedFile> level_files_in(const std::filesystem::path& folder) {
    std::vector<Candidate> candidates;
    LevelFileTest starts_as_level_file;
    for (std::filesystem::path& file : regular_files_in(folder, has_text_suffix)) {
        if (!file.empty() && !is_test_file_name(file.native()) &&
            starts_as_level_file(folder / file)) {
            std::string key = ascii_sort_key(file.native());
            candidates.push_back({text_from_path(file), std::move(file), std::move(key)});
        }
    }
    std::sort(candidates.begin(), candidates.end(), listed_before);
    std::vector<ListedFile> listed;
    listed.reserve(candidates.size());
    for (Candidate& candidate : candidates) {
        listed.push_back({std::move(candidate.shown), name_from_path(candidate.file)});
    }
    return listed;
}

} // namespace nestwright

// Reads a level file into a new level set, tolerating what hand-edited files bring.
#pragma once

#include "core/level_set.h"

#include <string>
#include <string_view>

namespace nestwright {

// The two window services the reader calls: a Yes/No question and a message with an OK
// button. An empty title stands for the application title. `detail` carries the reason for
// a rejection, shown behind the message box's details button.
class ReaderPrompts {
  public:
    virtual ~ReaderPrompts() = default;
    virtual bool ask_yes_no(const std::string& text, const std::string& title) = 0;
    virtual void show_message(const std::string& text, const std::string& title,
                              const std::string& detail) = 0;
};

struct ReadOutcome {
    bool loaded = false;
    LevelSet set;       // when loaded
    int line = 0;       // when rejected: the 1-based line at fault, 0 for the file as a whole
    std::string reason; // when rejected: "line 57: grid row begins with 9"
};

inline constexpr const char* kCarriageReturnQuestion =
    "This file contains no carriage returns. It is a level file, isn't it?";
inline constexpr const char* kCarriageReturnTitle = "Funny input file!";
inline constexpr const char* kInvalidLinePrefix = "Invalid line: ";
// The longest line a level file may have, in bytes; a longer one rejects the file.
inline constexpr std::size_t kLongestLevelFileLine = 1024 * 1024;

// The first this many "Invalid line: " notices of a file are shown one by one; the rest are
// counted and summed up in one more notice, invalid_lines_summary, when the header ends.
inline constexpr int kInvalidLineNoticesShown = 10;
inline constexpr const char* kInvalidLinesSummaryPrefix = "Invalid lines: ";
std::string invalid_lines_summary(int more); // "Invalid lines: 5 more, not shown one by one."
inline constexpr const char* kInvalidCountNotice = "Invalid 'numberpresent' variable!";
inline constexpr const char* kRejectionTitle = "Critical error!";
std::string rejection_message();

// Receives the levels of a file as the reader reads them, one at a time, for a caller that
// needs each level once (a check, a copy into another file) and not the whole set, which
// for 32767 levels takes 18 MB.
class LevelSink {
  public:
    virtual ~LevelSink() = default;
    // Once, when the header has been read: the set's version and how many levels follow.
    virtual void begin(float version_x100, std::int16_t count) = 0;
    // Levels 1, 2, ... count, each once and in order; a level the file ends before is fresh.
    // A file rejected after begin() may have handed on some of its levels.
    virtual void take(int number, const Level& level) = 0;
};

// Which files read_level_file reads. The window reads regular files alone (a named pipe
// among a folder's files would keep it waiting); a command-line tool reads what its user
// names: a named pipe too, and its standard input for the name "-".
enum class ReadFiles { regular, named_by_user };
inline constexpr const char* kStandardInputName = "-";

// Reads the file `name`, relative to the working folder. Only a regular file (or a link to
// one) is read, unless `files` says otherwise, a chunk at a time: memory stays within the set
// being built and one line, and a line longer than 1 MiB rejects the file, a pipe's too.
ReadOutcome read_level_file(const std::string& name, ReaderPrompts& prompts,
                            ReadFiles files = ReadFiles::regular);

// Reads a level file's bytes already in memory; the same rules as read_level_file.
ReadOutcome read_level_bytes(std::string_view bytes, ReaderPrompts& prompts);

// The same, handing the levels to `sink` instead of keeping them: the outcome's set then
// holds the version alone.
ReadOutcome read_level_file(const std::string& name, ReaderPrompts& prompts, LevelSink& sink,
                            ReadFiles files = ReadFiles::regular);
ReadOutcome read_level_bytes(std::string_view bytes, ReaderPrompts& prompts, LevelSink& sink);

// The reader takes the blocks and lines that the writer makes in one go, faster than line by
// line, and must read every file as it would line by line: `line_by_line` reads every line
// the general way, so that the two can be compared.
enum class ReadPath { usual, line_by_line };
ReadOutcome read_level_bytes(std::string_view bytes, ReaderPrompts& prompts, ReadPath path);

} // namespace nestwright

// The reader's question and messages as lines of text, for a tool that has no window.
#pragma once

#include "core/level_file_reader.h"

#include <ostream>
#include <string>

namespace nestwright::cli {

// Writes "question: ", "notice: " and "rejected: " lines to `err` and answers the
// carriage-return question with a fixed answer. With a `file` name each line begins with it
// ("levels.txt: rejected: ..."), for a command that reads several files.
class ConsolePrompts final : public ReaderPrompts {
  public:
    ConsolePrompts(std::ostream& err, bool convert_line_feeds, std::string file = {})
        : m_err(err), m_convert_line_feeds(convert_line_feeds),
          m_lead(file.empty() ? std::string() : file + ": ") {}

    bool ask_yes_no(const std::string& text, const std::string& title) override;
    void show_message(const std::string& text, const std::string& title,
                      const std::string& detail) override;

  private:
    std::ostream& m_err;
    bool m_convert_line_feeds;
    std::string m_lead;
};

} // namespace nestwright::cli

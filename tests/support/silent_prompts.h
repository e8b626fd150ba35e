// Answers for the level file reader where nobody is there to click: its question gets a fixed
// answer (Yes unless told otherwise) and its notices are swallowed, as a user who clicks them
// away would.
#pragma once

#include "core/level_file_reader.h"

#include <string>

namespace nestwright::test_support {

class SilentPrompts final : public ReaderPrompts {
  public:
    explicit SilentPrompts(bool answer = true) : m_answer(answer) {}
    bool ask_yes_no(const std::string&, const std::string&) override { return m_answer; }
    void show_message(const std::string&, const std::string&, const std::string&) override {}

  private:
    bool m_answer;
};

} // namespace nestwright::test_support

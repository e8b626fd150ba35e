#include "cli/console_prompts.h"

namespace nestwright::cli {

bool ConsolePrompts::ask_yes_no(const std::string& text, const std::string& /*title*/) {
    m_err << m_lead << "question: " << text << '\n' << std::flush;
    return m_convert_line_feeds;
}

void ConsolePrompts::show_message(const std::string& text, const std::string& title,
                                  const std::string& detail) {
    // The rejection box says the same for every file; what a script needs is the reason.
    if (title == kRejectionTitle) {
        m_err << m_lead << "rejected: " << detail << '\n' << std::flush;
    } else {
        m_err << m_lead << "notice: " << text << '\n' << std::flush;
    }
}

} // namespace nestwright::cli

#include "cli/render_command.h"

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console_prompts.h"
#include "cli/render.h"
#include "cli/system.h"
#include "core/level_file_reader.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

namespace nestwright::cli {

namespace {

// The LEVEL of render; false when the text is no whole number. A number too large for an int
// becomes one that is out of range all the same.
bool parse_level_number(const std::string& text, int& number) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc::result_out_of_range) {
        number = text.front() == '-' ? 0 : std::numeric_limits<int>::max();
        return end == last;
    }
    return error == std::errc() && end == last;
}

// How far a sheet has got, on a terminal: one line that each step rewrites, cleared at the
// end, so that what is printed next starts on a clean line.
class ProgressLine {
  public:
    explicit ProgressLine(std::ostream& err) : m_err(err) {}
    void show(int drawn, int all) {
        const std::string text =
            "levels drawn: " + std::to_string(drawn) + " of " + std::to_string(all);
        m_err << '\r' << text << std::flush;
        m_width = std::max(m_width, text.size());
    }
    void clear() {
        if (m_width > 0) {
            m_err << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
            m_width = 0;
        }
    }

  private:
    std::ostream& m_err;
    std::size_t m_width = 0;
};

// Draws one level, or the contact sheet of all of them when `level` is empty. `level_text`
// is LEVEL as it was given, for the message on a level out of range.
int run_render(const std::string& file, std::optional<int> level, const std::string& level_text,
               const std::string& out_name, std::ostream& out, std::ostream& err) {
    ConsolePrompts prompts(err, true);
    const ReadOutcome outcome = read_level_file(file, prompts);
    if (!outcome.loaded) {
        return kExitRejected;
    }
    const LevelSet& set = outcome.set;
    if (level && (*level < 1 || *level > set.level_count())) {
        err << "error: level " << level_text << " is out of range: " << file << " has "
            << set_summary(set) << '\n';
        return kExitRejected;
    }
    ProgressLine progress_line(err);
    SheetProgress progress;
    // Only where `err` is this process's standard error and that is a terminal: a stream
    // that a caller collects the messages in gets the messages alone.
    if (&err == &std::cerr && standard_error_is_terminal()) {
        progress = [&progress_line](int drawn, int all) { progress_line.show(drawn, all); };
    }
    const std::string error = level ? write_level_picture(set, *level, out_name)
                                    : write_contact_sheet(set, out_name, progress);
    progress_line.clear();
    if (!error.empty()) {
        err << "error: cannot write " << out_name << ": " << error << '\n';
        return kExitRejected;
    }
    out << out_name << ": written, ";
    if (level) {
        out << "level " << *level << " of " << set.level_count() << '\n';
    } else {
        out << "sheet of " << set_summary(set) << '\n';
    }
    return kExitOk;
}

} // namespace

int render_levels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments arguments = split_arguments(args, true);
    if (!check_options(arguments, {"--sheet"}, err, "render")) {
        return kExitUsage;
    }
    const std::vector<std::string>& operands = arguments.operands;
    if (!arguments.options.empty()) {
        if (operands.size() != 2) {
            return usage_error(err, "render --sheet needs FILE and OUT");
        }
        return run_render(operands[0], std::nullopt, {}, operands[1], out, err);
    }
    if (operands.size() != 3) {
        return usage_error(err, "render needs FILE, LEVEL and OUT, or FILE --sheet OUT");
    }
    int level = 0;
    if (!parse_level_number(operands[1], level)) {
        return usage_error(err, "LEVEL must be a whole number, not '" + operands[1] + "'");
    }
    return run_render(operands[0], level, operands[1], operands[2], out, err);
}

} // namespace nestwright::cli

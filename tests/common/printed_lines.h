// What a program started as a process of its own printed, taken as the lines it printed.
#pragma once

#include <string>

namespace nestwright::testing {

// The text with every line ended by LF alone: a Windows console program ends each of its
// lines with CR LF.
inline std::string printed_lines(const std::string& text) {
#ifdef _WIN32
    std::string lines;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            lines += text[at];
        }
    }
    return lines;
#else
    return text;
#endif
}

} // namespace nestwright::testing

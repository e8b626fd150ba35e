// The stop signals that a save or the editor is tested under, as parameters of test cases.
#pragma once

#include <csignal>
#include <string>

#ifndef _WIN32
namespace nestwright::test_support {

// The name of a test case for `signal`: SIGTERM, SIGINT or SIGHUP.
inline std::string stop_signal_name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "SIGHUP";
    }
}

} // namespace nestwright::test_support
#endif

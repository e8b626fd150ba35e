// The one place of the command-line tool that calls the operating system directly, because
// the standard library can neither name the program's own executable, nor start a program
// with a list of arguments and wait for it, nor act on a stop signal the way a save needs,
// nor tell a terminal from a file. One branch for Windows, one for POSIX systems;
// everything else in the tool keeps to the standard library and the core.
#include "cli/system.h"

#include "cli/commands.h"
#include "core/file_names.h"
#include "core/native_write.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

// The place of the drawing program relative to the folder of nestwright-cli, the same in the
// build folder and in an installed tree; cli/CMakeLists.txt sets it.
#ifndef NESTWRIGHT_DRAWING_PROGRAM
#define NESTWRIGHT_DRAWING_PROGRAM "nestwright-cli-render"
#endif

namespace nestwright::cli {

namespace fs = std::filesystem;

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

#ifdef _WIN32
std::vector<std::string> program_arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(name_from_path(fs::path(argv[i])));
    }
    return args;
}
#endif

void write_standard_output_unchanged() {
#ifdef _WIN32
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool standard_error_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

namespace {

// How the program ended: its exit code, or the reason it could not be started or waited for.
struct Ending {
    int code = 0;
    std::string error;
};

#ifdef _WIN32

fs::path own_executable() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "cannot find the program's own executable");
        }
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

// One argument as the C runtime's parser (CommandLineToArgvW) reads it back: in quotes when it
// holds a blank or a quote or is empty, with a quote and the backslashes before a quote (or
// before the closing quote) escaped by a backslash each.
std::wstring quoted_argument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

Ending run_and_wait(const fs::path& program, const std::vector<std::string>& args) {
    std::wstring command_line = quoted_argument(program.wstring());
    for (const std::string& arg : args) {
        command_line += L' ';
        command_line += quoted_argument(path_from_name(arg).wstring());
    }
    // The child writes to this process's own standard handles.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return {kExitRejected, std::system_category().message(static_cast<int>(GetLastError()))};
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (!known) {
        return {kExitRejected, "its exit code is unknown"};
    }
    return {static_cast<int>(code), {}};
}

#else

fs::path own_executable() {
    // Linux names it here; other POSIX systems would need a call of their own.
    return fs::read_symlink("/proc/self/exe");
}

Ending run_and_wait(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program_name = program.string();
    argv.push_back(program_name.data());
    std::vector<std::string> copies = args; // posix_spawn takes writable strings
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (const int error =
            posix_spawn(&child, program_name.c_str(), nullptr, nullptr, argv.data(), environ)) {
        return {kExitRejected, std::generic_category().message(error)};
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return {kExitRejected, std::generic_category().message(errno)};
        }
    }
    if (WIFSIGNALED(status)) {
        return {kExitRejected, "it was ended by signal " + std::to_string(WTERMSIG(status))};
    }
    return {WEXITSTATUS(status), {}};
}

#endif

} // namespace

#ifndef _WIN32
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Runs in the signal handler: the temporary file of a save under way goes, then the signal
// ends the tool as it would have without a handler (its exit status says so).
void end_on_stop_signal(int signal) {
    native::end_by_stop_signal(signal);
}

} // namespace
#endif

void remove_temporaries_on_stop_signals() {
#ifndef _WIN32
    for (const int signal : kStopSignals) {
        struct sigaction handler {};
        sigaction(signal, nullptr, &handler);
        if (handler.sa_handler == SIG_IGN) {
            continue; // a signal ignored by whoever started the tool (nohup) stays ignored
        }
        handler = {};
        handler.sa_handler = end_on_stop_signal;
        sigemptyset(&handler.sa_mask);
        for (const int other : kStopSignals) {
            sigaddset(&handler.sa_mask, other); // one handler at a time
        }
        handler.sa_flags = SA_RESTART;
        sigaction(signal, &handler, nullptr);
    }
#endif
}

int run_drawing_program(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    out.flush();
    err.flush();
    std::fflush(nullptr);
    fs::path program;
    try {
        program = (own_executable().parent_path() / path_from_name(NESTWRIGHT_DRAWING_PROGRAM))
                      .lexically_normal();
    } catch (const std::exception& error) {
        err << "error: cannot find the drawing program: " << error.what() << '\n';
        return kExitRejected;
    }
    const Ending ending = run_and_wait(program, args);
    if (!ending.error.empty()) {
        err << "error: cannot run the drawing program " << name_from_path(program) << ": "
            << ending.error << '\n';
    }
    return ending.code;
}

} // namespace nestwright::cli

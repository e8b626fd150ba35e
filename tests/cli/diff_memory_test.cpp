// The diff command as a process of its own on two sets of 32767 levels that differ in every
// cell: its peak memory stays near the two sets, since it prints each level's lines as it
// compares that level. Gathering the lines of every level before printing them would take
// some 1.6 GB.
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

using namespace nestwright;

namespace {

#ifndef _WIN32

// Writes a file of `count` levels, each made by `make`, without holding the set, so that the
// test process stays small: a child started with posix_spawn may count its parent's peak.
void write_levels(const std::string& name, int count, const Level& level) {
    const WriteResult written = write_level_file_from(name, [&](LevelSink& sink) {
        sink.begin(102.0f, static_cast<std::int16_t>(count));
        for (int number = 1; number <= count; ++number) {
            sink.take(number, level);
        }
        return true;
    });
    ASSERT_TRUE(written) << written.error;
}

// A level whose every cell differs from the empty level's, and from its neighbours' change,
// so that every cell is a line of its own: 540 lines a level.
Level checkerboard() {
    Level level;
    for (std::size_t row = 0; row < level.grid.size(); ++row) {
        for (std::size_t column = 0; column < level.grid[row].size(); ++column) {
            level.grid[row][column] = (row + column) % 2 == 0 ? tile::wall : tile::ladder;
        }
    }
    return level;
}

struct ToolRun {
    int status = -1;
    std::int64_t lines = 0;    // line feeds on standard output
    std::int64_t peak_kib = 0; // the child's own peak resident memory
};

// Runs the tool with standard output read here, a block at a time, and counted.
ToolRun run_counting_lines(const std::vector<std::string>& args) {
    ToolRun run;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    std::vector<char*> argv;
    std::string program = NESTWRIGHT_CLI;
    argv.push_back(program.data());
    std::vector<std::string> words = args;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    if (spawned != 0) {
        close(pipe_ends[0]);
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    std::array<char, 1 << 16> block;
    for (;;) {
        const ssize_t got = read(pipe_ends[0], block.data(), block.size());
        if (got <= 0) {
            break;
        }
        run.lines += std::count(block.data(), block.data() + got, '\n');
    }
    close(pipe_ends[0]);
    struct rusage usage {};
    wait4(child, &run.status, 0, &usage);
    run.peak_kib = usage.ru_maxrss; // KiB on Linux
    return run;
}

#endif

class DiffMemory : public nestwright::test_support::InScratchFolder, public ::testing::Test {};

TEST_F(DiffMemory, TwoSetsThatDifferEverywhereAreComparedWithinTheirOwnSize) {
#ifdef _WIN32
    GTEST_SKIP() << "measures a child's peak memory with posix_spawn and wait4, which Windows "
                    "does not have";
#else
    write_levels("old.txt", kMaxLevelCount, Level{});
    write_levels("new.txt", kMaxLevelCount, checkerboard());
    // The two sets take 2 x 32767 x sizeof(Level), some 37 MB; lines gathered for every
    // level would take over a gigabyte.
    const std::int64_t sets_kib = 2 * std::int64_t{kMaxLevelCount} * sizeof(Level) / 1024;
    const std::int64_t bound_kib = 4 * sets_kib;

    struct Case {
        std::vector<std::string> args;
        std::int64_t lines;
    };
    for (const Case& c : {Case{{"diff", "old.txt", "new.txt"}, 2 + kMaxLevelCount * 540},
                          Case{{"diff", "--levels", "old.txt", "new.txt"}, kMaxLevelCount}}) {
        const ToolRun run = run_counting_lines(c.args);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1)
            << c.args.size() << " words: status " << run.status;
        EXPECT_EQ(run.lines, c.lines) << c.args.size() << " words";
        EXPECT_LT(run.peak_kib, bound_kib)
            << c.args.size() << " words: the two sets take " << sets_kib << " KiB";
    }
#endif
}

} // namespace

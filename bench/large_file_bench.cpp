// The command-line tool on the largest level file there can be (32767 levels, 24 MB), as
// whole processes from start to exit, each against the system's own tool doing the least
// that the command must: `normalize` against `cp` of the same file, `check` and `info`
// against `cat FILE > /dev/null`.
#include "bench/sample_levels.h"
#include "core/level_file.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <numeric>
#include <vector>

namespace nestwright::bench {
namespace {

// The 32767-level file and what is written from it, in memory_folder(): `normalize` flushes
// what it writes to the disk, as every save does, and `cp` does not, so on a disk the
// figure would compare the disk's flush with nothing.
class LargeFile {
  public:
    static LargeFile& get() {
        static LargeFile file;
        return file;
    }
    QString input() const { return QString::fromStdString(m_input.string()); }
    QString output() const { return QString::fromStdString(m_output.string()); }
    void remove_output() const {
        std::error_code ignored;
        std::filesystem::remove(m_output, ignored);
    }

  private:
    LargeFile()
        : m_folder("large-file", memory_folder()), m_input(m_folder / "levels32767.txt"),
          m_output(m_folder / "written.txt") {
        write_file_bytes(m_input, level_file_text(sample_set(kMaxLevelCount)));
    }
    ScratchFolder m_folder;
    std::filesystem::path m_input;
    std::filesystem::path m_output;
};

struct TimedProgram {
    QString program; // a path, or a name looked up on the PATH
    QStringList arguments;
    const char* counter;
    double seconds = 0.0;
};

// Runs a program with its output thrown away (what `> /dev/null` does), and says whether it
// ended with exit code 0.
bool run_quietly(const TimedProgram& timed) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice()); // the notice on 32767 levels
    process.start(timed.program, timed.arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Starts each program once per iteration, in an order that alternates, so that both meet
// the same moments of a shared machine, and removes what they wrote, outside the timing.
void time_programs(benchmark::State& state, std::vector<TimedProgram> programs) {
    LargeFile& file = LargeFile::get();
    file.remove_output();
    std::vector<std::size_t> order(programs.size());
    std::iota(order.begin(), order.end(), 0);
    for (auto _ : state) {
        std::next_permutation(order.begin(), order.end());
        for (const std::size_t which : order) {
            TimedProgram& timed = programs[which];
            const auto start = std::chrono::steady_clock::now();
            if (!run_quietly(timed)) {
                state.SkipWithError("a program did not end with exit code 0");
                return;
            }
            timed.seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            file.remove_output();
        }
    }
    for (const TimedProgram& timed : programs) {
        state.counters[timed.counter] =
            benchmark::Counter(timed.seconds, benchmark::Counter::kAvgIterations);
    }
}

void normalize_bench(benchmark::State& state) {
    const LargeFile& file = LargeFile::get();
    time_programs(state, {{QStringLiteral(NESTWRIGHT_LARGE_FILE_CLI_PROGRAM),
                           {QStringLiteral("normalize"), file.input(), file.output()},
                           "normalize_seconds"},
                          {QStringLiteral("cp"), {file.input(), file.output()}, "cp_seconds"}});
}

void check_bench(benchmark::State& state) {
    const LargeFile& file = LargeFile::get();
    time_programs(state, {{QStringLiteral(NESTWRIGHT_LARGE_FILE_CLI_PROGRAM),
                           {QStringLiteral("check"), file.input()},
                           "check_seconds"},
                          {QStringLiteral("cat"), {file.input()}, "cat_seconds"}});
}

// info prints a row for every level (2.8 MB), thrown away as cat's copy of the file is.
void info_bench(benchmark::State& state) {
    const LargeFile& file = LargeFile::get();
    time_programs(state, {{QStringLiteral(NESTWRIGHT_LARGE_FILE_CLI_PROGRAM),
                           {QStringLiteral("info"), file.input()},
                           "info_seconds"},
                          {QStringLiteral("cat"), {file.input()}, "cat_seconds"}});
}

BENCHMARK(normalize_bench)
    ->Name("large_file_normalize")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(check_bench)->Name("large_file_check")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(info_bench)->Name("large_file_info")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace nestwright::bench

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

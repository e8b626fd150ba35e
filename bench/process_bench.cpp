// Whole programs: the editor's start-up and its memory with a level set loaded, against a
// bare Qt program that shows one empty window, and a command of nestwright-cli against a
// program that prints one line. The programs run offscreen, and the start-up once more on
// X11, on the benchmark's own virtual X server.
#include "bench/editor_session.h"
#include "bench/sample_levels.h"
#include "bench/virtual_display.h"
#include "core/level_file.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>
#include <memory>
#include <numeric>
#include <vector>

namespace nestwright::bench {
namespace {

constexpr int kGameFolderSize = 100;
const QString kLoadedFile = QStringLiteral("level00.txt"); // the 1000-level set
const QString kCheckedFile = QStringLiteral("eight-levels.txt");

// A start folder with hatchrun.txt and a game folder of 100 "*.txt" files, half of them
// level files; level00.txt holds 1000 levels.
class Folders {
  public:
    static Folders& get() {
        static Folders folders;
        return folders;
    }
    QString start_folder() const { return QString::fromStdString(m_start.string()); }

  private:
    Folders() : m_scratch("processes"), m_start(m_scratch / "start") {
        const auto game = m_scratch / "game";
        std::filesystem::create_directories(m_start);
        std::filesystem::create_directories(game);
        write_game_folder_file(m_start, game);
        write_file_bytes(m_start / kCheckedFile.toStdString(), level_file_text(sample_set(8)));
        const std::string small_set = level_file_text(sample_set(3));
        write_file_bytes(game / "level00.txt", level_file_text(sample_set(1000)));
        for (int k = 0; k < kGameFolderSize / 2; ++k) {
            std::string number = std::to_string(k);
            if (k < 10) {
                number.insert(number.begin(), '0');
            }
            if (k > 0) {
                write_file_bytes(game / ("level" + number + ".txt"), small_set);
            }
            write_file_bytes(game / ("notes" + number + ".txt"), "Level ideas.\r\n");
        }
    }
    ScratchFolder m_scratch;
    std::filesystem::path m_start;
};

struct Run {
    bool ok = false;
    QByteArray output;
};

// Where a window goes: offscreen, where nothing reaches a display, or a real X11 display.
enum class Screen { offscreen, x11 };

// The benchmark's own X server, started when the first program is to run on X11 and ended
// (by its process id) when the benchmark program ends.
const VirtualDisplay& virtual_display() {
    static const VirtualDisplay display;
    return display;
}

Run run_program(const QString& program, const QStringList& arguments, bool report_memory,
                Screen screen = Screen::offscreen) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (screen == Screen::x11) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"),
                           QString::fromStdString(virtual_display().name()));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    if (report_memory) {
        environment.insert(QStringLiteral("NESTWRIGHT_REPORT_PEAK_MEMORY"), QStringLiteral("1"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(Folders::get().start_folder());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    Run run;
    run.output = process.readAllStandardOutput();
    run.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// A program timed as a whole process, and the counter its average time goes to.
struct TimedProgram {
    QString path;
    QStringList arguments;
    const char* counter;
    double seconds = 0.0;
};

// Starts every program once in each iteration, in an order that changes from one iteration
// to the next (all orders in turn), so that all of them see the same moments of a shared
// machine: start-up times drift by a tenth within seconds, more than separate benchmarks
// could cancel out.
void time_programs(benchmark::State& state, std::vector<TimedProgram> programs,
                   Screen screen = Screen::offscreen) {
    Folders::get();
    std::vector<std::size_t> order(programs.size());
    std::iota(order.begin(), order.end(), 0);
    for (auto _ : state) {
        std::next_permutation(order.begin(), order.end());
        for (const std::size_t which : order) {
            TimedProgram& program = programs[which];
            const auto start = std::chrono::steady_clock::now();
            if (!run_program(program.path, program.arguments, false, screen).ok) {
                state.SkipWithError("a program did not end with exit code 0");
                return;
            }
            program.seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    for (const TimedProgram& program : programs) {
        state.counters[program.counter] =
            benchmark::Counter(program.seconds, benchmark::Counter::kAvgIterations);
    }
}

// The editor, the bare window and, for scale, a window with one label, each shown and ended.
void start_programs_bench(benchmark::State& state, Screen screen) {
    if (screen == Screen::x11) {
        try {
            virtual_display();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    time_programs(state,
                  {{QStringLiteral(NESTWRIGHT_EDITOR_PROGRAM), {}, "editor_seconds"},
                   {QStringLiteral(NESTWRIGHT_BARE_WINDOW_PROGRAM), {}, "bare_window_seconds"},
                   {QStringLiteral(NESTWRIGHT_LABEL_WINDOW_PROGRAM), {}, "label_window_seconds"}},
                  screen);
}

// nestwright-cli check of an 8-level file, and a program that prints one line.
void check_command_bench(benchmark::State& state) {
    time_programs(state,
                  {{QStringLiteral(NESTWRIGHT_CLI_PROGRAM),
                    {QStringLiteral("check"), kCheckedFile},
                    "check_seconds"},
                   {QStringLiteral(NESTWRIGHT_PRINT_LINE_PROGRAM), {}, "print_line_seconds"}});
}

void measure_memory(benchmark::State& state, const QString& program, const QStringList& arguments) {
    Folders::get();
    long long peak = 0;
    for (auto _ : state) {
        const Run run = run_program(program, arguments, true);
        const QByteArray key = "peak_resident_bytes=";
        const qsizetype at = run.output.indexOf(key);
        if (!run.ok || at < 0) {
            state.SkipWithError("the program did not report its peak resident size");
            break;
        }
        const QByteArray rest = run.output.mid(at + key.size()).trimmed();
        peak = std::max(peak, rest.split('\n').front().toLongLong());
    }
    state.counters["peak_resident_bytes"] = static_cast<double>(peak);
}

void editor_memory_bench(benchmark::State& state) {
    measure_memory(state, QStringLiteral(NESTWRIGHT_EDITOR_LOADED_PROGRAM),
                   {Folders::get().start_folder(), kLoadedFile});
}

void bare_window_memory_bench(benchmark::State& state) {
    measure_memory(state, QStringLiteral(NESTWRIGHT_BARE_WINDOW_PROGRAM), {});
}

BENCHMARK_CAPTURE(start_programs_bench, offscreen, Screen::offscreen)
    ->Name("start_programs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(start_programs_bench, x11, Screen::x11)
    ->Name("start_programs_x11")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(check_command_bench)->Name("check_command")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(editor_memory_bench)
    ->Name("memory_editor_loaded")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(bare_window_memory_bench)
    ->Name("baseline_memory_bare_window")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

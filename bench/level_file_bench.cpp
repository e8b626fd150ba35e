// Reading and writing level files, each against the plain work on the same bytes: reading
// them in pieces and looking at each byte once, or writing them out as they are.
#include "bench/sample_levels.h"
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/native_write.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace nestwright::bench {
namespace {

// The level files of every size measured, written once per run, and the files written, in
// memory_folder(); the "_disk" benchmarks write to the system's temporary folder, for scale.
class Inputs {
  public:
    static Inputs& get() {
        static Inputs inputs;
        return inputs;
    }

    const LevelSet& set(int count) {
        auto found = m_sets.find(count);
        if (found == m_sets.end()) {
            found = m_sets.emplace(count, sample_set(count)).first;
        }
        return found->second;
    }
    const std::string& bytes(int count) {
        auto found = m_bytes.find(count);
        if (found == m_bytes.end()) {
            found = m_bytes.emplace(count, level_file_text(set(count))).first;
        }
        return found->second;
    }
    // A level file of `count` levels, ready to be read.
    std::string file(int count) {
        const auto path = m_folder / ("levels" + std::to_string(count) + ".txt");
        if (!std::filesystem::exists(path)) {
            write_file_bytes(path, bytes(count));
        }
        return path.string();
    }
    // Where a write goes, in memory or on the disk; nothing is there when a measured write
    // begins.
    std::string target(bool on_disk) const {
        return ((on_disk ? m_disk_folder : m_folder) / "written.txt").string();
    }

  private:
    Inputs() : m_folder("level-files", memory_folder()), m_disk_folder("level-files-disk") {}
    ScratchFolder m_folder;
    ScratchFolder m_disk_folder;
    std::map<int, LevelSet> m_sets;
    std::map<int, std::string> m_bytes;
};

// How a benchmark treats the memory that the measured work frees: kept in the process
// (warm, the program's steady state), or given back to the system between runs (cold: the
// next run's buffers fault their pages in again, as in a program that has just started).
enum class Heap { warm, cold };

void between_runs(benchmark::State& state, Heap heap) {
    if (heap == Heap::cold) {
        state.PauseTiming();
        release_freed_memory();
        state.ResumeTiming();
    }
}

void read_level_file_bench(benchmark::State& state, Heap heap) {
    const int count = static_cast<int>(state.range(0));
    const std::string file = Inputs::get().file(count);
    SilentPrompts prompts;
    for (auto _ : state) {
        between_runs(state, heap);
        ReadOutcome outcome = read_level_file(file, prompts);
        if (!outcome.loaded || outcome.set.level_count() != count) {
            state.SkipWithError("the level file was not read back");
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["levels"] = count;
}

// How many of `size` bytes are CR, counted in 16 lanes of a byte each, at most 255 rows of
// 16 bytes at a time: a loop the compiler makes a vector one, a few instructions for every
// 16 bytes.
std::size_t count_line_ends(const unsigned char* bytes, std::size_t size) {
    constexpr std::size_t kLanes = 16;
    constexpr std::size_t kRowsPerSum = 255;
    std::size_t line_ends = 0;
    std::size_t at = 0;
    while (size - at >= kLanes) {
        std::uint8_t lanes[kLanes] = {};
        const std::size_t rows = std::min(kRowsPerSum, (size - at) / kLanes);
        for (std::size_t row = 0; row < rows; ++row, at += kLanes) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                lanes[lane] += bytes[at + lane] == '\r';
            }
        }
        for (const std::uint8_t lane : lanes) {
            line_ends += lane;
        }
    }
    for (; at < size; ++at) {
        line_ends += bytes[at] == '\r';
    }
    return line_ends;
}

// The least a reader must do: bring the file's bytes in, a piece at a time as the reader
// does (64 KiB, into a buffer that is not cleared first), look at every byte once, to count
// the line ends, and write the memory of the set it makes once (562 bytes a level, which a
// program that has just started faults in page by page). (Until this round the baseline
// read the whole file into a string it had cleared first and grew a vector of line views:
// it cost more than the reader.)
void read_pieces_bench(benchmark::State& state, Heap heap) {
    constexpr std::size_t kPiece = 64 * 1024;
    const int count = static_cast<int>(state.range(0));
    const std::string file = Inputs::get().file(count);
    for (auto _ : state) {
        between_runs(state, heap);
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) {
            state.SkipWithError("the level file could not be opened");
            break;
        }
        std::setvbuf(in, nullptr, _IONBF, 0); // each piece read straight into the buffer
        const auto piece = std::make_unique_for_overwrite<unsigned char[]>(kPiece);
        std::size_t line_ends = 0;
        for (;;) {
            const std::size_t got = std::fread(piece.get(), 1, kPiece, in);
            if (got == 0) {
                break;
            }
            line_ends += count_line_ends(piece.get(), got);
        }
        std::fclose(in);
        const std::size_t set_size = static_cast<std::size_t>(count) * sizeof(Level);
        const auto set = std::make_unique_for_overwrite<unsigned char[]>(set_size);
        std::memset(set.get(), 0, set_size);
        benchmark::DoNotOptimize(set.get());
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(line_ends);
    }
    state.counters["levels"] = count;
}

void remove_target(const std::string& target) {
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
}

// Removes the written file, and with a cold heap gives back the memory freed, outside the
// timing.
void after_write(benchmark::State& state, const std::string& target, Heap heap) {
    state.PauseTiming();
    remove_target(target);
    if (heap == Heap::cold) {
        release_freed_memory();
    }
    state.ResumeTiming();
}

void write_level_file_bench(benchmark::State& state, Heap heap, bool on_disk) {
    const int count = static_cast<int>(state.range(0));
    const LevelSet& set = Inputs::get().set(count);
    const std::string target = Inputs::get().target(on_disk);
    remove_target(target);
    if (heap == Heap::cold) {
        release_freed_memory();
    }
    for (auto _ : state) {
        if (!write_level_file(target, set)) {
            state.SkipWithError("the level file could not be written");
            break;
        }
        after_write(state, target, heap);
    }
    state.counters["levels"] = count;
}

// The least a writer must do: put bytes made beforehand into a new file, and make it last
// (the file's bytes flushed to the disk, then the folder's entry), as the editor's save does.
void write_bytes_bench(benchmark::State& state, Heap heap, bool on_disk) {
    const int count = static_cast<int>(state.range(0));
    const std::string& bytes = Inputs::get().bytes(count);
    const std::string target = Inputs::get().target(on_disk);
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    remove_target(target);
    for (auto _ : state) {
        std::error_code error;
        native::NewFile out = native::NewFile::create_exclusively(target, error);
        if (error || (error = out.write(bytes.data(), bytes.size())) ||
            (error = out.flush_to_disk()) || (error = out.close())) {
            state.SkipWithError(("the bytes could not be written: " + error.message()).c_str());
            break;
        }
        native::flush_folder_to_disk(folder);
        after_write(state, target, heap);
    }
    state.counters["levels"] = count;
}

BENCHMARK_CAPTURE(read_level_file_bench, warm, Heap::warm)
    ->Name("read_level_file")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(read_pieces_bench, warm, Heap::warm)
    ->Name("baseline_read_pieces")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(read_level_file_bench, cold, Heap::cold)
    ->Name("read_level_file_cold")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(read_pieces_bench, cold, Heap::cold)
    ->Name("baseline_read_pieces_cold")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(write_level_file_bench, warm, Heap::warm, false)
    ->Name("write_level_file")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(write_bytes_bench, warm, Heap::warm, false)
    ->Name("baseline_write_bytes")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(write_level_file_bench, cold, Heap::cold, false)
    ->Name("write_level_file_cold")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(write_bytes_bench, cold, Heap::cold, false)
    ->Name("baseline_write_bytes_cold")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(write_level_file_bench, disk, Heap::warm, true)
    ->Name("write_level_file_disk")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(write_bytes_bench, disk, Heap::warm, true)
    ->Name("baseline_write_bytes_disk")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
} // namespace nestwright::bench

int main(int argc, char* argv[]) {
    nestwright::bench::use_steady_heap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// nestwright-cli render --sheet of 1000 levels, the largest sheet there is, as a whole process
// from start to exit, against the floor of its encoder: the same PNG encoder, on one thread,
// over the finished sheet's pixels already in memory, in bands as high as the sheet's.
#include "bench/sample_levels.h"
#include "cli/png_encoder.h"
#include "cli/render.h"
#include "core/level_file.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

namespace nestwright::bench {
namespace {

constexpr int kSheetLevels = 1000;
// Two rows of pictures with their labels and gaps: the height of the bands the tool draws.
constexpr int kBandRows = 2 * (cli::kSheetPictureHeight + cli::kSheetLabelHeight + cli::kSheetGap);

// The 1000-level file, the sheet written from it, and that sheet's pixels, made once by the
// tool before anything is timed; in memory_folder(), as the other files of the benchmarks.
class Sheet {
  public:
    static Sheet& get() {
        static Sheet sheet;
        return sheet;
    }
    QString input() const { return QString::fromStdString(m_input.string()); }
    QString output() const { return QString::fromStdString(m_output.string()); }
    const QImage& pixels() const { return m_pixels; }
    void remove_output() const {
        std::error_code ignored;
        std::filesystem::remove(m_output, ignored);
    }

    // Runs the tool once; true when it ended with exit code 0.
    bool render() const {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(NESTWRIGHT_RENDER_CLI_PROGRAM),
                      {QStringLiteral("render"), input(), QStringLiteral("--sheet"), output()});
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

  private:
    Sheet()
        : m_folder("render-sheet", memory_folder()), m_input(m_folder / "levels1000.txt"),
          m_output(m_folder / "sheet.png") {
        write_file_bytes(m_input, level_file_text(sample_set(kSheetLevels)));
        if (!render()) {
            throw std::runtime_error("nestwright-cli did not draw the sheet");
        }
        QImageReader::setAllocationLimit(0); // the sheet is 190 MB as an image
        m_pixels = QImage(output()).convertToFormat(QImage::Format_RGB32);
        if (m_pixels.isNull()) {
            throw std::runtime_error("the sheet drawn could not be read back");
        }
        remove_output();
    }

    ScratchFolder m_folder;
    std::filesystem::path m_input;
    std::filesystem::path m_output;
    QImage m_pixels;
};

// The encoder alone: the sheet's rows filtered, checksummed and deflated band by band by
// one compressor, and the file assembled in memory.
std::size_t encode(const QImage& pixels) {
    cli::PngFile png(pixels.width(), pixels.height());
    cli::PngBandCompressor compressor;
    const std::size_t stride = static_cast<std::size_t>(pixels.bytesPerLine()) / 4;
    for (int top = 0; top < pixels.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, pixels.height() - top);
        png.add(compressor.compress_band(
            reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(top)), stride,
            pixels.width(), rows, top + rows == pixels.height()));
    }
    return png.finish().size();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both in every iteration, in an order that alternates, so that both meet the same moments
// of a shared machine; the sheet written is removed outside the timing.
void render_sheet_bench(benchmark::State& state) {
    const Sheet& sheet = Sheet::get();
    double render_seconds = 0.0;
    double encoder_seconds = 0.0;
    bool render_first = false;
    for (auto _ : state) {
        render_first = !render_first;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = std::chrono::steady_clock::now();
            if ((turn == 0) == render_first) {
                if (!sheet.render()) {
                    state.SkipWithError("nestwright-cli render did not end with exit code 0");
                    return;
                }
                render_seconds += seconds_since(start);
                sheet.remove_output();
            } else {
                benchmark::DoNotOptimize(encode(sheet.pixels()));
                encoder_seconds += seconds_since(start);
            }
        }
    }
    state.counters["render_seconds"] =
        benchmark::Counter(render_seconds, benchmark::Counter::kAvgIterations);
    state.counters["encoder_seconds"] =
        benchmark::Counter(encoder_seconds, benchmark::Counter::kAvgIterations);
}

BENCHMARK(render_sheet_bench)
    ->Name("render_sheet_1000")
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

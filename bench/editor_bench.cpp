// The editor window, offscreen: the file list, the full refresh and a drag, each against
// the plain work on the same input.
#include "bench/drag_steps.h"
#include "bench/editor_session.h"
#include "bench/sample_levels.h"
#include "core/level_file.h"
#include "desktop/look.h"
#include "drawing/level_drawing.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace nestwright::bench {
namespace {

constexpr int kListedFolderSize = 10000;

// One editor for the whole run: started from a folder whose game folder holds one level
// file with a full level, which it loads. A second folder holds the files for the list.
class Editor {
  public:
    static Editor& get() {
        if (!s_editor) {
            s_editor.reset(new Editor);
        }
        return *s_editor;
    }
    // The window must go before the application object does.
    static void close() { s_editor.reset(); }

    Form1& form() { return m_session->form(); }
    const Level& level() { return form().level_set().level(1); }
    const std::filesystem::path& list_folder() const { return m_list_folder; }
    const std::vector<std::string>& list_file_names() const { return m_list_names; }

  private:
    Editor()
        : m_scratch("editor"), m_game_folder(m_scratch / "game"),
          m_list_folder(m_scratch / "list") {
        const auto start_folder = m_scratch / "start";
        std::filesystem::create_directories(start_folder);
        std::filesystem::create_directories(m_game_folder);
        write_game_folder_file(start_folder, m_game_folder);
        LevelSet set;
        set.levels.push_back(full_level());
        write_file_bytes(m_game_folder / "full.txt", level_file_text(set));
        make_list_folder();

        m_session.emplace(start_folder);
        if (!m_session->load(QStringLiteral("full.txt"))) {
            throw std::runtime_error("the full level did not load");
        }
        // The sprite timer would paint in the middle of what is being measured.
        form().Timer1->stop();
        QCoreApplication::processEvents();
    }

    // Half level files, half other text files, all named "*.txt".
    void make_list_folder() {
        std::filesystem::create_directories(m_list_folder);
        const std::string level_bytes = level_file_text(sample_set(3));
        const std::string note_bytes = "Notes about the levels, not a level file.\r\n";
        for (int k = 0; k < kListedFolderSize; ++k) {
            const std::string name = "file" + std::to_string(k) + ".txt";
            write_file_bytes(m_list_folder / name, k % 2 == 0 ? level_bytes : note_bytes);
            m_list_names.push_back(name);
        }
    }

    ScratchFolder m_scratch;
    std::filesystem::path m_game_folder;
    std::filesystem::path m_list_folder;
    std::vector<std::string> m_list_names;
    std::optional<EditorSession> m_session;
    static std::unique_ptr<Editor> s_editor;
};

std::unique_ptr<Editor> Editor::s_editor;

// The working folder of the window for the length of one benchmark.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& folder) : m_previous(QDir::currentPath()) {
        QDir::setCurrent(QString::fromStdString(folder.string()));
    }
    ~InFolder() { QDir::setCurrent(m_previous); }

  private:
    QString m_previous;
};

// Settles what a benchmark left to show, so that the next one does not pay for it.
void settle() {
    QCoreApplication::processEvents();
}

void show_files_bench(benchmark::State& state) {
    Editor& editor = Editor::get();
    {
        InFolder in_list(editor.list_folder());
        for (auto _ : state) {
            editor.form().show_files();
        }
        if (editor.form().List1->count() != kListedFolderSize / 2) {
            state.SkipWithError("the list does not hold the level files");
        }
    }
    editor.form().show_files(); // the game folder's list again
    settle();
}

// The least a file list must do: open each file, read its first 8 bytes and close it. The
// names are taken in the folder, as the window takes them.
void open_read_close_bench(benchmark::State& state) {
    const std::vector<std::string>& names = Editor::get().list_file_names();
    InFolder in_list(Editor::get().list_folder());
    for (auto _ : state) {
        int level_files = 0;
        for (const std::string& name : names) {
            std::FILE* file = std::fopen(name.c_str(), "rb");
            if (!file) {
                continue;
            }
            std::setvbuf(file, nullptr, _IONBF, 0); // reads exactly the 8 bytes asked for
            char head[8];
            if (std::fread(head, 1, sizeof head, file) == sizeof head && head[0] == '[') {
                ++level_files;
            }
            std::fclose(file);
        }
        benchmark::DoNotOptimize(level_files);
    }
}

void draw_it_bench(benchmark::State& state) {
    Form1& form = Editor::get().form();
    settle();
    for (auto _ : state) {
        form.draw_it();
        // The repaint that shows the refreshed grid.
        QCoreApplication::processEvents();
    }
}

// The least a full refresh must do: paint the level's 540 pictures into an image of the
// drawing area's size.
void paint_pictures_bench(benchmark::State& state) {
    const Level& level = Editor::get().level();
    const Pictures& pictures = Pictures::built_in();
    QImage image(kDrawingWidth, kDrawingHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int column = 1; column <= kColumns; ++column) {
            for (int row = 1; row <= kRows; ++row) {
                painter.drawImage(cell_rect(column, row).topLeft(),
                                  *pictures.tile(level.cell(row, column)));
            }
        }
    }
    benchmark::DoNotOptimize(image.constBits());
}

void drag_bench(benchmark::State& state) {
    drag_over_a_cell(state, Editor::get().form());
}

// For scale: painting one picture into the image.
void paint_one_picture_bench(benchmark::State& state) {
    const Pictures& pictures = Pictures::built_in();
    QImage image(kDrawingWidth, kDrawingHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, *pictures.tile(tile::wall));
    }
    benchmark::DoNotOptimize(image.constBits());
}

BENCHMARK(show_files_bench)->Name("show_files")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(open_read_close_bench)
    ->Name("baseline_open_read_close")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(draw_it_bench)->Name("draw_it")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(paint_pictures_bench)
    ->Name("baseline_paint_540_pictures")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(drag_bench)->Name("drag_one_cell")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(paint_one_picture_bench)
    ->Name("baseline_paint_one_picture")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
} // namespace nestwright::bench

int main(int argc, char* argv[]) {
    nestwright::bench::use_steady_heap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    nestwright::apply_editor_look();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nestwright::bench::Editor::close();
    return 0;
}

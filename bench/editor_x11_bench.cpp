// The editor window on a real display: X11, on the benchmark's own virtual X server. A full
// refresh and a drag, each against a window that puts the same picture on the same screen
// the plainest way: pictures painted into an image that its paint event shows. Offscreen
// (editor_bench) every window skips what the display costs; here both sides pay it.
#include "bench/drag_steps.h"
#include "bench/editor_session.h"
#include "bench/sample_levels.h"
#include "bench/virtual_display.h"
#include "core/level_file.h"
#include "desktop/application.h"
#include "desktop/look.h"
#include "drawing/level_drawing.h"
#include "ui/level_canvas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nestwright::bench {
namespace {

// Waits until the window is on the screen: a window not yet mapped paints nothing there.
void wait_until_exposed(QWidget& window) {
    QDeadlineTimer deadline(10000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (deadline.hasExpired()) {
            throw std::runtime_error("a window was not shown on the virtual display");
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QCoreApplication::processEvents();
}

// The least that shows a picture: one image, painted into by the benchmark and shown by the
// paint event, opaque like the editor's canvas.
class ImageWindow final : public QWidget {
  public:
    ImageWindow() : m_image(kDrawingWidth, kDrawingHeight, kDrawingFormat) {
        m_image.fill(Qt::black);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(m_image.size());
        move(0, 0); // the editor is centred on the large screen, well away from here
    }
    QImage& image() { return m_image; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.drawImage(event->rect(), m_image, event->rect());
    }

  private:
    QImage m_image;
};

// The editor with a full level loaded, and the baseline's window, both on the screen for the
// whole run and apart from each other.
class Windows {
  public:
    static Windows& get() {
        if (!s_windows) {
            s_windows.reset(new Windows);
        }
        return *s_windows;
    }
    static void close() { s_windows.reset(); }

    Form1& form() { return m_session->form(); }
    const Level& level() { return form().level_set().level(1); }
    ImageWindow& baseline() { return m_baseline; }

  private:
    Windows() : m_scratch("editor-x11"), m_game_folder(m_scratch / "game") {
        const auto start_folder = m_scratch / "start";
        std::filesystem::create_directories(start_folder);
        std::filesystem::create_directories(m_game_folder);
        write_game_folder_file(start_folder, m_game_folder);
        LevelSet set;
        set.levels.push_back(full_level());
        write_file_bytes(m_game_folder / "full.txt", level_file_text(set));
        m_session.emplace(start_folder);
        if (!m_session->load(QStringLiteral("full.txt"))) {
            throw std::runtime_error("the full level did not load");
        }
        form().Timer1->stop(); // its ticks would paint in the middle of what is measured
        m_baseline.show();
        wait_until_exposed(form());
        wait_until_exposed(m_baseline);
        if (form().frameGeometry().intersects(m_baseline.frameGeometry())) {
            throw std::runtime_error("the editor and the baseline's window cover each other");
        }
    }

    ScratchFolder m_scratch;
    std::filesystem::path m_game_folder;
    std::optional<EditorSession> m_session;
    ImageWindow m_baseline;
    static std::unique_ptr<Windows> s_windows;
};

std::unique_ptr<Windows> Windows::s_windows;

void settle() {
    QCoreApplication::processEvents();
}

// draw_it and the event processing that puts the refreshed grid on the screen.
void draw_it_bench(benchmark::State& state) {
    Form1& form = Windows::get().form();
    settle();
    for (auto _ : state) {
        form.draw_it();
        QCoreApplication::processEvents();
    }
}

// The same 540 pictures painted into the baseline window's image, and the repaint that puts
// the whole picture on the screen.
void show_pictures_bench(benchmark::State& state) {
    Windows& windows = Windows::get();
    const Level& level = windows.level();
    ImageWindow& window = windows.baseline();
    const Pictures& pictures = Pictures::built_in();
    settle();
    for (auto _ : state) {
        {
            QPainter painter(&window.image());
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (int column = 1; column <= kColumns; ++column) {
                for (int row = 1; row <= kRows; ++row) {
                    painter.drawImage(cell_rect(column, row).topLeft(),
                                      *pictures.tile(level.cell(row, column)));
                }
            }
        }
        window.update();
        QCoreApplication::processEvents();
    }
}

void drag_bench(benchmark::State& state) {
    drag_over_a_cell(state, Windows::get().form());
}

// The wall's picture painted into the baseline window's image, or the cell filled black as
// the empty cell is, in turn, and the repaint that puts that cell on the screen.
void show_one_picture_bench(benchmark::State& state) {
    ImageWindow& window = Windows::get().baseline();
    const Pictures& pictures = Pictures::built_in();
    const QRect cell = cell_rect(1, 1);
    settle();
    bool erase = false;
    for (auto _ : state) {
        erase = !erase;
        {
            QPainter painter(&window.image());
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            if (erase) {
                painter.fillRect(cell, Qt::black); // the empty cell has no picture
            } else {
                painter.drawImage(cell.topLeft(), *pictures.tile(tile::wall));
            }
        }
        window.update(cell);
        QCoreApplication::processEvents();
    }
}

BENCHMARK(draw_it_bench)->Name("draw_it_x11")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(show_pictures_bench)
    ->Name("baseline_show_540_pictures_x11")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(drag_bench)->Name("drag_one_cell_x11")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(show_one_picture_bench)
    ->Name("baseline_show_one_picture_x11")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
} // namespace nestwright::bench

int main(int argc, char* argv[]) {
    std::optional<nestwright::bench::VirtualDisplay> display;
    try {
        display.emplace();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "editor_x11_bench: %s\n", error.what());
        return 1;
    }
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    nestwright::bench::use_steady_heap();
    QLocale::setDefault(QLocale::c());
    int status = 0;
    {
        // Made as the editor's program makes it, so that both sides reach the display alike.
        const std::unique_ptr<QApplication> app = nestwright::make_editor_application(argc, argv);
        nestwright::apply_editor_look();
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            status = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        nestwright::bench::Windows::close();
    }
    // The application's connection closed, the server ends with `display`.
    return status;
}

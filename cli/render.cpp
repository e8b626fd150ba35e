#include "cli/render.h"

#include "cli/png_encoder.h"
#include "core/level_file.h"
#include "drawing/level_drawing.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace nestwright::cli {

namespace {

const QColor kSheetGround(64, 64, 64);
const QColor kSheetText(240, 240, 240);

// Qt's own chatter (a missing runtime folder, font fallbacks) is no concern of a script
// reading the tool's standard error; only Qt's critical and fatal messages get through.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "qt: %s\n", qPrintable(text));
    }
}

} // namespace

// Text needs fonts, and fonts need a Gui application (the pictures are decoded by
// assets/pictures.cpp, without Qt's image plugins). A tool run from a script has no screen, so
// unless told otherwise it draws offscreen. The application is made once and lives until the
// process ends.
void prepare_drawing() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#ifdef Q_OS_WIN
    // Offscreen on Windows, Qt reads its fonts from a folder: the system's own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
        qputenv("QT_QPA_FONTDIR", qgetenv("SystemRoot") + "\\Fonts");
    }
#endif
    qInstallMessageHandler(quiet_qt_messages);
    static int argc = 1;
    static char name[] = "nestwright-cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

namespace {

// The canvas after draw_it and one tick of Timer1: every cell, then the sprites.
void draw_level(QImage& image, const Level& level) {
    image.fill(Qt::black);
    const Pictures& pictures = Pictures::built_in();
    paint_grid(image, pictures, level);
    paint_sprites(image, pictures, level);
}

QImage level_image(const Level& level) {
    QImage image(kDrawingWidth, kDrawingHeight, kDrawingFormat);
    draw_level(image, level);
    return image;
}

QRect to_rect(const SheetBox& box) {
    return QRect(box.x, box.y, box.width, box.height);
}

// The picture is encoded in memory and written by the level files' own safe save, so that
// OUT is refused and kept exactly where a level file would be: a device, a named pipe or a
// socket is never written, a read-only file is not replaced, and a failed write leaves an
// older file as it was.
std::string write_png_bytes(const std::string& png, const std::string& file) {
    const WriteResult written = write_file_replacing(file, png);
    return written ? std::string() : written.error;
}

PngBand compress_image(PngBandCompressor& compressor, const QImage& image, bool last) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    return compressor.compress_band(reinterpret_cast<const std::uint32_t*>(pixels.constBits()),
                                    static_cast<std::size_t>(pixels.bytesPerLine()) / 4,
                                    pixels.width(), pixels.height(), last);
}

std::string write_png(const QImage& image, const std::string& file) {
    PngFile png(image.width(), image.height());
    PngBandCompressor compressor;
    png.add(compress_image(compressor, image, true));
    return write_png_bytes(png.finish(), file);
}

// The sheet is drawn and compressed in bands of kBandPictureRows rows of pictures, each band
// on its own (a picture of 1000 levels would take 190 MB whole, and drawing and compressing
// it one row after another keeps one processor busy for a second), on as many threads as the
// machine has processors; the bands are joined in order as they are done.
constexpr int kBandPictureRows = 2;
constexpr int kSheetRowHeight = kSheetPictureHeight + kSheetLabelHeight + kSheetGap;

int sheet_picture_rows(int levels) {
    return (std::max(levels, 1) + kSheetColumns - 1) / kSheetColumns;
}

int sheet_band_count(int levels) {
    return (sheet_picture_rows(levels) + kBandPictureRows - 1) / kBandPictureRows;
}

// The pixel rows of a band, top included and bottom not, and the levels drawn in it (by
// index, 0-based, end not included). The last band holds the sheet's bottom gap too.
struct SheetBand {
    int top = 0;
    int bottom = 0;
    int first_index = 0;
    int end_index = 0;
};

SheetBand sheet_band(int band, int levels) {
    const int first_row = band * kBandPictureRows;
    const int end_row = std::min(first_row + kBandPictureRows, sheet_picture_rows(levels));
    const bool last = band + 1 == sheet_band_count(levels);
    return {first_row * kSheetRowHeight,
            last ? sheet_size(levels).height : end_row * kSheetRowHeight, first_row * kSheetColumns,
            std::min(end_row * kSheetColumns, levels)};
}

// Draws bands of the sheet, at the same pixels as on the whole sheet, and compresses them;
// one per thread, which keeps its pictures and buffers from one band to the next (pictures
// made and freed at the rate of a thousand a second on many threads at once kept the system
// busy mapping and unmapping their memory).
class SheetBandPainter {
  public:
    explicit SheetBandPainter(const LevelSet& set)
        : m_set(set), m_canvas(kDrawingWidth, kDrawingHeight, kDrawingFormat) {}

    PngBand draw(int band) {
        const int count = m_set.level_count();
        const SheetBand rows = sheet_band(band, count);
        const QSize size(sheet_size(count).width, rows.bottom - rows.top);
        if (m_band.size() != size) {
            m_band = QImage(size, QImage::Format_RGB32);
        }
        if (m_band.isNull() || m_canvas.isNull()) {
            throw std::bad_alloc();
        }
        m_band.fill(kSheetGround);
        QPainter painter(&m_band);
        painter.translate(0, -rows.top);
        QFont font = painter.font();
        font.setPixelSize(13);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(kSheetText);
        for (int index = rows.first_index; index < rows.end_index; ++index) {
            draw_level(m_canvas, m_set.level(index + 1));
            // Smooth scaling keeps the 2-pixel brick courses and ladder uprights visible.
            const QImage picture = m_canvas.convertToFormat(QImage::Format_RGB32)
                                       .scaled(kSheetPictureWidth, kSheetPictureHeight,
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            painter.drawImage(to_rect(sheet_picture_box(index)).topLeft(), picture);
            painter.drawText(to_rect(sheet_label_box(index)), Qt::AlignCenter,
                             QStringLiteral("Level %1").arg(index + 1));
        }
        painter.end();
        return compress_image(m_compressor, m_band, band + 1 == sheet_band_count(count));
    }

  private:
    const LevelSet& m_set;
    QImage m_canvas;
    QImage m_band;
    PngBandCompressor m_compressor;
};

// The bands of one sheet, drawn by worker threads that each take the next band not yet
// taken; the caller takes the finished bands in order. Ending it (a failure on either side)
// stops the workers after the band each is on, and waits for them.
//
// The workers are Qt's global pool's threads: smooth scaling a level's picture runs on that
// pool's other threads unless it is already on one of them, and waking a thread of it for each
// of 1000 pictures kept the system busy waking and waiting.
class SheetWorkers {
  public:
    explicit SheetWorkers(const LevelSet& set)
        : m_set(set), m_done(static_cast<std::size_t>(sheet_band_count(set.level_count()))) {
        QThreadPool* const pool = QThreadPool::globalInstance();
        const int workers = std::clamp(pool->maxThreadCount(), 1, static_cast<int>(m_done.size()));
        for (int k = 0; k < workers; ++k) {
            {
                const std::lock_guard lock(m_mutex);
                ++m_working;
            }
            pool->start([this] { work(); });
        }
    }
    ~SheetWorkers() {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_changed.wait(lock, [this] { return m_working == 0; });
    }
    SheetWorkers(const SheetWorkers&) = delete;
    SheetWorkers& operator=(const SheetWorkers&) = delete;

    // Band `band` once a worker has finished it; rethrows what a worker failed with.
    PngBand take(int band) {
        std::unique_lock lock(m_mutex);
        std::optional<PngBand>& done = m_done[static_cast<std::size_t>(band)];
        m_changed.wait(lock, [&] { return done.has_value() || m_failure; });
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
        PngBand taken = std::move(*done);
        done.reset();
        return taken;
    }

  private:
    void work() {
        std::optional<SheetBandPainter> painter;
        for (;;) {
            int band = 0;
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopped || m_failure || m_next == static_cast<int>(m_done.size())) {
                    --m_working;
                    m_changed.notify_all();
                    return;
                }
                band = m_next++;
            }
            try {
                if (!painter) {
                    painter.emplace(m_set);
                }
                PngBand drawn = painter->draw(band);
                const std::lock_guard lock(m_mutex);
                m_done[static_cast<std::size_t>(band)] = std::move(drawn);
            } catch (...) {
                const std::lock_guard lock(m_mutex);
                if (!m_failure) {
                    m_failure = std::current_exception();
                }
            }
            m_changed.notify_all();
        }
    }

    const LevelSet& m_set;
    std::mutex m_mutex;
    std::condition_variable m_changed; // a band done, a failure, a worker gone
    std::vector<std::optional<PngBand>> m_done;
    int m_next = 0;
    int m_working = 0;
    bool m_stopped = false;
    std::exception_ptr m_failure;
};

// The sheet's PNG file, the levels drawn told to `progress` as the bands are joined.
std::string sheet_png(const LevelSet& set, const SheetProgress& progress) {
    const int count = set.level_count();
    const SheetBox size = sheet_size(count);
    const int bands = sheet_band_count(count);
    Pictures::built_in(); // made once, before any thread draws with them
    PngFile png(size.width, size.height);
    const auto joined = [&](int band, const PngBand& drawn) {
        png.add(drawn);
        if (progress) {
            progress(sheet_band(band, count).end_index, count);
        }
    };
    SheetWorkers workers(set);
    for (int band = 0; band < bands; ++band) {
        joined(band, workers.take(band));
    }
    return png.finish();
}

} // namespace

SheetBox sheet_size(int levels) {
    const int columns = std::min(std::max(levels, 1), kSheetColumns);
    const int rows = (std::max(levels, 1) + kSheetColumns - 1) / kSheetColumns;
    return {0, 0, kSheetGap + columns * (kSheetPictureWidth + kSheetGap),
            kSheetGap + rows * (kSheetPictureHeight + kSheetLabelHeight + kSheetGap)};
}

SheetBox sheet_picture_box(int index) {
    const int column = index % kSheetColumns;
    const int row = index / kSheetColumns;
    return {kSheetGap + column * (kSheetPictureWidth + kSheetGap),
            kSheetGap + row * (kSheetPictureHeight + kSheetLabelHeight + kSheetGap),
            kSheetPictureWidth, kSheetPictureHeight};
}

SheetBox sheet_label_box(int index) {
    const SheetBox picture = sheet_picture_box(index);
    return {picture.x, picture.y + picture.height, picture.width, kSheetLabelHeight};
}

std::string write_level_picture(const LevelSet& set, int number, const std::string& file) {
    if (std::string refusal = replace_refusal(file); !refusal.empty()) {
        return refusal;
    }
    prepare_drawing();
    return write_png(level_image(set.level(number)), file);
}

std::string write_contact_sheet(const LevelSet& set, const std::string& file,
                                const SheetProgress& progress) {
    const int count = set.level_count();
    if (count > kSheetMostLevels) {
        return "a contact sheet holds at most " + std::to_string(kSheetMostLevels) +
               " levels, and this set has " + std::to_string(count) +
               "; render FILE LEVEL OUT draws the levels one by one";
    }
    // A sheet of many levels takes a while to draw: what cannot take it is refused first.
    if (std::string refusal = replace_refusal(file); !refusal.empty()) {
        return refusal;
    }
    prepare_drawing();
    std::string png;
    try {
        png = sheet_png(set, progress);
    } catch (const std::bad_alloc&) {
        return "there is not enough memory to draw a sheet of " + std::to_string(count) + " levels";
    } catch (const std::exception& error) {
        return error.what();
    }
    return write_png_bytes(png, file);
}

} // namespace nestwright::cli

// render's PNG files and contact sheets: the encoder's bands read back by Qt's own PNG reader,
// a sheet drawn band by band against one drawn whole, and the progress line on a terminal.
#include "cli/png_encoder.h"
#include "cli/render.h"
#include "cli/render_command.h"
#include "core/level_file.h"
#include "drawing/level_drawing.h"
#include "tests/cli/render_levels.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

using namespace nestwright;

namespace {

// ---- the encoder ----

struct EncoderCase {
    const char* name;
    int width;
    int height;
    int bands;
};
void PrintTo(const EncoderCase& c, std::ostream* os) {
    *os << c.name;
}

class PngEncoderTest : public ::testing::TestWithParam<EncoderCase> {
  protected:
    PngEncoderTest() { cli::prepare_drawing(); }
};

// Pixels of every value, alpha too, cut into bands of random heights (some of one row) that
// are compressed by two compressors in turn, as threads would: Qt's reader reads the same
// pixels back, without alpha.
TEST_P(PngEncoderTest, QtReadsBackThePixelsOfEveryBand) {
    const EncoderCase& c = GetParam();
    std::mt19937 rng(static_cast<unsigned>(c.width * 131 + c.height));
    QImage image(c.width, c.height, QImage::Format_ARGB32);
    for (int y = 0; y < c.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < c.width; ++x) {
            // Runs of one colour between random ones, as deflate's matches meet them.
            row[x] = (x / 7 + y) % 3 == 0 ? 0x00404040u : static_cast<QRgb>(rng());
        }
    }
    std::vector<int> cuts;
    std::uniform_int_distribution<int> at(1, std::max(1, c.height - 1));
    for (int k = 1; k < c.bands; ++k) {
        cuts.push_back(at(rng));
    }
    cuts.push_back(0);
    cuts.push_back(c.height);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    cli::PngFile png(c.width, c.height);
    cli::PngBandCompressor compressors[2];
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const auto* first = reinterpret_cast<const std::uint32_t*>(image.constScanLine(cuts[k]));
        png.add(compressors[k % 2].compress_band(first, image.bytesPerLine() / 4, c.width,
                                                 cuts[k + 1] - cuts[k], k + 2 == cuts.size()));
    }
    const std::string file = png.finish();

    QImage read_back;
    ASSERT_TRUE(read_back.loadFromData(QByteArray(file.data(), qsizetype(file.size())), "PNG"));
    EXPECT_EQ(read_back.size(), image.size());
    EXPECT_TRUE(read_back.convertToFormat(QImage::Format_RGB32) ==
                image.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngEncoderTest,
                         ::testing::Values(EncoderCase{"one_pixel", 1, 1, 1},
                                           EncoderCase{"one_column", 1, 300, 7},
                                           EncoderCase{"one_row", 500, 1, 1},
                                           EncoderCase{"canvas", 400, 405, 1},
                                           EncoderCase{"sheet_wide", 840, 700, 9},
                                           EncoderCase{"rows_of_one", 37, 12, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the sheet, band by band ----

// The sheet drawn whole, in one picture, as it was before it was drawn in bands.
QImage sheet_drawn_whole(const LevelSet& set) {
    const cli::SheetBox size = cli::sheet_size(set.level_count());
    QImage sheet(size.width, size.height, QImage::Format_RGB32);
    sheet.fill(QColor(64, 64, 64));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(240, 240, 240));
    for (int index = 0; index < set.level_count(); ++index) {
        QImage canvas(kDrawingWidth, kDrawingHeight, kDrawingFormat);
        canvas.fill(Qt::black);
        paint_grid(canvas, Pictures::built_in(), set.level(index + 1));
        paint_sprites(canvas, Pictures::built_in(), set.level(index + 1));
        const cli::SheetBox picture = cli::sheet_picture_box(index);
        const cli::SheetBox label = cli::sheet_label_box(index);
        painter.drawImage(picture.x, picture.y,
                          canvas.scaled(cli::kSheetPictureWidth, cli::kSheetPictureHeight,
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.drawText(QRect(label.x, label.y, label.width, label.height), Qt::AlignCenter,
                         QStringLiteral("Level %1").arg(index + 1));
    }
    painter.end();
    return sheet;
}

class SheetTest : public test_support::InScratchFolder, public ::testing::Test {
  protected:
    SheetTest() : InScratchFolder("sheet-test") { cli::prepare_drawing(); }
};

// Sets whose last band is full, cut short in its last row of pictures, or of one level; the
// progress is told once a band is joined, in order, ending with every level.
TEST_F(SheetTest, ASheetDrawnInBandsIsTheSheetDrawnWhole) {
    for (const int count : {1, 16, 23, 41}) {
        SCOPED_TRACE(count);
        LevelSet set;
        for (int k = 0; k < count; ++k) {
            set.levels.push_back(k % 3 == 0   ? nestwright::testing::busy_level()
                                 : k % 3 == 1 ? nestwright::testing::ladder_level()
                                              : Level{});
            set.levels.back().elevator = static_cast<std::uint8_t>(k % 20);
        }
        std::vector<int> told;
        const std::string error =
            cli::write_contact_sheet(set, "sheet.png", [&](int drawn, int all) {
                EXPECT_EQ(all, count);
                told.push_back(drawn);
            });
        ASSERT_EQ(error, "");
        QImage drawn;
        ASSERT_TRUE(drawn.load(QStringLiteral("sheet.png"), "PNG"));
        EXPECT_TRUE(drawn.convertToFormat(QImage::Format_RGB32) == sheet_drawn_whole(set));
        ASSERT_FALSE(told.empty());
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_EQ(told.back(), count);
    }
}

// ---- progress on a terminal ----

#ifndef _WIN32

// A pseudo-terminal that passes bytes through unchanged, for a program's standard error.
class Terminal {
  public:
    Terminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            return;
        }
        m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        termios settings{};
        if (m_slave >= 0 && tcgetattr(m_slave, &settings) == 0) {
            cfmakeraw(&settings);
            tcsetattr(m_slave, TCSANOW, &settings);
        }
    }
    ~Terminal() {
        close_slave();
        if (m_master >= 0) {
            close(m_master);
        }
    }
    bool ok() const { return m_master >= 0 && m_slave >= 0; }
    int slave() const { return m_slave; }
    void close_slave() {
        if (m_slave >= 0) {
            close(m_slave);
            m_slave = -1;
        }
    }
    // What was written to the terminal, once every program writing to it has closed it.
    std::string written() {
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                return text; // EIO: no program holds the terminal any more
            }
        }
    }

  private:
    int m_master = -1;
    int m_slave = -1;
};

struct TerminalRun {
    int code = -1;
    std::string out;
    std::string err;
};

// nestwright-cli with its standard error on a terminal, as a user at one runs it.
TerminalRun run_at_terminal(const QStringList& arguments) {
    Terminal terminal;
    if (!terminal.ok()) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    const int slave = terminal.slave();
    QProcess tool;
    tool.setChildProcessModifier([slave] { dup2(slave, STDERR_FILENO); });
    tool.start(QStringLiteral(NESTWRIGHT_CLI_PROGRAM), arguments);
    TerminalRun run;
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "the tool did not end";
        return run;
    }
    terminal.close_slave();
    run.code = tool.exitCode();
    run.out = tool.readAllStandardOutput().toStdString();
    run.err = terminal.written();
    return run;
}

// "\rlevels drawn: N of ALL" again and again, N growing to ALL, then the line blanked.
void expect_progress(const std::string& err, int all) {
    const std::string suffix = " of " + std::to_string(all);
    std::size_t at = 0;
    int last = 0;
    std::size_t widest = 0;
    while (at < err.size() && err.compare(at, 15, "\rlevels drawn: ") == 0) {
        const std::size_t end = err.find('\r', at + 1);
        ASSERT_NE(end, std::string::npos) << err;
        const std::string line = err.substr(at + 1, end - at - 1);
        ASSERT_EQ(line.substr(line.size() - suffix.size()), suffix) << line;
        const int drawn = std::stoi(line.substr(14));
        EXPECT_GT(drawn, last) << line;
        last = drawn;
        widest = std::max(widest, line.size());
        at = end;
    }
    EXPECT_EQ(last, all) << err;
    EXPECT_EQ(err.substr(at), "\r" + std::string(widest, ' ') + "\r") << err;
}

class ProgressTest : public SheetTest {};

TEST_F(ProgressTest, ASheetShowsItsLevelsDrawnOnATerminalAndClearsTheLine) {
    LevelSet set;
    for (int k = 0; k < 30; ++k) {
        set.levels.push_back(nestwright::testing::busy_level());
    }
    test_support::write_file_bytes("set.txt", level_file_text(set));

    const TerminalRun sheet = run_at_terminal({"render", "set.txt", "--sheet", "sheet.png"});
    EXPECT_EQ(sheet.code, 0);
    EXPECT_EQ(sheet.out, "sheet.png: written, sheet of 30 levels, version 102\n");
    expect_progress(sheet.err, 30);

    // One level is drawn at once: no progress. A sheet refused before drawing: its error alone.
    const TerminalRun one = run_at_terminal({"render", "set.txt", "3", "one.png"});
    EXPECT_EQ(one.code, 0);
    EXPECT_EQ(one.err, "");
    const TerminalRun refused = run_at_terminal({"render", "set.txt", "--sheet", "."});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err.rfind("error: cannot write .: ", 0), 0u) << refused.err;
    EXPECT_EQ(refused.err.find("levels drawn"), std::string::npos) << refused.err;

    // Standard error a pipe: nothing but what it got before.
    QProcess piped;
    piped.start(QStringLiteral(NESTWRIGHT_CLI_PROGRAM),
                {QStringLiteral("render"), QStringLiteral("set.txt"), QStringLiteral("--sheet"),
                 QStringLiteral("sheet.png")});
    ASSERT_TRUE(piped.waitForFinished(60000));
    EXPECT_EQ(piped.exitCode(), 0);
    EXPECT_EQ(piped.readAllStandardError().toStdString(), "");
}

#endif

} // namespace

// The Windows editor, nestwright.exe of the cross build, driven under wine as a person would
// drive it on Windows: on a virtual X server of the test's own with a window manager, in a
// wine prefix of the test's own that holds the fonts a Windows machine has (wine's own, from
// Debian's fonts-wine, MS Sans Serif among them). It starts on a game folder, loads a file
// from the list, paints, types a chicken, saves and starts the Windows stand-in game with
// Test Level. What it did is checked on the files it wrote and on the window's pixels: the
// level's pictures and the banner as the assets hold them, and every letter of every caption
// drawn, compared with the same text drawn here in the font the look asks for.
#include "core/level_file.h"
#include "core/level_file_reader.h"
#include "core/level_set.h"
#include "tests/e2e/editor_screen.h"
#include "tests/support/silent_prompts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace nestwright {
namespace {

using namespace e2e;

// Starting wine and making a prefix take seconds, more on a loaded machine.
constexpr int kWineTimeoutMs = 120000;

const QString kNoticeTitle = QStringLiteral("Hatchrun Level Editor");

// A path of this machine as a Windows program under wine names it: on the drive Z:.
QString windows_path(const QString& path) {
    return QStringLiteral("Z:") + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// ---------------------------------------------------------------------------------------------
// A wine prefix of the test's own, shown on the test's screen; every wine process of it is
// ended with it.
class WinePrefix {
  public:
    ~WinePrefix() { end(); }

    // Returns why the prefix could not be made, or an empty text.
    QString make(const QString& folder, const QString& display) {
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : m_environment.keys()) {
            if (name.startsWith(QLatin1String("QT_")) || name.startsWith(QLatin1String("WINE"))) {
                m_environment.remove(name);
            }
        }
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_environment.insert(QStringLiteral("WINEPREFIX"), folder);
        m_environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
        m_environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // No .NET or browser runtime, whose installers would ask; no menu entries.
        m_environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                             QStringLiteral("mscoree,mshtml,winemenubuilder.exe=d"));
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_folder = folder;

        QProcess boot;
        boot.setProcessEnvironment(m_environment);
        boot.setProcessChannelMode(QProcess::MergedChannels);
        boot.start(QStringLiteral(NESTWRIGHT_WINE),
                   {QStringLiteral("wineboot"), QStringLiteral("--init")});
        if (!boot.waitForFinished(kWineTimeoutMs)) {
            boot.kill();
            boot.waitForFinished();
            return QStringLiteral("wineboot did not end: ") +
                   QString::fromLocal8Bit(boot.readAll());
        }
        // A Windows machine keeps its fonts in the Windows folder; wine keeps its own apart.
        const QString fonts = QDir(folder).filePath(QStringLiteral("drive_c/windows/Fonts"));
        if (!QDir().mkpath(fonts)) {
            return QStringLiteral("no fonts folder in the prefix: ") + fonts;
        }
        QDirIterator wine_fonts(QStringLiteral(NESTWRIGHT_WINE_FONTS), QDir::Files);
        int linked = 0;
        while (wine_fonts.hasNext()) {
            const QString font = wine_fonts.next();
            linked += QFile::link(font, QDir(fonts).filePath(QFileInfo(font).fileName())) ? 1 : 0;
        }
        if (linked == 0) {
            return QStringLiteral("no fonts in " NESTWRIGHT_WINE_FONTS " (fonts-wine)");
        }
        return {};
    }

    const QProcessEnvironment& environment() const { return m_environment; }

    // Ends every process of the prefix and waits for its server to go.
    void end() {
        if (m_folder.isEmpty()) {
            return;
        }
        for (const char* how : {"-k", "-w"}) {
            QProcess server;
            server.setProcessEnvironment(m_environment);
            server.start(QStringLiteral(NESTWRIGHT_WINESERVER), {QLatin1String(how)});
            if (!server.waitForFinished(kWineTimeoutMs)) {
                server.kill();
                server.waitForFinished();
            }
        }
        m_folder.clear();
    }

  private:
    QString m_folder;
    QProcessEnvironment m_environment;
};

// ---------------------------------------------------------------------------------------------
// The Windows editor under wine, started in a folder as a user starts it.
class WindowsEditor {
  public:
    ~WindowsEditor() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    void start(const WinePrefix& prefix, const QString& folder, const QString& log_path) {
        m_log_path = log_path;
        m_process.setProcessEnvironment(prefix.environment());
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(log_path);
        m_process.start(QStringLiteral(NESTWRIGHT_WINE),
                        {QStringLiteral(NESTWRIGHT_WINDOWS_EDITOR)});
        if (!m_process.waitForStarted(kWineTimeoutMs)) {
            ADD_FAILURE() << "wine did not start: " << m_process.errorString().toStdString();
        }
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QString log() const { return QString::fromLocal8Bit(file_bytes(m_log_path)); }

  private:
    QProcess m_process;
    QString m_log_path;
};

// ---------------------------------------------------------------------------------------------
// Captions, and how to tell that each of their letters is drawn.

// A line of a caption and the part of the window it is drawn in (client pixels), with
// nothing else in that part but the background and, on a frame, its top line.
struct CaptionLine {
    QString text;
    QRect area;
    bool bold_underlined = false;
    bool on_a_frame_line = false;
};

// Controls inside a frame are placed in twips from the frame's top-left corner.
QRect in_frame(QPoint frame, int left, int top, int width, int height) {
    return {frame + QPoint(twips(left), twips(top)), QSize(twips(width), twips(height))};
}

// A button's face, a pixel clear of its 2-pixel edges.
QRect face(const QRect& button) {
    return button.adjusted(3, 3, -3, -3);
}

// A frame's caption band: the height of a caption, clear of the frame's left and right lines.
QRect caption_band(const QRect& frame) {
    return {frame.x() + 3, frame.y(), frame.width() - 6, 13};
}

std::vector<CaptionLine> main_window_captions() {
    const QRect load_frame(0, 0, 71, 110);
    const QRect details_frame(0, 110, 71, 137);
    const QRect tools_frame(0, 248, 71, 129);
    const QRect objects_frame(480, 0, 97, 243);
    const QRect start_frame(480, 243, 97, 57);
    const QRect save_frame(480, 364, 97, 65);
    // Its caption is wrapped to two lines that fill the button to within its edge.
    const QRect insert_level = QRect(488, 334, 81, 27).adjusted(2, 2, -2, -2);
    std::vector<CaptionLine> captions{
        {QStringLiteral("Load File:"), caption_band(load_frame), false, true},
        {QStringLiteral("File Details:"), caption_band(details_frame), false, true},
        {QStringLiteral("Tools:"), caption_band(tools_frame), false, true},
        {QStringLiteral("Object Positions"), caption_band(objects_frame), false, true},
        {QStringLiteral("Start Position"), caption_band(start_frame), false, true},
        {QStringLiteral("Save File:"), caption_band(save_frame), false, true},
        {QStringLiteral("Test Level"), face(QRect(0, 380, 70, 49)), true},
        {QStringLiteral("Copy Level"), face(QRect(488, 302, 81, 17))},
        {QStringLiteral("Paste Level"), face(QRect(488, 318, 81, 17))},
        {QStringLiteral("Insert New"), insert_level.adjusted(0, 0, 0, -11)},
        {QStringLiteral("Level"), insert_level.adjusted(0, 12, 0, 0)},
        {QStringLiteral("Load File"), face(in_frame(load_frame.topLeft(), 120, 1080, 855, 255))},
        {QStringLiteral("New File"), face(in_frame(load_frame.topLeft(), 120, 1320, 855, 255))},
        {QStringLiteral("Previous"), face(in_frame(details_frame.topLeft(), 120, 1200, 855, 375))},
        {QStringLiteral("Next"), face(in_frame(details_frame.topLeft(), 120, 1560, 855, 375))},
        {QStringLiteral("Save File"), face(in_frame(save_frame.topLeft(), 120, 600, 1215, 255))},
        {QStringLiteral("Chickens:"), in_frame(objects_frame.topLeft(), 360, 240, 735, 255)},
        {QStringLiteral("X                 Y"),
         in_frame(objects_frame.topLeft(), 240, 480, 975, 255)},
        {QStringLiteral("Elevator:"), in_frame(objects_frame.topLeft(), 360, 3080, 735, 255)},
        {QStringLiteral("X                 Y"),
         in_frame(start_frame.topLeft(), 240, 240, 975, 255)},
    };
    return captions;
}

// The font the look asks for, MS Sans Serif at 8 points, whose cells are 13 pixels high:
// wine's own, from Debian's fonts-wine. Its TrueType file holds the same letters as the
// raster font wine draws with, and the widths that FreeType reads right.
std::optional<QFont> reference_font() {
    static const int loaded = QFontDatabase::addApplicationFont(
        QStringLiteral(NESTWRIGHT_WINE_FONTS "/ms_sans_serif.ttf"));
    if (loaded < 0) {
        return std::nullopt;
    }
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(font).family() != font.family() || QFontMetrics(font).height() != 13) {
        return std::nullopt;
    }
    return font;
}

// The columns of a line of text that hold ink, as Windows draws it in the reference font,
// from the line's origin, and which letter each column belongs to (-1 for a blank). Windows
// draws a raster font bold by striking each letter again a pixel to its right, a pixel
// further on for each letter before it.
struct Reference {
    std::vector<bool> ink;
    std::vector<int> letter;
};

Reference reference_columns(const QString& text, const QFont& font, bool bold) {
    const QFontMetrics metrics(font);
    const auto advance = [&](qsizetype letters) {
        return metrics.horizontalAdvance(text.left(letters)) + (bold ? int(letters) : 0);
    };
    QImage image(advance(text.size()) + 2, metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    Reference reference;
    reference.letter.assign(static_cast<std::size_t>(image.width()), -1);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < text.size(); ++i) {
            for (int strike = 0; strike <= (bold ? 1 : 0); ++strike) {
                painter.drawText(advance(i) + strike, metrics.ascent(), text.mid(i, 1));
            }
            for (int x = advance(i); x < advance(i + 1) && !text.at(i).isSpace(); ++x) {
                reference.letter[static_cast<std::size_t>(x)] = static_cast<int>(i);
            }
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height(); ++y) {
            ink = ink || image.pixel(x, y) != qRgb(255, 255, 255);
        }
        reference.ink.push_back(ink);
    }
    return reference;
}

QRgb most_common(const QHash<QRgb, int>& counts, std::optional<QRgb> other_than = {}) {
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most && (!other_than || it.key() != *other_than)) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}

// Each letter of the caption line shows at least one pixel of the caption's colour within
// its own columns; the letters are placed as the reference font places them, from the first
// pixel of ink. Rows of a frame's line and an underline are left out, as they run under
// every letter.
::testing::AssertionResult every_letter_drawn(const QImage& area, const CaptionLine& caption,
                                              const QFont& font) {
    // Which pixels may be the caption's: on a button, those unlike the row's background (its
    // face is shaded from top to bottom), but not a row that an underline crosses; on a
    // frame, those unlike the frame's background, and on the rows of the frame's line only
    // those in the gap the line leaves for the caption.
    std::vector<int> from(static_cast<std::size_t>(area.height()), 0);
    std::vector<int> to(static_cast<std::size_t>(area.height()), area.width() - 1);
    std::vector<QRgb> background(static_cast<std::size_t>(area.height()), area.pixel(0, 0));
    for (int y = 0; y < area.height(); ++y) {
        const auto row = static_cast<std::size_t>(y);
        QHash<QRgb, int> counts;
        for (int x = 0; x < area.width(); ++x) {
            ++counts[area.pixel(x, y)];
        }
        if (!caption.on_a_frame_line) {
            background[row] = most_common(counts);
            if (area.width() - counts.value(background[row]) > area.width() / 2) {
                to[row] = -1; // an underline
            }
        } else if (area.pixel(0, y) != background[row]) {
            while (from[row] < area.width() && area.pixel(from[row], y) == area.pixel(0, y)) {
                ++from[row];
            }
            while (to[row] >= 0 && area.pixel(to[row], y) == area.pixel(area.width() - 1, y)) {
                --to[row];
            }
        }
    }
    const auto is_ink = [&](int x, int y) {
        const auto row = static_cast<std::size_t>(y);
        return x >= from[row] && x <= to[row] && area.pixel(x, y) != background[row];
    };
    QHash<QRgb, int> ink_counts;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (is_ink(x, y)) {
                ++ink_counts[area.pixel(x, y)];
            }
        }
    }
    if (ink_counts.isEmpty()) {
        return ::testing::AssertionFailure()
               << "\"" << caption.text.toStdString() << "\" draws no pixel at all";
    }
    const QRgb colour = most_common(ink_counts);
    const auto ink_in_column = [&](int x) {
        for (int y = 0; y < area.height(); ++y) {
            if (is_ink(x, y) && area.pixel(x, y) == colour) {
                return true;
            }
        }
        return false;
    };
    // The line's first column of ink stands where the reference's does; from there on, the
    // same columns hold ink.
    const QString text = caption.text.trimmed();
    const Reference reference = reference_columns(text, font, caption.bold_underlined);
    int first = 0;
    while (first < area.width() && !ink_in_column(first)) {
        ++first;
    }
    int reference_first = 0;
    while (!reference.ink[static_cast<std::size_t>(reference_first)]) {
        ++reference_first;
    }
    const int origin = first - reference_first;
    for (int x = 0; x < area.width(); ++x) {
        const int at = x - origin;
        const bool expected = at >= 0 && at < int(reference.ink.size()) &&
                              reference.ink[static_cast<std::size_t>(at)];
        if (ink_in_column(x) == expected) {
            continue;
        }
        const int letter = at >= 0 && at < int(reference.letter.size())
                               ? reference.letter[static_cast<std::size_t>(at)]
                               : -1;
        const std::string which = letter < 0
                                      ? std::string("a blank")
                                      : "the '" + QString(text.at(letter)).toStdString() + "'";
        return ::testing::AssertionFailure()
               << "column " << x << " of \"" << caption.text.toStdString() << "\" (at "
               << caption.area.x() << "," << caption.area.y() << ", in " << which << ") "
               << (expected ? "draws no pixel" : "draws a pixel where none belongs");
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------

class WindowsEditorUnderWine : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const QString& tool :
             {QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("openbox")}) {
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                FAIL() << tool.toStdString() << " is not installed; scripts/setup installs it";
            }
        }
        ASSERT_TRUE(QFileInfo(QStringLiteral(NESTWRIGHT_WINDOWS_EDITOR)).isFile())
            << NESTWRIGHT_WINDOWS_EDITOR " is not built (scripts/run-windows-tests builds it)";
        ASSERT_TRUE(m_temp.isValid());
        const QDir temp(m_temp.path());
        m_start_folder = temp.filePath(QStringLiteral("start"));
        m_game_folder = temp.filePath(QStringLiteral("game folder"));
        for (const char* folder : {"start", "game folder", "screen", "openbox", "prefix"}) {
            ASSERT_TRUE(temp.mkpath(QLatin1String(folder))) << folder;
        }
        QString error = m_screen.start(temp.filePath(QStringLiteral("screen")));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_person = std::make_unique<Person>(m_screen.display());
        error =
            m_window_manager.start(m_screen.display(), temp.filePath(QStringLiteral("openbox")));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        error = m_prefix.make(temp.filePath(QStringLiteral("prefix")), m_screen.display());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "--- editor output ---\n" << m_editor.log().toStdString() << std::endl;
            const QString path = qEnvironmentVariable("NESTWRIGHT_E2E_SCREENSHOT");
            if (!path.isEmpty() && !m_screen.display().isEmpty()) {
                m_screen.grab(QRect(QPoint(0, 0), kScreenSize)).save(path);
            }
        }
    }

    QString game_file(const char* name) const {
        return QDir(m_game_folder).filePath(QLatin1String(name));
    }

    QString wait_for_window(const QString& title) {
        QString id;
        wait_until([&] {
            id = m_person->window_titled(title);
            return !id.isEmpty() || !m_editor.running();
        });
        return id;
    }

    QTemporaryDir m_temp;
    QString m_start_folder;
    QString m_game_folder;
    VirtualScreen m_screen;
    std::unique_ptr<Person> m_person;
    WindowManager m_window_manager; // ends after wine, before the X server
    WinePrefix m_prefix;
    WindowsEditor m_editor;
};

TEST_F(WindowsEditorUnderWine, LoadsPaintsSavesAndTestsALevelWithEveryCaptionLegible) {
    const QImage wall = tile_picture("wall");
    const QImage banner = QImage(QStringLiteral(NESTWRIGHT_ASSETS_DIR "/banner.bmp"))
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(wall.isNull() || banner.isNull()) << "the pictures in assets/ cannot be read";
    ASSERT_TRUE(QFile::copy(QStringLiteral(NESTWRIGHT_EXAMPLES_DIR "/henhouse.txt"),
                            game_file("henhouse.txt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NESTWRIGHT_WINDOWS_GAME), game_file("hatchrun.exe")));
    {
        // hatchrun.txt as a Windows user writes it: the game folder on its drive.
        QFile folder_file(QDir(m_start_folder).filePath(QStringLiteral("hatchrun.txt")));
        ASSERT_TRUE(folder_file.open(QIODevice::WriteOnly));
        folder_file.write(windows_path(m_game_folder).toLocal8Bit() + "\r\n");
    }
    test_support::SilentPrompts prompts;
    ReadOutcome henhouse = read_level_bytes(
        file_bytes(QStringLiteral(NESTWRIGHT_EXAMPLES_DIR "/henhouse.txt")).toStdString(), prompts);
    ASSERT_TRUE(henhouse.loaded) << henhouse.reason;

    m_editor.start(m_prefix, m_start_folder,
                   QDir(m_temp.path()).filePath(QStringLiteral("editor.log")));
    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    e2e::WindowFrame frame;
    ASSERT_TRUE(wait_until([&] {
        frame = e2e::window_frame(m_screen.display().toStdString(), main.toULong());
        return frame.error.empty() && frame.extents_reported;
    })) << "the window manager did not frame the window";
    const QPoint window(frame.x, frame.y);
    EXPECT_EQ(QSize(frame.width, frame.height), kMainSize);

    // Load the one level file of the list.
    m_person->click(window + main_window::kFirstListEntry);
    m_person->click(window + main_window::kLoadFile);
    EXPECT_TRUE(wait_until([&] {
        return m_screen.grab(cell_area(window, {20, 27})) == wall;
    })) << "level 1's floor was not drawn";
    const Level& first = henhouse.set.level(1);

    // Paint a wall into the empty top row, and stand chicken 1 at column 5, row 3.
    const Cell painted{3, 1};
    ASSERT_EQ(first.cell(painted.row, painted.column), tile::empty);
    m_person->click(cell_target(window, painted));
    EXPECT_TRUE(wait_until([&] { return m_screen.grab(cell_area(window, painted)) == wall; }))
        << "the painted wall was not drawn";
    m_person->click(window + main_window::kChicken1X);
    m_person->key(QStringLiteral("ctrl+a"));
    m_person->type(QStringLiteral("5"));
    m_person->click(window + main_window::kChicken1Y);
    m_person->key(QStringLiteral("ctrl+a"));
    m_person->type(QStringLiteral("3"));

    // Save under a typed name.
    m_person->click(window + main_window::kSaveName);
    m_person->key(QStringLiteral("ctrl+a"));
    m_person->type(QStringLiteral("road.txt"));
    m_person->click(window + main_window::kSaveFile);
    LevelSet expected_set = henhouse.set;
    set_cell(expected_set, 1, painted.row, painted.column, tile::wall);
    set_chicken_x(expected_set, 1, 1, 5);
    set_chicken_y(expected_set, 1, 1, 3);
    const QByteArray expected = QByteArray::fromStdString(level_file_text(expected_set));
    wait_until([&] { return file_bytes(game_file("road.txt")) == expected; });
    EXPECT_TRUE(same_bytes(file_bytes(game_file("road.txt")), expected)) << "the saved file";

    // The banner as the assets hold it, question marks and all.
    EXPECT_TRUE(wait_until([&] {
        return m_screen.grab(main_window::kBanner.translated(window)) == banner;
    })) << "the banner is not the picture of the assets";

    // Every letter of every caption is drawn, in the font the look asks for.
    m_person->click(window + main_window::kBackground); // the save frame narrows again
    const std::optional<QFont> font = reference_font();
    ASSERT_TRUE(font) << "MS Sans Serif cannot be loaded from " NESTWRIGHT_WINE_FONTS;
    const QString pictures = qEnvironmentVariable("NESTWRIGHT_E2E_PICTURES");
    if (!pictures.isEmpty()) {
        m_screen.grab(QRect(window, kMainSize))
            .save(QDir(pictures).filePath(QStringLiteral("windows-editor.png")));
    }
    for (const CaptionLine& caption : main_window_captions()) {
        const QImage area = m_screen.grab(caption.area.translated(window));
        EXPECT_TRUE(every_letter_drawn(area, caption, *font));
    }

    // Test Level: the notice, then the game in the game folder on the test file, level 1.
    m_person->click(window + main_window::kTestLevel.center());
    const QString notice = wait_for_window(kNoticeTitle);
    ASSERT_FALSE(notice.isEmpty()) << "Test Level showed no notice";
    ASSERT_TRUE(wait_until([&] { return m_person->focused_window() == notice; }))
        << "the notice did not take the keyboard";
    m_person->key(QStringLiteral("Return"));
    const QByteArray test_file = QByteArray::fromStdString(test_file_text(expected_set, 1));
    EXPECT_TRUE(wait_until([&] {
        return file_bytes(game_file("stand-in-level.txt")) == test_file;
    })) << "the stand-in game did not read the level as temp.txt";
    const QByteArray report = file_bytes(game_file("stand-in-report.txt"));
    EXPECT_TRUE(report.contains("arguments=2\nargument1=temp.txt\nargument2=1\n"))
        << report.toStdString();
    EXPECT_TRUE(report.startsWith("folder=" + windows_path(m_game_folder).toLocal8Bit() + "\n"))
        << report.toStdString();
}

} // namespace
} // namespace nestwright

int main(int argc, char* argv[]) {
    // Drawing the reference captions needs fonts, and fonts a Gui application; no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

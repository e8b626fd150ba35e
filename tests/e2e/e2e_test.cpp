// The real editor, driven from outside its process as a person would drive it: the nestwright
// executable runs on a virtual X server of its own (Xvfb) with the normal X11 platform, and
// the test works its mouse and keyboard with xdotool. Most tests run no window manager, so
// windows sit where the editor puts them; those about the window on a desktop run openbox.
// The test finds windows by title, aims at controls by their layout and watches the screen
// (Xvfb keeps it in a file) to see the editor's answers.
#include "core/level_file.h"
#include "core/level_lint.h"
#include "core/level_set.h"
#include "tests/e2e/editor_screen.h"
#include "tests/e2e/x_window_close.h"
#include "tests/e2e/x_window_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <memory>
#include <string>

namespace nestwright {
namespace {

using namespace e2e;

// ---------------------------------------------------------------------------------------------
// The editor's process, started as a user starts it: in a folder, with no arguments.
class EditorProcess {
  public:
    ~EditorProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // `extra` holds variables to set beyond the test's own environment.
    void start(const QString& folder, const QString& display, const QString& log_path,
               const QProcessEnvironment& extra = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(extra);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        // Nothing of a desktop the tests may be started from: no Wayland, no session bus.
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        m_log_path = log_path;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_log_path);
        m_process.start(QStringLiteral(NESTWRIGHT_EDITOR), QStringList());
        if (!m_process.waitForStarted(kTimeoutMs)) {
            ADD_FAILURE() << NESTWRIGHT_EDITOR
                          << " did not start: " << m_process.errorString().toStdString();
        }
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // Waits for the program to end by itself; true when it ended normally with exit code 0.
    bool ended_cleanly() {
        if (!wait_until([this] { return m_process.state() == QProcess::NotRunning; })) {
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    QString log() const { return QString::fromLocal8Bit(file_bytes(m_log_path)); }

  private:
    QProcess m_process;
    QString m_log_path;
};

// ---------------------------------------------------------------------------------------------

class EditorEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const QString& tool : {QStringLiteral("Xvfb"), QStringLiteral("xdotool")}) {
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                FAIL() << tool.toStdString() << " is not installed; scripts/setup installs it";
            }
        }
        ASSERT_TRUE(m_temp.isValid());
        const QDir temp(m_temp.path());
        m_start_folder = temp.filePath(QStringLiteral("start"));
        m_game_folder = temp.filePath(QStringLiteral("game folder"));
        const QString screen_folder = temp.filePath(QStringLiteral("screen"));
        for (const QString& folder : {m_start_folder, m_game_folder, screen_folder}) {
            ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        }
        const QString error = m_screen.start(screen_folder, screen_size());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_person = std::make_unique<Person>(m_screen.display());
    }

    // The virtual screen's size; most tests want the small screen of the layout's day.
    virtual QSize screen_size() const { return kScreenSize; }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "--- editor output ---\n"
                      << m_editor.log().toStdString() << "--- Xvfb output ---\n"
                      << m_screen.log().toStdString() << std::endl;
            if (m_window_manager.started()) {
                std::cerr << "--- window manager output ---\n"
                          << m_window_manager.log().toStdString() << std::endl;
            }
            save_screenshot(QRect(QPoint(0, 0), kScreenSize));
        }
    }

    void start_editor(const QProcessEnvironment& extra = {}) {
        m_editor.start(m_start_folder, m_screen.display(),
                       QDir(m_temp.path()).filePath(QStringLiteral("editor.log")), extra);
    }

    // Writes hatchrun.txt naming the game folder, starts the editor and waits for its main
    // window; its id, or empty when it was not shown.
    QString start_editor_on_game_folder() {
        write_game_folder_file();
        start_editor();
        return wait_for_window(kMainTitle);
    }

    // Waits for a window with exactly this title to be shown; its id, or empty on timeout.
    QString wait_for_window(const QString& title) {
        QString id;
        wait_until([&] {
            id = m_person->window_titled(title);
            return !id.isEmpty() || !m_editor.running();
        });
        return id;
    }

    bool wait_until_gone(const QString& title) {
        return wait_until([&] { return m_person->window_titled(title).isEmpty(); });
    }

    // Types `name` over the save name field and presses Save File.
    void save_as(QPoint window, const QString& name) {
        m_person->click(window + main_window::kSaveName);
        m_person->key(QStringLiteral("ctrl+a"));
        m_person->type(name);
        m_person->click(window + main_window::kSaveFile);
    }

    // New File on the main window at `window`, accepting the offered 8 levels.
    void make_new_file(QPoint window) {
        m_person->click(window + main_window::kNewFile);
        const QString prompt = wait_for_window(kNewFileTitle);
        ASSERT_FALSE(prompt.isEmpty()) << "New File asked nothing";
        ASSERT_TRUE(wait_until([&] { return m_person->focused_window() == prompt; }))
            << "the New File prompt did not take the keyboard";
        m_person->key(QStringLiteral("Return"));
        ASSERT_TRUE(wait_until_gone(kNewFileTitle));
    }

    bool cell_shows(QPoint window, Cell cell, const QImage& picture) const {
        return m_screen.grab(cell_area(window, cell)) == picture;
    }

    // Whether every opaque pixel of the sprite shows with its top-left at `at` of the drawing
    // area (the parts inside the drawing area).
    bool sprite_shows(QPoint window, QPoint at, const QImage& sprite) const {
        const QRect drawing(window + main_window::kDrawingArea, QSize(400, 405));
        for (int y = 0; y < sprite.height(); ++y) {
            for (int x = 0; x < sprite.width(); ++x) {
                const QRgb colour = sprite.pixel(x, y);
                const QPoint on_screen = drawing.topLeft() + at + QPoint(x, y);
                if (qAlpha(colour) == 255 && drawing.contains(on_screen) &&
                    m_screen.pixel(on_screen) != (colour | 0xff000000u)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Waits for the canvas to show `picture` in the cell, or (`shown` false) to stop showing it.
    void expect_cell(QPoint window, Cell cell, const QImage& picture, bool shown,
                     const char* what) {
        EXPECT_TRUE(wait_until([&] { return cell_shows(window, cell, picture) == shown; }))
            << "cell (" << cell.column << ", " << cell.row << ") "
            << (shown ? "never showed " : "still shows ") << what;
    }

    // Closes the window as its close box would and expects the program to end normally.
    void close_and_expect_exit(const QString& window) {
        const std::string error =
            e2e::request_window_close(m_screen.display().toStdString(), window.toULong());
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_TRUE(m_editor.ended_cleanly()) << "the editor did not end normally on close";
    }

    // The picture of the screen area, written where NESTWRIGHT_E2E_SCREENSHOT says.
    void save_screenshot(const QRect& area) const {
        const QString path = qEnvironmentVariable("NESTWRIGHT_E2E_SCREENSHOT");
        if (!path.isEmpty() && !m_screen.display().isEmpty()) {
            EXPECT_TRUE(m_screen.grab(area).save(path)) << path.toStdString();
        }
    }

    // Writes the picture of the screen area as `name` into the folder that
    // NESTWRIGHT_E2E_PICTURES names (the README's pictures are made so), if it names one.
    void save_picture(const char* name, const QRect& area) const {
        const QString folder = qEnvironmentVariable("NESTWRIGHT_E2E_PICTURES");
        if (!folder.isEmpty()) {
            const QString path = QDir(folder).filePath(QLatin1String(name));
            EXPECT_TRUE(m_screen.grab(area).save(path)) << path.toStdString();
        }
    }

    QString folder_file(const QString& folder, const char* name) const {
        return QDir(folder).filePath(QLatin1String(name));
    }

    void write_game_folder_file() {
        QFile game_folder_file(folder_file(m_start_folder, "hatchrun.txt"));
        ASSERT_TRUE(game_folder_file.open(QIODevice::WriteOnly));
        game_folder_file.write(m_game_folder.toLocal8Bit() + "\r\n");
    }

    // Runs openbox on the test's screen; fails the test when it is not installed.
    void start_window_manager() {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            FAIL() << "openbox is not installed; scripts/setup installs it";
        }
        const QString folder = QDir(m_temp.path()).filePath(QStringLiteral("openbox"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString error = m_window_manager.start(m_screen.display(), folder);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // The window's place as the X server has it: the client area on the screen, and the
    // frame the window manager drew around it.
    e2e::WindowFrame frame_of(const QString& window) const {
        return e2e::window_frame(m_screen.display().toStdString(), window.toULong());
    }
    static QRect client_rect(const e2e::WindowFrame& frame) {
        return {frame.x, frame.y, frame.width, frame.height};
    }
    static QRect outer_rect(const e2e::WindowFrame& frame) {
        return client_rect(frame).adjusted(-frame.left, -frame.top, frame.right, frame.bottom);
    }

    // Waits for the window manager to frame the window and expects the outer rectangle,
    // title bar and borders included, centred on the screen within a pixel.
    void expect_centred_by_outer_size(const QString& window) {
        e2e::WindowFrame frame;
        // Twice the distance of the outer rectangle's centre from the screen's.
        const auto off_centre = [&] {
            const QRect outer = outer_rect(frame);
            return QPoint(2 * outer.x() + outer.width() - kScreenSize.width(),
                          2 * outer.y() + outer.height() - kScreenSize.height());
        };
        const bool centred = wait_until([&] {
            frame = frame_of(window);
            const QPoint off = off_centre();
            return frame.error.empty() && frame.extents_reported && std::abs(off.x()) <= 2 &&
                   std::abs(off.y()) <= 2;
        });
        ASSERT_TRUE(frame.error.empty()) << frame.error;
        ASSERT_TRUE(frame.extents_reported) << "the window manager reported no frame";
        EXPECT_GT(frame.top, 0) << "the window manager drew no title bar";
        const QRect outer = outer_rect(frame);
        EXPECT_TRUE(centred) << "the outer rectangle " << outer.width() << "x" << outer.height()
                             << " is at " << outer.x() << "," << outer.y() << ", its centre off by "
                             << off_centre().x() / 2.0 << "," << off_centre().y() / 2.0;
    }

    QTemporaryDir m_temp;
    QString m_start_folder;
    QString m_game_folder;
    VirtualScreen m_screen;
    std::unique_ptr<Person> m_person;
    WindowManager m_window_manager; // ends after the editor, before the X server
    EditorProcess m_editor;         // after the screen: it ends before the X server does
};

TEST_F(EditorEndToEnd, FirstRunAsksForTheGameFolderWritesItAndOpensTheMainWindow) {
    start_editor();
    const QString dialog = wait_for_window(kDialogTitle);
    ASSERT_FALSE(dialog.isEmpty()) << "the first-run dialog was not shown";
    const QRect dialog_rect = m_person->geometry(dialog);
    EXPECT_EQ(dialog_rect.size(), kDialogSize);
    EXPECT_PRED2(within_two_pixels, dialog_rect.topLeft(), centred_on_screen(kDialogSize));

    // The field offers C:\Hatchrun\; a person selects it all and types over it.
    m_person->click(dialog_rect.topLeft() + first_run::kFolderField);
    m_person->key(QStringLiteral("ctrl+a"));
    m_person->type(m_game_folder);
    m_person->click(dialog_rect.topLeft() + first_run::kConfirmButton);

    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    EXPECT_TRUE(wait_until_gone(kDialogTitle)) << "the first-run dialog stayed open";
    EXPECT_EQ(file_bytes(folder_file(m_start_folder, "hatchrun.txt")),
              m_game_folder.toLocal8Bit() + "\r\n");
    const QRect main_rect = m_person->geometry(main);
    EXPECT_EQ(main_rect.size(), kMainSize);
    EXPECT_PRED2(within_two_pixels, main_rect.topLeft(), centred_on_screen(kMainSize));

    close_and_expect_exit(main);
}

TEST_F(EditorEndToEnd, NewSetPaintedSavedAndLoadedBackFromTheList) {
    const QImage wall = tile_picture("wall");
    const QImage egg = tile_picture("egg");
    const QImage man = sprite_picture("man");
    const QImage bird = sprite_picture("bird");
    ASSERT_FALSE(wall.isNull() || egg.isNull() || man.isNull() || bird.isNull())
        << "the pictures in assets/ cannot be read";
    write_game_folder_file();

    start_editor();
    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    const QPoint window = m_person->geometry(main).topLeft();

    ASSERT_NO_FATAL_FAILURE(make_new_file(window));

    // A click paints the chosen tool, the wall.
    const Cell clicked{3, 5};
    m_person->click(cell_target(window, clicked));
    expect_cell(window, clicked, wall, true, "the wall");

    // A drag paints every cell the pointer passes; each step waits for its cell so that no
    // pointer motion is merged into the next.
    const std::array<Cell, 4> dragged{{{5, 10}, {6, 10}, {7, 10}, {8, 10}}};
    m_person->press(cell_target(window, dragged[0]), 1);
    expect_cell(window, dragged[0], wall, true, "the wall");
    for (std::size_t i = 1; i < dragged.size(); ++i) {
        m_person->move(cell_target(window, dragged[i]));
        expect_cell(window, dragged[i], wall, true, "the wall");
    }
    m_person->release(1);

    // The right button erases.
    const Cell erased = dragged[2];
    m_person->click(cell_target(window, erased), 3);
    expect_cell(window, erased, wall, false, "the wall");

    // Another tool from the palette.
    const Cell egg_cell{10, 20};
    m_person->click(window + main_window::kEggPicture);
    m_person->click(cell_target(window, egg_cell));
    expect_cell(window, egg_cell, egg, true, "the egg");

    // Chicken 1 at column 5, row 3 from the bottom.
    constexpr int chicken_x = 5;
    constexpr int chicken_y = 3;
    m_person->click(window + main_window::kChicken1X);
    m_person->type(QString::number(chicken_x));
    m_person->click(window + main_window::kChicken1Y);
    m_person->type(QString::number(chicken_y));

    // Save under a typed name.
    save_as(window, QStringLiteral("road.txt"));

    LevelSet painted;
    set_version_x100(painted, 102.0f);
    new_level_set(painted, 8);
    set_cell(painted, 1, clicked.row, clicked.column, tile::wall);
    for (const Cell& cell : dragged) {
        set_cell(painted, 1, cell.row, cell.column, tile::wall);
    }
    set_cell(painted, 1, erased.row, erased.column, tile::empty);
    set_cell(painted, 1, egg_cell.row, egg_cell.column, tile::egg);
    set_chicken_x(painted, 1, 1, chicken_x);
    set_chicken_y(painted, 1, 1, chicken_y);
    const QByteArray expected = QByteArray::fromStdString(level_file_text(painted));

    const QString saved = folder_file(m_game_folder, "road.txt");
    wait_until([&] { return file_bytes(saved) == expected; });
    EXPECT_TRUE(same_bytes(file_bytes(saved), expected)) << "the saved file";

    // A change after saving, which loading the file must undo; the egg is still the tool.
    const Cell unsaved{12, 8};
    m_person->click(cell_target(window, unsaved));
    expect_cell(window, unsaved, egg, true, "the egg");

    // Load the file back: pick it in the list (which lists the files anew as it takes the
    // focus), then Load File.
    m_person->click(window + main_window::kFirstListEntry);
    m_person->click(window + main_window::kLoadFile);
    expect_cell(window, unsaved, egg, false, "the unsaved egg after loading");
    EXPECT_TRUE(cell_shows(window, clicked, wall));
    EXPECT_TRUE(cell_shows(window, dragged[0], wall));
    EXPECT_TRUE(cell_shows(window, dragged[3], wall));
    EXPECT_FALSE(cell_shows(window, erased, wall));
    EXPECT_TRUE(cell_shows(window, egg_cell, egg));
    EXPECT_TRUE(same_bytes(file_bytes(saved), expected)) << "the file after loading it";

    // The loaded level's sprites come back by themselves: the man at his start (0, 0) in the
    // top-left corner, and the hen of chicken 1 standing in her column, in grid row 28 - y.
    const QPoint man_at(0, 0);
    const QPoint hen_at(20 * chicken_x - 20, (28 - chicken_y) * 15 - 30);
    EXPECT_TRUE(wait_until([&] {
        return sprite_shows(window, man_at, man) && sprite_shows(window, hen_at, bird);
    })) << "the man and the hen did not show on the loaded level";

    save_screenshot(QRect(window, kMainSize));
    close_and_expect_exit(main);
}

// Keys typed with no delay come while the refresh that the key before asked for is running:
// each is handled there, and the field is rewritten before the next comes, so the burst
// stores what the keys typed one by one store ("1x" shows 1 before the 5 comes).
TEST_F(EditorEndToEnd, KeysTypedWithNoDelayStoreWhatTheyStoreTypedOneByOne) {
    write_game_folder_file();
    start_editor();
    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    const QPoint window = m_person->geometry(main).topLeft();
    ASSERT_NO_FATAL_FAILURE(make_new_file(window));

    m_person->click(window + main_window::kChicken1X);
    m_person->type_at_once(QStringLiteral("1x5"));
    m_person->click(window + main_window::kChicken1Y);
    m_person->type_at_once(QStringLiteral("2y6"));
    m_person->click(window + main_window::kElevator);
    m_person->key(QStringLiteral("ctrl+a"));
    m_person->type_at_once(QStringLiteral("1a5"));
    save_as(window, QStringLiteral("burst.txt"));

    LevelSet typed;
    set_version_x100(typed, 102.0f);
    new_level_set(typed, 8);
    set_chicken_x(typed, 1, 1, 15);
    set_chicken_y(typed, 1, 1, 26);
    set_elevator(typed, 1, 15);
    const QByteArray expected = QByteArray::fromStdString(level_file_text(typed));
    const QString saved = folder_file(m_game_folder, "burst.txt");
    wait_until([&] { return file_bytes(saved) == expected; });
    EXPECT_TRUE(same_bytes(file_bytes(saved), expected)) << "the saved file";
    close_and_expect_exit(main);
}

// The editor's one setting is hatchrun.txt. An earlier build ended as soon as its window was
// shown when NESTWRIGHT_EXIT_WHEN_SHOWN was set, for its start-up benchmark.
TEST_F(EditorEndToEnd, TakesNoEnvironmentVariable) {
    write_game_folder_file();
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("NESTWRIGHT_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    start_editor(extra);
    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown, or not for long";

    // Still there and answering: New File asks its question.
    const QPoint window = m_person->geometry(main).topLeft();
    m_person->click(window + main_window::kNewFile);
    ASSERT_FALSE(wait_for_window(kNewFileTitle).isEmpty()) << "New File asked nothing";
    m_person->key(QStringLiteral("Escape"));
    ASSERT_TRUE(wait_until_gone(kNewFileTitle));
    close_and_expect_exit(main);
}

TEST_F(EditorEndToEnd, UnderAWindowManagerBothWindowsAreCentredByTheirOuterSize) {
    start_window_manager();
    start_editor();
    const QString dialog = wait_for_window(kDialogTitle);
    ASSERT_FALSE(dialog.isEmpty()) << "the first-run dialog was not shown";
    {
        SCOPED_TRACE("the first-run dialog");
        expect_centred_by_outer_size(dialog);
    }

    const QPoint dialog_at = client_rect(frame_of(dialog)).topLeft();
    m_person->click(dialog_at + first_run::kFolderField);
    m_person->key(QStringLiteral("ctrl+a"));
    m_person->type(m_game_folder);
    m_person->click(dialog_at + first_run::kConfirmButton);

    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    {
        SCOPED_TRACE("the main window");
        expect_centred_by_outer_size(main);
    }
    EXPECT_EQ(client_rect(frame_of(main)).size(), kMainSize);
    close_and_expect_exit(main);
}

TEST_F(EditorEndToEnd, WidenedSaveFrameHidesTheLevelAndTestLevelIsRed) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(NESTWRIGHT_EXAMPLES_DIR "/henhouse.txt"),
                            folder_file(m_game_folder, "henhouse.txt")));
    const QImage wall = tile_picture("wall");
    const QImage man = sprite_picture("man");
    ASSERT_FALSE(wall.isNull() || man.isNull()) << "the pictures in assets/ cannot be read";
    // Level 1 of henhouse.txt starts the man at (78, 96).
    const PixelPoint man_at = man_top_left(78, 96);
    write_game_folder_file();
    start_window_manager();
    start_editor();
    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    e2e::WindowFrame frame;
    ASSERT_TRUE(wait_until([&] {
        frame = frame_of(main);
        return frame.extents_reported;
    })) << "the window manager reported no frame";
    const QPoint window = client_rect(frame).topLeft();
    const auto at = [&](const QRect& area) { return area.translated(window); };

    // The level's bottom row is a floor of walls, part of it under the save frame.
    m_person->click(window + main_window::kFirstListEntry);
    m_person->click(window + main_window::kLoadFile);
    expect_cell(window, {20, 27}, wall, true, "the floor");
    // The sprites come with the next tick of the editor's timer.
    ASSERT_TRUE(wait_until([&] {
        return sprite_shows(window, {man_at.x, man_at.y}, man);
    })) << "the man did not show";
    const QImage canvas = m_screen.grab(at(main_window::kCanvas));
    const QImage banner = m_screen.grab(at(main_window::kBanner));
    const QRgb background = m_screen.pixel(window + main_window::kBackground);

    // The save name field takes the focus and its frame widens over the canvas.
    m_person->click(window + main_window::kSaveName);
    const QRect bare = at(main_window::kWideSaveBareStrip);
    const auto all_background = [&](const QRect& area) {
        const QImage pixels = m_screen.grab(area);
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                if (pixels.pixel(x, y) != background) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(wait_until([&] { return all_background(bare); }))
        << "the level shows through the widened save frame";
    const QImage caption = m_screen.grab(at(main_window::kWideSaveCaption));
    int light = 0;
    int ink = 0;
    for (int y = 0; y < caption.height(); ++y) {
        for (int x = 0; x < caption.width(); ++x) {
            light += caption.pixel(x, y) == background ? 1 : 0;
            ink += qGray(caption.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
    EXPECT_GT(light, caption.width() * caption.height() / 2) << "\"Save File:\" is not on the "
                                                                "window's background";
    EXPECT_GT(ink, 10) << "\"Save File:\" cannot be seen";
    save_picture("save-frame-widened.png", outer_rect(frame));

    // Test Level, enabled with the set: a flat face of pure red.
    const QImage test_level = m_screen.grab(at(main_window::kTestLevel));
    int red = 0;
    for (int y = 2; y < test_level.height() - 3; ++y) {
        for (int x = 2; x < test_level.width() - 3; ++x) {
            red += test_level.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(red, (test_level.width() - 5) * (test_level.height() - 5) * 3 / 4)
        << "Test Level is not pure red";
    save_picture("test-level.png", QRect(window + QPoint(0, 248), QSize(160, 181)));

    // A click on the bare background narrows the frame: the level shows as before.
    m_person->click(window + main_window::kBackground);
    EXPECT_TRUE(wait_until([&] {
        return m_screen.grab(at(main_window::kCanvas)) == canvas &&
               m_screen.grab(at(main_window::kBanner)) == banner;
    })) << "the canvas and the banner did not come back as they were";
    close_and_expect_exit(main);
}

TEST_F(EditorEndToEnd, LevelOverviewShowsTheLevelClicked) {
    const QImage wall = tile_picture("wall");
    const QImage egg = tile_picture("egg");
    ASSERT_FALSE(wall.isNull() || egg.isNull()) << "the pictures in assets/ cannot be read";
    const Cell marked{4, 6};
    LevelSet set;
    new_level_set(set, 3);
    set_cell(set, 1, marked.row, marked.column, tile::egg);
    set_cell(set, 2, marked.row, marked.column, tile::wall);
    {
        QFile level_file(folder_file(m_game_folder, "three.txt"));
        ASSERT_TRUE(level_file.open(QIODevice::WriteOnly));
        level_file.write(QByteArray::fromStdString(level_file_text(set)));
    }

    const QString main = start_editor_on_game_folder();
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    const QPoint window = m_person->geometry(main).topLeft();
    m_person->click(window + main_window::kFirstListEntry);
    m_person->click(window + main_window::kLoadFile);
    expect_cell(window, marked, egg, true, "level 1's egg");

    m_person->key(QStringLiteral("F2"));
    const QString overview = wait_for_window(kOverviewTitle);
    ASSERT_FALSE(overview.isEmpty()) << "F2 opened no overview";
    const QRect overview_rect = m_person->geometry(overview);
    // The screen has no room beside the centred main window: the overview goes as far right
    // as it fits.
    EXPECT_EQ(overview_rect.right(), kScreenSize.width() - 1);

    // The second picture: level 2 is shown in the main window.
    m_person->click(overview_picture_centre(overview_rect.topLeft(), 1));
    expect_cell(window, marked, wall, true, "level 2's wall");
    EXPECT_FALSE(cell_shows(window, marked, egg));

    save_screenshot(QRect(QPoint(0, 0), kScreenSize));
    close_and_expect_exit(main);
}

// A platform theme sets its own font as the application's (qt6ct with DejaVu Sans 10 here):
// the window keeps the font it was laid out in, so it shows pixel for pixel as without one.
TEST_F(EditorEndToEnd, UnderADesktopThemesFontTheWindowLooksAsWithoutIt) {
    const QString theme_plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                 QStringLiteral("/platformthemes/libqt6ct.so");
    if (!QFile::exists(theme_plugin)) {
        FAIL() << "qt6ct is not installed; scripts/setup installs it";
    }
    write_game_folder_file();
    const auto shown_window = [&](const QProcessEnvironment& extra) {
        start_editor(extra);
        const QString main = wait_for_window(kMainTitle);
        QRect client = main.isEmpty() ? QRect() : m_person->geometry(main);
        QImage pixels;
        if (!main.isEmpty()) {
            // Shown and painted: the window is grabbed once the Load File button is drawn
            // and nothing more changes.
            pixels = m_screen.settled_grab(client, [](const QImage& image) {
                return image.pixel(main_window::kLoadFile) != image.pixel(QPoint(1, 1));
            });
        }
        return std::make_pair(main, pixels);
    };
    const auto [plain_window, plain] = shown_window({});
    ASSERT_FALSE(plain_window.isEmpty()) << "the main window was not shown";
    ASSERT_FALSE(plain.isNull()) << "the window was not painted, or its picture kept changing";
    close_and_expect_exit(plain_window);

    const QString config = QDir(m_temp.path()).filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/qt6ct")));
    {
        QFile settings(config + QStringLiteral("/qt6ct/qt6ct.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Appearance]\nstyle=Fusion\n[Fonts]\n"
                       "general=\"DejaVu Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n"
                       "fixed=\"DejaVu Sans Mono,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n");
    }
    QProcessEnvironment theme;
    theme.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
    theme.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    start_editor(theme);
    const QString themed_window = wait_for_window(kMainTitle);
    ASSERT_FALSE(themed_window.isEmpty()) << "the main window was not shown under the theme";
    const QRect client = m_person->geometry(themed_window);
    ASSERT_EQ(client.size(), plain.size());
    // The theme's font comes once the event loop runs: the window must end up, and stay, as
    // it was without the theme.
    EXPECT_TRUE(wait_until([&] { return m_screen.grab(client) == plain; }))
        << "the window looks different under the theme's font";
    save_picture("themed-window.png", client);
    close_and_expect_exit(themed_window);
}

// At a scale above 1 each of the window's pixels is several of the screen's: a frame widened
// over the level and narrowed again leaves none of them behind on the level's border.
class EditorAtScale : public EditorEndToEnd, public ::testing::WithParamInterface<double> {
  protected:
    QSize screen_size() const override { return {1920, 1200}; } // room for the window at 2
};

TEST_P(EditorAtScale, AWidenedFrameLeavesNothingBehindWhenItNarrows) {
    const double scale = GetParam();
    write_game_folder_file();
    QProcessEnvironment scaled;
    scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    // Under a window manager, which gives the new window the focus as a desktop does.
    start_window_manager();
    start_editor(scaled);
    const QString main = wait_for_window(kMainTitle);
    ASSERT_FALSE(main.isEmpty()) << "the main window was not shown";
    e2e::WindowFrame frame;
    ASSERT_TRUE(wait_until([&] {
        frame = frame_of(main);
        return frame.extents_reported;
    })) << "the window manager reported no frame";
    const QRect client = client_rect(frame);
    ASSERT_EQ(client.size(),
              QSize(qRound(kMainSize.width() * scale), qRound(kMainSize.height() * scale)));
    const auto on_screen = [&](QPoint window_pixel) {
        return client.topLeft() +
               QPoint(qRound(window_pixel.x() * scale), qRound(window_pixel.y() * scale));
    };
    const QRect canvas(on_screen(main_window::kCanvas.topLeft()),
                       on_screen(main_window::kCanvas.bottomRight() + QPoint(1, 1)) - QPoint(1, 1));
    const auto border_drawn = [](const QImage& image) {
        return image.pixel(0, 0) != image.pixel(image.width() / 2, image.height() / 2);
    };
    const QImage before = m_screen.settled_grab(canvas, border_drawn);
    ASSERT_FALSE(before.isNull()) << "the level's border was not drawn";

    // The file list, then the save name field: each widens its frame over the level.
    for (const QPoint field : {main_window::kFirstListEntry, main_window::kSaveName}) {
        SCOPED_TRACE(field == main_window::kSaveName ? "the save frame" : "the load frame");
        m_person->click(on_screen(field));
        ASSERT_TRUE(wait_until([&] { return m_screen.grab(canvas) != before; }))
            << "the frame did not widen over the level";
        m_person->click(on_screen(main_window::kBackground));
        EXPECT_TRUE(wait_until([&] { return m_screen.grab(canvas) == before; }))
            << "pixels stay on the level at scale " << scale;
    }
    save_picture(QStringLiteral("scaled-%1.png").arg(scale).toLatin1().constData(), client);
    close_and_expect_exit(main);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorAtScale, ::testing::Values(2.0, 1.5, 1.25),
                         [](const auto& info) {
                             return "x" + QString::number(info.param * 100).toStdString();
                         });

// The first-run dialog's folder does not exist: the message about it opens centred on the
// dialog, where the user is looking, not at the screen's top-left corner.
TEST_F(EditorEndToEnd, TheFirstRunDialogsMessageOpensCentredOnIt) {
    start_window_manager();
    start_editor();
    const QString dialog = wait_for_window(kDialogTitle);
    ASSERT_FALSE(dialog.isEmpty()) << "the first-run dialog was not shown";
    expect_centred_by_outer_size(dialog);
    const e2e::WindowFrame dialog_frame = frame_of(dialog);
    const QRect dialog_rect = client_rect(dialog_frame);
    m_person->click(dialog_rect.topLeft() + first_run::kFolderField);
    m_person->key(QStringLiteral("ctrl+a"));
    m_person->type(m_game_folder + QStringLiteral("/missing"));
    m_person->key(QStringLiteral("Return"));

    const QString box = wait_for_window(QStringLiteral("Game folder not found"));
    ASSERT_FALSE(box.isEmpty()) << "no message about the folder";
    e2e::WindowFrame box_frame;
    ASSERT_TRUE(wait_until([&] {
        box_frame = frame_of(box);
        return box_frame.error.empty() && box_frame.extents_reported;
    })) << "the window manager reported no frame for the message";
    // Centred as the windows themselves are, by their outer rectangles, title bars included.
    const QPoint off = outer_rect(box_frame).center() - outer_rect(dialog_frame).center();
    // Within a few pixels: Qt lays the box out once more after the window manager framed it.
    EXPECT_LE(std::abs(off.x()), 12) << "the message's middle is " << off.x() << " across";
    EXPECT_LE(std::abs(off.y()), 12)
        << "the message's middle is " << off.y() << " down; box " << outer_rect(box_frame).y()
        << "+" << outer_rect(box_frame).height() << " top " << box_frame.top << " bottom "
        << box_frame.bottom << ", dialog " << outer_rect(dialog_frame).y() << "+"
        << outer_rect(dialog_frame).height() << " top " << dialog_frame.top << " bottom "
        << dialog_frame.bottom;
    m_person->key(QStringLiteral("Return"));
    EXPECT_TRUE(wait_until_gone(QStringLiteral("Game folder not found")));
}

} // namespace
} // namespace nestwright

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

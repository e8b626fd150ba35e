// The level view: the mouse mapping and buttons, the tiles and sprites in the canvas's
// backing image, repaints interrupted by other handlers, and the tool palette.
#include "tests/ui/editor_fixture.h"

#include "core/level_edits.h"
#include "core/level_file.h"
#include "drawing/level_drawing.h"
#include "ui/level_canvas.h"
#include "ui/small_widgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <functional>

namespace nestwright::testing {
namespace {

// Compares the canvas pixel by pixel with images built in the tests, and the level's cells with
// what the mouse should have painted. ViewTest loads or creates a set and then holds back the
// sprite timer, so that sprites appear when a test calls tick(). Expected images start from
// grid_image, the bare grid, and lay_sprite adds sprites in painting order. The re-entry tests
// post work into the event queue just before a repaint, so that it runs inside that repaint's
// pause. The palette tests click the controls and check the chosen tool and the notices.
const QRgb kBlack = qRgb(0, 0, 0);

// Brings both sides of a comparison to one format, since QImage takes images of different formats
// as unequal whatever they show.
QImage as_argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Images of different sizes are unequal too.
bool same_pixels(const QImage& a, const QImage& b) {
    return as_argb(a) == as_argb(b);
}

// Counts the pixels of `area` in `image` that differ from `expected` laid over it.
int differing_pixels(const QImage& image, QPoint at, const QImage& expected) {
    // Both images are converted once, before the loops, so that pixel() gives comparable values.
    const QImage shown = as_argb(image);
    const QImage wanted = as_argb(expected);
    int differing = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            // Reads at an offset without clipping, so `expected` laid at `at` has to fit inside
            // `image`.
            if (shown.pixel(at.x() + x, at.y() + y) != wanted.pixel(x, y)) {
                ++differing;
            }
        }
    }
    // A count serves both kinds of check: 0 means the picture is there untouched, more than 0 that
    // something lies over it.
    return differing;
}

bool all_black(const QImage& image, const QRect& area) {
    const QImage shown = as_argb(image);
    // bottom() and right() of a QRect are the last pixels inside it, hence <=. Cell (5, 7) runs
    // from x 80 to 99 and y 90 to 104.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shown.pixel(x, y) != kBlack) {
                return false;
            }
        }
    }
    return true;
}

// Lays the opaque pixels of a sprite over `image` with its top-left at `at`, clipped.
void lay_sprite(QImage& image, const QImage& sprite, QPoint at) {
    const QImage source = as_argb(sprite);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QPoint target = at + QPoint(x, y);
            // Pixels that are not fully opaque leave the image as it was, and those beyond its
            // edge are skipped. A bird at (380, -15) loses its top 15 rows this way.
            if (qAlpha(source.pixel(x, y)) == 255 && image.rect().contains(target)) {
                image.setPixel(target, source.pixel(x, y));
            }
        }
    }
}

// Uses the same paint_grid as the drawing code, so it tells whether the canvas is up to date and
// free of sprites. That the tiles themselves are right is checked against the pictures elsewhere.
QImage grid_image(const Level& level) {
    QImage image(kDrawingWidth, kDrawingHeight, QImage::Format_ARGB32);
    // The new QImage has undefined pixels and is not filled first, so the comparisons count on
    // paint_grid covering all of it.
    paint_grid(image, Pictures::built_in(), level);
    return as_argb(image);
}

// A level without gaps, so that anything drawn over it, or left out, changes pixels.
Level level_filled_with(TileCode code) {
    Level level;
    for (auto& row : level.grid) {
        row.fill(code);
    }
    return level;
}

// Runs `action` when the event loop next runs: inside the first pause of a draw_it that
// is started right after posting it.
class Deferred : public QObject {
  public:
    // An action that captures by reference needs those variables to live until the event has been
    // delivered.
    explicit Deferred(std::function<void()> action) : m_action(std::move(action)) {}
    bool event(QEvent* event) override {
        // Other events, such as deferred deletes, keep their usual handling.
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        m_action();
        return true;
    }

  private:
    std::function<void()> m_action;
};

// Gives the tests a started editor whose sprites move only on request, and keeps the posted
// actions alive for them.
class ViewTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
    }

    // Loads `levels` from a level file, then keeps the sprite ticks under the test's
    // control: the timer stays on, but ticks come only from tick().
    void load_levels(const std::vector<Level>& levels) {
        LevelSet set;
        set.levels = levels;
        // Goes through the level file's text and the editor's own loading, so the view gets its
        // levels as it would from a real file.
        write_game_file(QStringLiteral("view.txt"),
                        QByteArray::fromStdString(level_file_text(set)));
        load_game_file(QStringLiteral("view.txt"));
        // On failure this leaves the helper only, not the test that called it.
        ASSERT_TRUE(editor().set_loaded);
        hold_ticks();
        // Later checks that host has no calls then speak of the test's own actions alone.
        host.clear();
    }

    void start_new_file() {
        // The answer 8 asks for eight levels.
        new_file(QStringLiteral("8"));
        ASSERT_TRUE(editor().set_loaded);
        hold_ticks();
        host.clear();
    }

    void hold_ticks() {
        QTimer* timer = editor().Timer1;
        // Checked before the change below, so the helper also proves that having a set starts the
        // timer at 500 ms.
        ASSERT_TRUE(timer->isActive());
        ASSERT_EQ(timer->interval(), 500);
        // One day, 86,400,000 ms, still fits an int. The timer has to keep running, as tick()
        // needs a valid timer id.
        timer->setInterval(24 * 60 * 60 * 1000);
    }

    // One tick of Timer1, as its timer event delivers it.
    void tick() {
        // QTimer reacts only to its own id, and changing the interval of a running timer can give
        // it a new one, so the id is read at each tick.
        QTimerEvent event(editor().Timer1->timerId());
        QApplication::sendEvent(editor().Timer1, &event);
    }

    void post_to_next_pause(std::function<void()> action) {
        // The receiver is owned by the fixture: an object destroyed before the event loop runs
        // would take its posted event with it.
        m_deferred.push_back(std::make_unique<Deferred>(std::move(action)));
        // The event queue takes over the event, so it must be made with new and not deleted here.
        QCoreApplication::postEvent(m_deferred.back().get(), new QEvent(QEvent::User));
    }

    // Looks up the current level at each call, so it follows a change of level. It needs a loaded
    // set.
    const Level& shown_level() { return editor().level_set().level(editor().current_level); }
    // Returned by value: later repaints do not change an image a test has kept.
    QImage canvas() { return as_argb(editor().Picture1->image()); }

  private:
    // Emptied only when the fixture goes, so each receiver outlives the test body.
    std::vector<std::unique_ptr<Deferred>> m_deferred;
};

// ---- Mouse mapping -------------------------------------------------------------------

struct PointerCase {
    // In drawing-area pixels, without the canvas border.
    int x;
    int y;
    int column; // 0: nothing is painted
    int row;
};

// GoogleTest finds this by name and prints the point in failure messages in place of raw bytes.
void PrintTo(const PointerCase& pointer, std::ostream* out) {
    *out << "(" << pointer.x << ", " << pointer.y << ")";
}

// A move here carries its buttons but needs no press before it.
enum class Gesture { press, move };

// Combine hands over a tuple, so each pointer position is tried once with a press and once with a
// move.
class MouseMappingTest : public ViewTest,
                         public ::testing::WithParamInterface<std::tuple<Gesture, PointerCase>> {};

// The column is (x - 1) / 20 + 1 in whole numbers and the row (y - 1) / 15 + 1: x = 20 is still
// column 1 and x = 21 is column 2, while y = 100 is row 7.
TEST_P(MouseMappingTest, PointerPaintsTheCellOnePixelUpAndLeft) {
    const auto& [gesture, pointer] = GetParam();
    start_new_file();
    if (gesture == Gesture::press) {
        press_canvas(Qt::LeftButton, pointer.x, pointer.y);
    } else {
        move_canvas(Qt::LeftButton, pointer.x, pointer.y);
    }
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            // The loops start at 1, so a case with column 0 and row 0 matches no cell and the
            // whole level must stay empty.
            const bool painted = column == pointer.column && row == pointer.row;
            // Wall is the tool in force at the start; none is chosen here.
            EXPECT_EQ(shown_level().cell(row, column), painted ? tile::wall : tile::empty)
                << "column " << column << ", row " << row;
        }
    }
    EXPECT_TRUE(host.calls.empty());
}

// The positions stand on both sides of cell and area borders: 400 is the last x that paints and
// 401 paints nothing, and for y these are 405 and 406. Twenty positions with two gestures make
// forty tests.
INSTANTIATE_TEST_SUITE_P(
    EdgesOfTheDrawingArea, MouseMappingTest,
    ::testing::Combine(::testing::Values(Gesture::press, Gesture::move),
                       ::testing::Values(PointerCase{0, 100, 0, 0}, PointerCase{-1, 100, 0, 0},
                                         PointerCase{1, 100, 1, 7}, PointerCase{20, 100, 1, 7},
                                         PointerCase{21, 100, 2, 7}, PointerCase{400, 100, 20, 7},
                                         PointerCase{401, 100, 0, 0}, PointerCase{520, 100, 0, 0},
                                         PointerCase{100, 0, 0, 0}, PointerCase{100, -1, 0, 0},
                                         PointerCase{100, 1, 5, 1}, PointerCase{100, 15, 5, 1},
                                         PointerCase{100, 16, 5, 2}, PointerCase{100, 390, 5, 26},
                                         PointerCase{100, 391, 5, 27}, PointerCase{100, 405, 5, 27},
                                         PointerCase{100, 406, 0, 0}, PointerCase{100, 450, 0, 0},
                                         PointerCase{1, 1, 1, 1}, PointerCase{400, 405, 20, 27})));

// What a button or combination does to a wall cell while the tool is egg.
struct ButtonCase {
    // Chooses whether the buttons are sent as a press or as held during a move.
    Gesture gesture;
    // A press case must hold exactly one button, because it is cast to a single Qt::MouseButton.
    Qt::MouseButtons buttons;
    // The code expected in the cell afterwards; wall means nothing was painted.
    TileCode result;
};

void PrintTo(const ButtonCase& button, std::ostream* out) {
    *out << (button.gesture == Gesture::press ? "press " : "move ") << button.buttons.toInt();
}

class ButtonTest : public ViewTest, public ::testing::WithParamInterface<ButtonCase> {};

// Only the right button by itself erases. Held together with another one, it paints the tool.
TEST_P(ButtonTest, RightAloneErasesOtherButtonsPaintTheTool) {
    const ButtonCase& param = GetParam();
    start_new_file();
    press_canvas(Qt::LeftButton, 90, 100); // column 5, row 7 becomes wall
    // The tool differs from what the cell holds, so painting, erasing and doing nothing end in
    // three different codes.
    click("Option2");                      // egg
    ASSERT_EQ(editor().current_tool, tile::egg);
    ASSERT_EQ(shown_level().cell(7, 5), tile::wall);

    if (param.gesture == Gesture::press) {
        press_canvas(static_cast<Qt::MouseButton>(param.buttons.toInt()), 90, 100);
    } else {
        move_canvas(param.buttons, 90, 100);
    }

    EXPECT_EQ(shown_level().cell(7, 5), param.result);
    // Null for a code without a picture, in which case the cell has to be plain black.
    const QImage* tile = Pictures::built_in().tile(param.result);
    if (tile) {
        // (80, 90) is the top-left pixel of column 5, row 7: 20 * 4 and 15 * 6.
        EXPECT_EQ(differing_pixels(canvas(), {80, 90}, *tile), 0);
    } else {
        EXPECT_TRUE(all_black(canvas(), cell_rect(5, 7)));
    }
    EXPECT_TRUE(host.calls.empty());
}

// The move without a button is plain hovering, which must leave the wall alone.
INSTANTIATE_TEST_SUITE_P(
    Combinations, ButtonTest,
    ::testing::Values(ButtonCase{Gesture::press, Qt::LeftButton, tile::egg},
                      ButtonCase{Gesture::press, Qt::MiddleButton, tile::egg},
                      ButtonCase{Gesture::press, Qt::RightButton, tile::empty},
                      ButtonCase{Gesture::move, Qt::LeftButton, tile::egg},
                      ButtonCase{Gesture::move, Qt::MiddleButton, tile::egg},
                      ButtonCase{Gesture::move, Qt::LeftButton | Qt::RightButton, tile::egg},
                      ButtonCase{Gesture::move, Qt::RightButton | Qt::MiddleButton, tile::egg},
                      ButtonCase{Gesture::move, Qt::RightButton, tile::empty},
                      ButtonCase{Gesture::move, Qt::NoButton, tile::wall}));

TEST_F(ViewTest, BeforeASetThePointerAndTheTimerChangeNothing) {
    const WindowSnapshot before = snapshot();
    // The points lie inside the area, from its first pixel to its last, so each of them would
    // paint if a set were there.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {200, 200}, {400, 405}}) {
        press_canvas(Qt::LeftButton, x, y);
        press_canvas(Qt::RightButton, x, y);
        move_canvas(Qt::LeftButton, x, y);
        move_canvas(Qt::RightButton, x, y);
    }
    // Called directly, since the timer is not running without a set, and it must leave the window
    // unchanged as well.
    editor().extra_blobs();
    EXPECT_FALSE(editor().Timer1->isActive());
    EXPECT_EQ(editor().level_set().level_count(), 0);
    expect_unchanged(before);
    EXPECT_TRUE(host.calls.empty());
}

// ---- Pixels --------------------------------------------------------------------------

TEST_F(ViewTest, EachCodeShowsItsTilePicturePixelForPixel) {
    start_new_file();
    const std::vector<std::pair<const char*, TileCode>> tools = {
        {"Option1", tile::wall},   {"Option2", tile::egg},   {"Option3", tile::seed},
        {"Option4", tile::ladder}, {"Option6", tile::hwall}, {"Option7", tile::sladder}};
    // Paints all the tiles before checking one, so that a tile spoiling its neighbour is found
    // too.
    for (const auto& [option, code] : tools) {
        click(option);
        // Column `code`, row 4: every tile beside the others and beside empty cells.
        press_canvas(Qt::LeftButton, 20 * code - 10, 50);
    }
    for (const auto& [option, code] : tools) {
        SCOPED_TRACE(option);
        ASSERT_EQ(shown_level().cell(4, code), code);
        EXPECT_EQ(differing_pixels(canvas(), cell_rect(code, 4).topLeft(),
                                   Pictures::built_in().tiles[code]),
                  0);
    }
    // No tool has code 7, so column 7 was never painted; the first and last cells of the level
    // show that the rest is untouched.
    EXPECT_TRUE(all_black(canvas(), cell_rect(7, 4)));
    EXPECT_TRUE(all_black(canvas(), cell_rect(1, 1)));
    EXPECT_TRUE(all_black(canvas(), cell_rect(20, 27)));
}

TEST_F(ViewTest, ErasedCellShowsTheEmptyBoxWithNothingOfTheOldPicture) {
    start_new_file();
    // Three different pictures, so that leftovers of any of them would show.
    for (const char* option : {"Option1", "Option4", "Option7"}) {
        SCOPED_TRACE(option);
        click(option);
        press_canvas(Qt::LeftButton, 90, 100);
        ASSERT_FALSE(all_black(canvas(), cell_rect(5, 7)));
        press_canvas(Qt::RightButton, 90, 100);
        EXPECT_EQ(shown_level().cell(7, 5), tile::empty);
        EXPECT_TRUE(all_black(canvas(), cell_rect(5, 7)));

        // The same again by dragging, which repaints only its own cell and so has to wipe the old
        // picture itself.
        move_canvas(Qt::LeftButton, 90, 100);
        ASSERT_FALSE(all_black(canvas(), cell_rect(5, 7)));
        move_canvas(Qt::RightButton, 90, 100);
        EXPECT_TRUE(all_black(canvas(), cell_rect(5, 7)));
    }
}

TEST_F(ViewTest, CodesWithoutAPictureShowTheEmptyBoxAndKeepTheirCode) {
    Level level = level_filled_with(tile::wall);
    // Row 1, column 2. Codes 7, 8 and 9 go to columns 2, 3 and 4, so the code is the column plus
    // 5.
    level.grid[0][1] = 7;
    level.grid[0][2] = 8;
    level.grid[0][3] = 9;
    load_levels({level});
    for (int column = 2; column <= 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(shown_level().cell(1, column), column + 5);
        EXPECT_TRUE(all_black(canvas(), cell_rect(column, 1)));
    }
    // The wall beside them is still drawn, so the black cells do not come from a blank canvas.
    EXPECT_EQ(differing_pixels(canvas(), {0, 0}, Pictures::built_in().tiles[tile::wall]), 0);
}

TEST_F(ViewTest, SpritePicturesAreOpaqueOnlyInsideTheirFigures) {
    const Pictures& pictures = Pictures::built_in();
    // The size is the corner of the 32 by 32 picture that the figure may fill, counted from the
    // top left.
    const std::vector<std::tuple<const char*, QImage, QSize>> sprites = {
        {"lift", pictures.lift, {25, 4}},
        {"bird", pictures.bird, {20, 30}},
        {"man", pictures.man, {20, 30}}};
    for (const auto& [name, picture, figure] : sprites) {
        SCOPED_TRACE(name);
        ASSERT_EQ(picture.size(), QSize(32, 32));
        const QImage pixels = as_argb(picture);
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int alpha = qAlpha(pixels.pixel(x, y));
                // Nothing half transparent: lay_sprite copies only pixels of alpha 255, so a
                // blended pixel would make the expected images wrong.
                EXPECT_TRUE(alpha == 0 || alpha == 255) << x << ", " << y;
                if (alpha == 255) {
                    ++opaque;
                    EXPECT_TRUE(x < figure.width() && y < figure.height()) << x << ", " << y;
                }
            }
        }
        // A fully transparent picture would pass every check above.
        EXPECT_GT(opaque, 0);
    }
}

enum class Sprite { lift, bird, man };

// One level set-up and the sprites a tick must draw for it.
struct SpriteCase {
    const char* name;
    // Changes a level that is already full of walls.
    std::function<void(Level&)> place;
    std::vector<std::pair<Sprite, QPoint>> drawn; // in painting order
};

void PrintTo(const SpriteCase& sprite, std::ostream* out) {
    *out << sprite.name;
}

const QImage& sprite_picture(Sprite sprite) {
    const Pictures& pictures = Pictures::built_in();
    switch (sprite) {
    case Sprite::lift:
        return pictures.lift;
    case Sprite::bird:
        return pictures.bird;
    case Sprite::man:
        // The man is returned after the switch, so each path through the function returns a
        // picture.
        break;
    }
    return pictures.man;
}

std::vector<std::pair<Sprite, QPoint>> lifts_at(int x) {
    std::vector<std::pair<Sprite, QPoint>> lifts;
    // Six lifts, 70 pixels apart, in one column of the screen.
    for (int y : {5, 75, 145, 215, 285, 355}) {
        lifts.push_back({Sprite::lift, {x, y}});
    }
    return lifts;
}

// Joins two lists in painting order: what comes in `second` is drawn over what `first` put there.
std::vector<std::pair<Sprite, QPoint>> then(std::vector<std::pair<Sprite, QPoint>> first,
                                            std::vector<std::pair<Sprite, QPoint>> second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class SpriteTest : public ViewTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteTest, TickPaintsTheSpritesThroughTheirMasks) {
    const SpriteCase& param = GetParam();
    // Walls under everything, so that a transparent pixel painted opaque would show.
    Level level = level_filled_with(tile::wall);
    param.place(level);
    load_levels({level});
    const QImage grid = canvas();
    // Loading draws the grid alone, and sprites wait for the tick. This also makes `grid` a clean
    // base for the expected image.
    ASSERT_TRUE(same_pixels(grid, grid_image(level))) << "no sprite before the first tick";

    tick();

    QImage expected = grid;
    for (const auto& [sprite, at] : param.drawn) {
        // The order counts wherever sprites overlap, since the later one covers the earlier.
        lay_sprite(expected, sprite_picture(sprite), at);
    }
    // The whole canvas is compared, so a sprite too many fails just as a missing or misplaced one
    // does.
    EXPECT_TRUE(same_pixels(canvas(), expected));
}

// The lifts stand at x = 20 * elevator - 13: 7 for 1, 67 for 4 and 367 for 19. With elevator 0
// none is drawn. The man is drawn in each case, after the lifts and before the birds.
INSTANTIATE_TEST_SUITE_P(
    Positions, SpriteTest,
    ::testing::Values(
        SpriteCase{"NoElevatorManAtTheOrigin", [](Level&) {}, {{Sprite::man, {0, 0}}}},
        SpriteCase{"Elevator4", [](Level& level) { level.elevator = 4; },
                   then(lifts_at(67), {{Sprite::man, {0, 0}}})},
        SpriteCase{"Elevator1UnderTheMan", [](Level& level) { level.elevator = 1; },
                   then(lifts_at(7), {{Sprite::man, {0, 0}}})},
        SpriteCase{"Elevator19", [](Level& level) { level.elevator = 19; },
                   then(lifts_at(367), {{Sprite::man, {0, 0}}})},
        SpriteCase{"ManInTheMiddle",
                   [](Level& level) {
                       // Half of the 156 and 200 used in the next case, and it gives half of that
                       // case's pixels: (190, 180) against (380, 360).
                       level.start_x = 78;
                       level.start_y = 100;
                   },
                   {{Sprite::man, {190, 180}}}},
        SpriteCase{"ManAtTheFarCorner",
                   [](Level& level) {
                       level.start_x = 156;
                       level.start_y = 200;
                   },
                   {{Sprite::man, {380, 360}}}},
        SpriteCase{"ChickenBottomLeft",
                   [](Level& level) {
                       // Chickens count their rows from the bottom: x is 20 * (1 - 1) = 0 and y is
                       // 390 - 15 * 1 = 375.
                       level.chickens[0] = {1, 1};
                   },
                   {{Sprite::man, {0, 0}}, {Sprite::bird, {0, 375}}}},
        SpriteCase{"ChickenTopRightCutOff",
                   [](Level& level) {
                       // Here y is 390 - 15 * 27 = -15, so the upper part of the bird lies above
                       // the canvas and must be cut off. The last chicken in the list is used.
                       level.chickens[7] = {20, 27};
                   },
                   {{Sprite::man, {0, 0}}, {Sprite::bird, {380, -15}}}},
        SpriteCase{"ChickenOverTheMan",
                   [](Level& level) {
                       // Same column as the man and partly over him, so the picture tells whether
                       // the bird comes last.
                       level.chickens[4] = {1, 27};
                   },
                   {{Sprite::man, {0, 0}}, {Sprite::bird, {0, -15}}}},
        SpriteCase{"ChickenWithoutYNotDrawn",
                   [](Level& level) {
                       // A y of 0 means there is no chicken, whatever its x holds.
                       level.chickens[2] = {5, 0};
                   },
                   {{Sprite::man, {0, 0}}}},
        SpriteCase{
            "ChickensInOrder",
            [](Level& level) {
                // Neighbours 20 pixels apart: the 32-pixel pictures overlap although the figures
                // do not, so a transparent part painted opaque would harm the first bird.
                level.chickens[0] = {10, 10};
                level.chickens[1] = {11, 10};
            },
            {{Sprite::man, {0, 0}}, {Sprite::bird, {180, 240}}, {Sprite::bird, {200, 240}}}}),
    [](const ::testing::TestParamInfo<SpriteCase>& info) { return info.param.name; });

TEST_F(ViewTest, HenLeavesItsOldPlaceAsSoonAsItsFieldChanges) {
    Level level = level_filled_with(tile::wall);
    level.chickens[0] = {1, 1};
    load_levels({level});
    tick();
    // Makes sure the hen was drawn at all, as otherwise its disappearance below would prove
    // nothing.
    ASSERT_GT(differing_pixels(canvas(), {0, 375}, Pictures::built_in().tiles[tile::wall]), 0);

    // Text1 holds the x of the first chicken.
    paste_into(editor().findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("5"));

    ASSERT_EQ(shown_level().chickens[0], (ChickenPos{5, 1}));
    // The change repaints the whole grid, so the man is gone as well until the next tick.
    EXPECT_TRUE(same_pixels(canvas(), grid_image(shown_level())));
    tick();
    QImage expected = grid_image(shown_level());
    lay_sprite(expected, Pictures::built_in().man, {0, 0});
    // For x = 5 the hen moves to 20 * (5 - 1) = 80; its height stays at 375.
    lay_sprite(expected, Pictures::built_in().bird, {80, 375});
    EXPECT_TRUE(same_pixels(canvas(), expected));
}

TEST_F(ViewTest, DragRepaintsOnlyItsCellPressRepaintsTheWholeGrid) {
    Level level = level_filled_with(tile::wall);
    level.chickens[0] = {1, 1};
    level.start_x = 78;
    level.start_y = 100;
    load_levels({level});
    tick();
    // Taken after the tick, so the sprites are part of what the drag must leave alone.
    QImage expected = canvas();
    const QString chicken_text = editor().findChild<QLineEdit*>(QStringLiteral("Text1"))->text();

    move_canvas(Qt::RightButton, 290, 100); // column 15, row 7
    // The painter is a temporary and ends with this statement, which frees the image for the
    // comparison.
    QPainter(&expected).fillRect(cell_rect(15, 7), Qt::black);
    EXPECT_TRUE(same_pixels(canvas(), expected)) << "the sprites stay where the drag did not go";

    press_canvas(Qt::RightButton, 310, 100); // column 16, row 7
    // A press repaints the whole grid, so the sprites vanish until the next tick. That is the
    // difference from the drag above.
    EXPECT_TRUE(same_pixels(canvas(), grid_image(shown_level())));
    EXPECT_TRUE(all_black(canvas(), cell_rect(16, 7)));
    // Painting a cell must not rewrite the fields beside the canvas.
    EXPECT_EQ(editor().findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), chicken_text);
}

// ---- Fast strokes --------------------------------------------------------------------

// A drag faster than a cell per pointer event: the press, then the positions the pointer
// events report, in drawing-area pixels.
struct StrokeCase {
    const char* name;
    // The right button starts on walls and erases; the left starts on an empty level and paints
    // walls.
    Qt::MouseButton button;
    // In drawing-area pixels; the test adds the border.
    QPoint press;
    // Must hold at least one point, as the release happens at the last one.
    std::vector<QPoint> moves;
    std::vector<CellPos> painted; // every cell the stroke paints; empty: see `line`
    bool line = false;            // a slanted line: checked for holes instead
};

void PrintTo(const StrokeCase& stroke, std::ostream* out) {
    *out << stroke.name;
}

// The middle of a cell, as a person aims at it.
QPoint middle(int column, int row) {
    // Cell (2, 10) gives (30, 143).
    return {20 * column - 10, 15 * row - 7};
}

// Both ends are included and may come in either order, so a stroke drawn backwards uses the same
// list.
std::vector<CellPos> row_of_cells(int row, int first, int last) {
    std::vector<CellPos> cells;
    for (int column = std::min(first, last); column <= std::max(first, last); ++column) {
        cells.push_back({column, row});
    }
    return cells;
}

// The same for a column: ends included, in either order.
std::vector<CellPos> column_of_cells(int column, int first, int last) {
    std::vector<CellPos> cells;
    for (int row = std::min(first, last); row <= std::max(first, last); ++row) {
        cells.push_back({column, row});
    }
    return cells;
}

class StrokeTest : public ViewTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(StrokeTest, PaintsEveryCellBetweenTwoPointerEventsAsOneStep) {
    const StrokeCase& stroke = GetParam();
    // The right button erases: it starts from a level of walls.
    const TileCode ground = stroke.button == Qt::RightButton ? tile::wall : tile::empty;
    // The opposite of the ground, so each cell the stroke touches changes.
    const TileCode painted = stroke.button == Qt::RightButton ? tile::empty : tile::wall;
    load_levels({level_filled_with(ground)});
    const LevelSet before = editor().level_set();
    // The step is counted from here, whatever loading left in the history.
    const int steps_before = editor().history()->count();

    // Press, moves and release are sent one by one, so that they make up a single stroke.
    QTest::mousePress(editor().Picture1, stroke.button, {},
                      stroke.press + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));
    for (const QPoint& at : stroke.moves) {
        move_canvas(stroke.button, at.x(), at.y());
    }
    QTest::mouseRelease(editor().Picture1, stroke.button, {},
                        stroke.moves.back() + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));

    // One larger than the level in both directions, so that rows and columns can be counted from
    // 1.
    std::vector<std::vector<bool>> is_painted(kRows + 1, std::vector<bool>(kColumns + 1, false));
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const TileCode code = shown_level().cell(row, column);
            // Any code besides these two means the stroke wrote something else, and the yes-or-no
            // table below could not show that.
            ASSERT_TRUE(code == ground || code == painted);
            is_painted[row][column] = code == painted;
        }
    }
    if (stroke.line) {
        // No hole: every row and every column between the ends has a painted cell, and a row
        // holds no more than the line crosses of it (less than a cell's width).
        const QPoint from = stroke.press;
        const QPoint to = stroke.moves.back();
        // Goes upwards only, so a slanted stroke has to run from the upper left to the lower
        // right.
        for (int row = row_at(from.y()); row <= row_at(to.y()); ++row) {
            int in_row = 0;
            for (int column = 1; column <= kColumns; ++column) {
                in_row += is_painted[row][column] ? 1 : 0;
            }
            EXPECT_GE(in_row, 1) << "a hole in row " << row;
            // From (10, 8) to (390, 398) the line moves about 14.6 pixels sideways per row of 15.
            // That is less than a cell's 20, so it meets two columns of a row at most.
            EXPECT_LE(in_row, 2) << "row " << row;
        }
        // The rows alone would not show a column that was jumped over.
        for (int column = column_at(from.x()); column <= column_at(to.x()); ++column) {
            bool any = false;
            for (int row = 1; row <= kRows; ++row) {
                any = any || is_painted[row][column];
            }
            EXPECT_TRUE(any) << "a hole in column " << column;
        }
    } else {
        std::vector<std::vector<bool>> expected(kRows + 1, std::vector<bool>(kColumns + 1, false));
        for (const CellPos& cell : stroke.painted) {
            expected[cell.row][cell.column] = true;
        }
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                // Compares every cell, so painting beside the stroke fails as much as leaving a
                // gap.
                EXPECT_EQ(is_painted[row][column], expected[row][column])
                    << "column " << column << ", row " << row;
            }
        }
    }
    // The canvas shows each cell as the level holds it, and the stroke is one step.
    EXPECT_TRUE(same_pixels(canvas(), grid_image(shown_level())));
    EXPECT_EQ(editor().history()->count(), steps_before + 1);
    // One undo has to take back the whole stroke, however many pointer events it had.
    editor().history()->undo();
    EXPECT_EQ(editor().level_set(), before);
    EXPECT_TRUE(host.calls.empty());
}

// Off the bottom, the line runs straight down from row 20 to y = 600 and paints rows 20 to 27.
// From the left, it leaves at column 4, turns at x = -200 and comes back to column 6, so columns 1
// to 6 are painted.
INSTANTIATE_TEST_SUITE_P(
    Strokes, StrokeTest,
    ::testing::Values(
        StrokeCase{
            "AcrossARow", Qt::LeftButton, middle(2, 10), {middle(19, 10)}, row_of_cells(10, 2, 19)},
        StrokeCase{"BackwardsAlongARow",
                   Qt::LeftButton,
                   middle(18, 3),
                   {middle(4, 3)},
                   row_of_cells(3, 4, 18)},
        StrokeCase{"DownAColumn",
                   Qt::LeftButton,
                   middle(5, 1),
                   {middle(5, 27)},
                   column_of_cells(5, 1, 27)},
        StrokeCase{"ErasingAFloor",
                   Qt::RightButton,
                   middle(1, 27),
                   {middle(20, 27)},
                   row_of_cells(27, 1, 20)},
        StrokeCase{"ThroughTwoEvents",
                   Qt::LeftButton,
                   middle(3, 5),
                   {middle(12, 5), middle(12, 9)},
                   [] {
                       std::vector<CellPos> cells = row_of_cells(5, 3, 12);
                       // Starts at row 6, as the turning cell (12, 5) is already in the row.
                       for (const CellPos& cell : column_of_cells(12, 6, 9)) {
                           cells.push_back(cell);
                       }
                       return cells;
                   }()},
        // Beyond the bounds the line paints what lies inside them, up to the edge.
        StrokeCase{"OffTheBottom",
                   Qt::LeftButton,
                   middle(10, 20),
                   {QPoint(190, 600)},
                   column_of_cells(10, 20, 27)},
        StrokeCase{"InFromTheLeft",
                   Qt::LeftButton,
                   middle(4, 8),
                   {QPoint(-200, 112), middle(6, 8)},
                   row_of_cells(8, 1, 6)},
        StrokeCase{"CornerToCorner", Qt::LeftButton, middle(1, 1), {middle(20, 27)}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, ADragGoesOnFromWhereTheLevelChangedUnderIt) {
    load_levels({Level{}, Level{}});
    QTest::mousePress(editor().Picture1, Qt::LeftButton, {},
                      middle(2, 4) + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));
    // The level changes while the button is still held, and no release is sent.
    QTest::keyClick(editor().Picture1, Qt::Key_PageDown);
    ASSERT_EQ(editor().current_level, 2);
    // The first move on the new level paints only its own cell. Column 14 staying empty shows that
    // no line was drawn to it.
    move_canvas(Qt::LeftButton, middle(15, 4).x(), middle(15, 4).y());
    move_canvas(Qt::LeftButton, middle(17, 4).x(), middle(17, 4).y());
    EXPECT_EQ(editor().level_set().level(2).cell(4, 2), tile::empty) << "a line from level 1";
    EXPECT_EQ(editor().level_set().level(2).cell(4, 14), tile::empty);
    // The second move draws a line again, from 15 to 17, and so fills column 16, where no event
    // fell.
    for (int column = 15; column <= 17; ++column) {
        EXPECT_EQ(editor().level_set().level(2).cell(4, column), tile::wall) << column;
    }
}

// What the window itself shows of the canvas once its repaints are done: the screen's
// copy of the window, not the canvas's backing image.
QImage shown_on_screen(LevelCanvas* canvas) {
    // Repaints wait in the event queue after update(), and without this the screen would still
    // show the picture before them.
    QCoreApplication::processEvents();
    // The grab covers the whole window, so the place of the drawing area is worked out within it.
    const QPoint at =
        canvas->mapTo(canvas->window(), QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));
    const QPixmap window = QGuiApplication::primaryScreen()->grabWindow(canvas->window()->winId());
    return as_argb(window.toImage().copy(QRect(at, QSize(kDrawingWidth, kDrawingHeight))));
}

// The canvas keeps no image until one is asked for: until then it shows the background
// itself, which must be what the image then holds, and stay so once the image exists.
TEST_F(ViewTest, BeforeAnythingIsPaintedTheCanvasShowsThePlainBackgroundItsImageHolds) {
    LevelCanvas* canvas = editor().Picture1;
    QImage plain(kDrawingWidth, kDrawingHeight, QImage::Format_ARGB32);
    // The expected background is the palette's window colour, not black.
    plain.fill(canvas->palette().color(QPalette::Window));
    canvas->update();
    // Has to come before the image() call below, which brings the image into being; the other way
    // round, the state without an image would go untested.
    EXPECT_TRUE(same_pixels(shown_on_screen(canvas), plain)) << "as the window opened";
    EXPECT_TRUE(same_pixels(canvas->image(), plain)) << "the image";
    // Asks for a fresh repaint, so that the next look at the screen is drawn from the image.
    canvas->update();
    EXPECT_TRUE(same_pixels(shown_on_screen(canvas), plain)) << "shown from the image";
}

TEST_F(ViewTest, WindowShowsWhatEachRepaintPainted) {
    Level level = level_filled_with(tile::wall);
    level.chickens[0] = {3, 3};
    load_levels({level});
    LevelCanvas* canvas = editor().Picture1;
    // No tick has come yet, so the hen is not drawn and the bare grid is expected.
    ASSERT_TRUE(same_pixels(shown_on_screen(canvas), grid_image(shown_level()))) << "after loading";

    press_canvas(Qt::RightButton, 310, 100);
    EXPECT_TRUE(same_pixels(shown_on_screen(canvas), grid_image(shown_level())))
        << "after a press, which refreshes the whole grid";

    move_canvas(Qt::RightButton, 30, 20);
    // A drag changes one cell only. If the image were changed but the window not told, the screen
    // would keep the old picture there.
    EXPECT_TRUE(same_pixels(shown_on_screen(canvas), canvas->image())) << "after a drag";

    tick();
    // The same check for the sprites, which a tick adds to the image without a press or a drag.
    EXPECT_TRUE(same_pixels(shown_on_screen(canvas), canvas->image())) << "after a tick";
}

// ---- Re-entry ------------------------------------------------------------------------

class ReentryTest;

struct ReentryCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    // Runs in the pause of the repaint.
    std::function<void(ReentryTest&, Form1&)> handler;
    // Checked after the repaint has finished.
    std::function<void(Form1&)> check;
};

void PrintTo(const ReentryCase& reentry, std::ostream* out) {
    *out << reentry.name;
}

class ReentryTest : public ViewTest, public ::testing::WithParamInterface<ReentryCase> {
  public:
    // Gives the table access to the fixture's own helpers.
    void press(Qt::MouseButton button, int x, int y) { press_canvas(button, x, y); }
    void drag(Qt::MouseButtons buttons, int x, int y) { move_canvas(buttons, x, y); }
    void replace_text(QLineEdit* field, const QString& text) { paste_into(field, text); }
    void clicked(const char* name) { click(name); }
    void ticked() { tick(); }
};

// Whatever the handler does in the middle of a repaint, the canvas must end up as the bare grid of
// the level shown by then, with no sprite and no stale column left.
TEST_P(ReentryTest, HandlerInTheRepaintsPauseLeavesTheLevelAsItThenIs) {
    const ReentryCase& param = GetParam();
    // Level 1 all walls but column 1; level 2 all ladders. The man stands in column 20, the
    // lift in columns 10 and 11: whatever a tick paints lies in columns still to repaint.
    Level first = level_filled_with(tile::wall);
    for (auto& row : first.grid) {
        // Column 1 starts empty, so that a wall painted there by the pause's press or drag can be
        // told from the rest.
        row[0] = tile::empty;
    }
    // Places the man at (380, 360), in column 20. The lift for 10 stands at x = 20 * 10 - 13 = 187
    // and, being 25 wide, ends at 211, in column 11.
    first.start_x = 156;
    first.start_y = 200;
    first.elevator = 10;
    load_levels({first, level_filled_with(tile::ladder)});

    bool repainting = false;
    bool ran_in_pause = false;
    // Posted directly before draw_it, with nothing between that runs the event loop, so the first
    // to deliver it is a pause inside the repaint.
    post_to_next_pause([&] {
        ran_in_pause = repainting;
        param.handler(*this, editor());
    });
    // The flag is set only around draw_it, so the handler can record whether it really ran inside.
    repainting = true;
    editor().draw_it();
    repainting = false;

    // Without this, a handler that never ran or ran too late would let the checks below pass for
    // nothing.
    ASSERT_TRUE(ran_in_pause);
    // The counter must be back at zero, also when the handler started a refresh of its own.
    EXPECT_EQ(editor().refreshing, 0);
    // shown_level() is looked up now, so after a change of level this compares with the new one.
    EXPECT_TRUE(same_pixels(canvas(), grid_image(shown_level())));
    param.check(editor());
}

QLineEdit* field(Form1& form, const char* name) {
    return form.findChild<QLineEdit*>(QLatin1String(name));
}

// The press at (10, 100) falls in column 1, row 7, and the drag at (10, 130) in row 9. Column 1 is
// repainted before the pause, so the change must get onto the canvas without the outer repaint's
// help.
INSTANTIATE_TEST_SUITE_P(
    Handlers, ReentryTest,
    ::testing::Values(
        ReentryCase{"TimerTick",
                    [](ReentryTest& test, Form1& form) {
                        // Draws sprites into a canvas that is half repainted; the rest of the
                        // repaint has to wipe them out again.
                        test.ticked();
                        // The man stands over the walls of column 20, not yet repainted.
                        EXPECT_GT(differing_pixels(form.Picture1->image(), {380, 360},
                                                   Pictures::built_in().tiles[tile::wall]),
                                  0);
                    },
                    [](Form1& form) { EXPECT_EQ(form.current_level, 1); }},
        ReentryCase{"ChickenFieldChange",
                    [](ReentryTest& test, Form1& form) {
                        // The leading zero shows whether the field is rewritten from the level:
                        // afterwards it has to read 5.
                        test.replace_text(field(form, "Text1"), QStringLiteral("05"));
                        test.replace_text(field(form, "Text4"), QStringLiteral("3"));
                    },
                    [](Form1& form) {
                        // Text1 is the x and Text4 the y of the first chicken, and both changes
                        // made in the pause must be kept.
                        EXPECT_EQ(form.level_set().level(1).chickens[0], (ChickenPos{5, 3}));
                        EXPECT_EQ(field(form, "Text1")->text(), QStringLiteral("5"));
                        EXPECT_EQ(field(form, "Text4")->text(), QStringLiteral("3"));
                    }},
        ReentryCase{
            "PressInAColumnAlreadyRepainted",
            [](ReentryTest& test, Form1&) { test.press(Qt::LeftButton, 10, 100); },
            [](Form1& form) { EXPECT_EQ(form.level_set().level(1).cell(7, 1), tile::wall); }},
        ReentryCase{
            "DragInAColumnAlreadyRepainted",
            [](ReentryTest& test, Form1&) { test.drag(Qt::LeftButton, 10, 130); },
            [](Form1& form) { EXPECT_EQ(form.level_set().level(1).cell(9, 1), tile::wall); }},
        ReentryCase{"NextLevel", [](ReentryTest& test, Form1&) { test.clicked("Command4"); },
                    [](Form1& form) { EXPECT_EQ(form.current_level, 2); }}),
    [](const ::testing::TestParamInfo<ReentryCase>& info) { return info.param.name; });

// A stream of keys, each one arriving while the refresh that the one before asked for is
// running: each key that reaches the canvas brings the next into the event queue, where a
// pause of that refresh finds it. Down, down, up, again and again.
class KeyStream : public QObject {
  public:
    // The filter is in place before the first key is posted; without it the chain would stop after
    // that key.
    KeyStream(QWidget* target, int keys) : m_target(target), m_left(keys) {
        target->installEventFilter(this);
        send_next();
    }
    int left() const { return m_left; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Posts the next key before the canvas handles this one, so it is already waiting when the
        // refresh that this key starts comes to its pause.
        if (watched == m_target && event->type() == QEvent::KeyPress) {
            send_next();
        }
        // Lets the key go on to the canvas: the filter only watches.
        return false;
    }

  private:
    void send_next() {
        // Ends the chain, so left() reaches 0 when the last key has been posted.
        if (m_left == 0) {
            return;
        }
        // Counts down first, then takes the remainder: from 60000 come 59999, 59998 and 59997 with
        // remainders 2, 1 and 0, which means down, down, up. A count divisible by 3 ends on an up.
        const int key = --m_left % 3 == 0 ? Qt::Key_PageUp : Qt::Key_PageDown;
        QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    }

    QWidget* m_target;
    int m_left;
};

// Each key asks for a refresh: they run one inside the other only so deep, and beyond that
// one after the other, however many come; the last one shows the level the keys led to.
TEST_F(ViewTest, AStreamOfKeysDuringRefreshesDoesNotNestThem) {
    load_levels({level_filled_with(tile::wall), level_filled_with(tile::ladder),
                 level_filled_with(tile::egg)});
    editor().Picture1->setFocus();
    // A few thousand nested refreshes overflowed the stack.
    const KeyStream keys(editor().Picture1, 3 * 20000);
    // This one call sets off the whole chain: the waiting keys are delivered in its pauses, and no
    // other event loop runs before the checks.
    editor().draw_it();
    EXPECT_EQ(keys.left(), 0);
    // The first round goes from 1 to 2 to 3 and back to 2. In later rounds the second down finds
    // no level after 3, and the up ends on 2 again.
    EXPECT_EQ(editor().current_level, 2); // down to 3 and up to 2, again and again
    EXPECT_EQ(editor().refreshing, 0);
    EXPECT_TRUE(same_pixels(canvas(), grid_image(shown_level())));
    // The label has to agree with the canvas, although many refreshes were put off.
    EXPECT_EQ(editor().Label2->text(), QStringLiteral("Level 2"));
}

// ---- Tool palette --------------------------------------------------------------------

struct Tool {
    // The object name of the radio button; the next field names the picture beside it.
    const char* option;
    const char* picture;
    TileCode code;
};

// In palette order, top to bottom.
const std::vector<Tool> kTools = {
    {"Option1", "wall", tile::wall},   {"Option2", "egg", tile::egg},
    {"Option3", "seed", tile::seed},   {"Option4", "ladder", tile::ladder},
    {"Option6", "hwall", tile::hwall}, {"Option7", "sladder", tile::sladder},
};

TEST_F(ViewTest, PaletteHoldsTheSixToolsInOrderWithTheirPictures) {
    // Below any real position, so the first button passes even at the top edge.
    int last_top = -1;
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.picture);
        auto* picture = control<QLabel>(tool.picture);
        auto* option = control<QRadioButton>(tool.option);
        EXPECT_GT(option->y(), last_top);
        // Picture and button start at the same height and so form one row.
        EXPECT_EQ(picture->y(), option->y());
        last_top = option->y();
        EXPECT_TRUE(
            same_pixels(picture->pixmap().toImage(), Pictures::built_in().tiles[tool.code]));
        // This is what makes Qt clear the other buttons under the same parent when one is chosen.
        EXPECT_TRUE(option->autoExclusive());
    }
}

TEST_F(ViewTest, PictureAndOptionClicksChooseTheTool) {
    // Both ways of choosing must end in the same state, so the whole palette is gone through
    // twice.
    for (const bool by_picture : {true, false}) {
        for (const Tool& tool : kTools) {
            SCOPED_TRACE(by_picture ? tool.picture : tool.option);
            click(by_picture ? tool.picture : tool.option);
            EXPECT_EQ(editor().current_tool, tool.code);
            for (const Tool& other : kTools) {
                // Both loops run over the same list by reference, so comparing addresses tells
                // whether this is the tool just clicked. Each other button must be off.
                EXPECT_EQ(control<QRadioButton>(other.option)->isChecked(), &other == &tool)
                    << other.option;
            }
        }
    }
}

TEST_F(ViewTest, ChoosingASetOrPaintingLeavesThePaletteAlone) {
    click("seed");
    start_new_file();
    press_canvas(Qt::LeftButton, 50, 50);
    // Goes to the next level, which must not reset the tool either.
    click("Command4");
    EXPECT_EQ(editor().current_tool, tile::seed);
    EXPECT_TRUE(control<QRadioButton>("Option3")->isChecked());
}

struct NoticeCase {
    const char* name;
    // Object names of pictures or buttons, clicked in this order.
    std::vector<const char*> clicks;
    // The number for the whole run of clicks, not for each one.
    int notices;
    TileCode final_tool;
};

void PrintTo(const NoticeCase& notice, std::ostream* out) {
    *out << notice.name;
}

class HiddenNoticeTest : public ViewTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(HiddenNoticeTest, NoticeComesOncePerRunBeforeTheToolChanges) {
    const NoticeCase& param = GetParam();
    // How many notices had been shown when a hidden tool's button became the chosen one.
    std::vector<int> notices_when_chosen;
    // Only these two tools bring the notice, so only their buttons are watched.
    for (const char* option : {"Option6", "Option7"}) {
        QObject::connect(
            control<QRadioButton>(option), &QRadioButton::toggled, &editor(), [&](bool chosen) {
                // toggled also fires when a button is switched off, which says nothing about a
                // choice.
                if (chosen) {
                    // Notes the number at the very moment of the choice. A notice shown after it
                    // would leave a 0 here.
                    notices_when_chosen.push_back(static_cast<int>(host.messages().size()));
                }
            });
    }

    for (const char* target : param.clicks) {
        click(target);
    }

    const std::vector<HostCall> messages = host.messages();
    ASSERT_EQ(static_cast<int>(messages.size()), param.notices);
    for (const HostCall& notice : messages) {
        EXPECT_EQ(notice.text,
                  QStringLiteral(
                      "Hidden Bricks and Solid Ladders can only be used with Hatchrun V1.01+"));
        EXPECT_EQ(notice.title, QStringLiteral("Important:"));
    }
    // The messages are the only calls to the host: no question and no beep came with them.
    EXPECT_EQ(host.calls.size(), messages.size());
    for (int notices : notices_when_chosen) {
        // At most one notice comes per run, so a first choice must already find it shown, and so
        // must later ones. Where no hidden tool was chosen, the list is empty and nothing is
        // compared.
        EXPECT_EQ(notices, param.notices) << "the notice comes before the choice";
    }
    EXPECT_EQ(editor().current_tool, param.final_tool);
    // The flag records that the notice was given, and stays off when only other tools were used.
    EXPECT_EQ(editor().hidden_notice_shown, param.notices > 0);
}

// Covers both ways to choose a hidden tool, a repeat of the same one and a switch between the two.
// Five clicks on hidden tools still give one notice, and the eight clicks on other tools give
// none.
INSTANTIATE_TEST_SUITE_P(
    Clicks, HiddenNoticeTest,
    ::testing::Values(NoticeCase{"SolidLadderPicture", {"sladder"}, 1, tile::sladder},
                      NoticeCase{"HiddenBrickOption", {"Option6"}, 1, tile::hwall},
                      NoticeCase{"ThenNeverAgain",
                                 {"sladder", "hwall", "Option6", "Option7", "sladder"},
                                 1,
                                 tile::sladder},
                      NoticeCase{"OptionThenPicture", {"Option7", "wall", "hwall"}, 1, tile::hwall},
                      NoticeCase{"SameOptionTwice", {"Option6", "Option6"}, 1, tile::hwall},
                      NoticeCase{"OtherToolsNever",
                                 {"wall", "egg", "seed", "ladder", "Option1", "Option2", "Option3",
                                  "Option4"},
                                 0,
                                 tile::ladder}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return info.param.name; });

TEST_F(ViewTest, HiddenNoticeAlsoComesOnceWithASet) {
    start_new_file();
    // One hidden tool by its picture, then the other by its button: the notice is shared between
    // them and comes with the first.
    click("hwall");
    click("Option7");
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, QStringLiteral("Important:"));
    // The second choice still takes effect, although it brings no notice.
    EXPECT_EQ(editor().current_tool, tile::sladder);
}

} // namespace
} // namespace nestwright::testing

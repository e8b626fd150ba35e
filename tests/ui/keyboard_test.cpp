// The window's keys, each pressed where it works and seen doing what it does, and painting a
// level with the keyboard alone.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "drawing/level_drawing.h"
#include "ui/hover_readout.h"
#include "ui/level_canvas.h"
#include "ui/level_overview.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cctype>

namespace nestwright::testing {
namespace {

using Reach = Form1::KeyReach;

// What one key of the window's table does: made ready by `before`, seen by `check`.
struct KeyEffect {
    // Matched together with `reach`, because one key can have two meanings: Return loads a set in
    // the file list and saves a file in the save name field.
    QKeyCombination key;
    Reach reach;
    // Runs before the target gets the focus and before the host is cleared, so it may click, load
    // or move the focus without spoiling what `check` counts.
    std::function<void()> before;
    std::function<void()> check;
};

// A set of eight levels that differ, level 3 shown, the level focused.
class KeyTable : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
        write_level_set(QStringLiteral("eight.txt"), numbered_set(8));
        load_game_file(QStringLiteral("eight.txt"));
        ASSERT_TRUE(editor().set_loaded);
        // A copy taken before anything is edited. Tests compare the whole set with it to show that
        // a key changed nothing or that undo went all the way back.
        m_loaded = editor().level_set();
        editor().show_level(3);
        focus(editor().Picture1);
        // Drops what the host recorded while the set was loading, so a test that expects one
        // message or one beep counts from zero.
        host.clear();
    }

    // Where a key of `reach` is pressed: a chicken field for those that work anywhere.
    QWidget* target(Reach reach) {
        switch (reach) {
        case Reach::outside_typing: // on a button too (keys_test.cpp), but Alt+Up is its own
        case Reach::rectangle:
        case Reach::level:
            return editor().Picture1;
        case Reach::anywhere:
            return control<QWidget>("Text1");
        case Reach::file_list:
            return editor().List1;
        case Reach::save_name:
            return editor().Text3;
        }
        // Reached only by a value that no case above names.
        return nullptr;
    }

    // The pixel in the middle of a cell.
    static QPoint middle(CellPos cell) { return cell_rect(cell.column, cell.row).center(); }
    // Takes the cell as column and row and presses in the drawing's own pixels, without the canvas
    // border.
    void press_cell(Qt::MouseButton button, CellPos cell) {
        press_canvas(button, middle(cell).x(), middle(cell).y());
    }
    // Reads the level shown now, not always level 3. CellPos holds column then row while `cell`
    // takes row then column, so {6, 7} reads cell(7, 6).
    TileCode shown_cell(CellPos cell) {
        return editor().level_set().level(editor().current_level).cell(cell.row, cell.column);
    }
    // Checks the number the editor keeps and the label the user sees, since one could change
    // without the other.
    void expect_level(int number) {
        EXPECT_EQ(editor().current_level, number);
        EXPECT_EQ(editor().Label2->text(), QStringLiteral("Level %1").arg(number));
    }
    // `option` is the object name of the radio button that must follow the tool. It is also
    // printed on failure to tell which key's row went wrong.
    void expect_tool(TileCode code, const char* option) {
        EXPECT_EQ(editor().current_tool, code);
        EXPECT_TRUE(control<QRadioButton>(option)->isChecked()) << option;
    }
    // The cursor moved from (5, 5) by one cell, painting nothing.
    void expect_cursor(CellPos cell) {
        EXPECT_EQ(editor().cursor_cell(), cell);
        // The readout is taken from level 3, so this check holds only while that level is the one
        // shown.
        EXPECT_EQ(QToolTip::text(),
                  hover_readout(editor().level_set().level(3), cell.column, cell.row));
        // Comparing the whole set catches a stray edit in any cell of any level, not just near the
        // cursor.
        EXPECT_EQ(editor().level_set(), m_loaded);
    }
    // The cell left and the cell entered hold the tool, as one step.
    void expect_painted_to(CellPos cell) {
        EXPECT_EQ(editor().cursor_cell(), cell);
        EXPECT_EQ(shown_cell({5, 5}), tile::ladder);
        EXPECT_EQ(shown_cell(cell), tile::ladder);
        // Counts from `m_steps`, so cursor_at_five must have run before the key. Two cells painted
        // by one key must add one step, not two.
        EXPECT_EQ(editor().history()->count(), m_steps + 1);
    }
    // The cursor on cell (5, 5), the tool a ladder, and the history's length noted.
    void cursor_at_five() {
        // The right button places the cursor without editing the set, which expect_cursor relies
        // on when it compares with `m_loaded`. The history is read last, so that only steps made
        // by the key under test are counted.
        press_cell(Qt::RightButton, {5, 5});
        click("ladder");
        m_steps = editor().history()->count();
    }
    // Cell (4, 4) of level 3 painted, as one step.
    void paint_a_cell() {
        // No tool is chosen here: the wall expected below is the tool a new editor starts with.
        press_cell(Qt::LeftButton, {4, 4});
        ASSERT_EQ(shown_cell({4, 4}), tile::wall);
        m_painted = editor().level_set();
    }

    // Builds the whole table but runs none of it; the test picks one entry and calls its two
    // functions. The lambdas hold `this`, so the entries must not outlive the fixture.
    std::vector<KeyEffect> effects() {
        // `other` picks a different tool first, so the key has something to change. The editor
        // starts with the wall, so key 1 is preceded by the ladder; without that, a dead key 1
        // would pass.
        const auto tool_key = [this](Qt::Key key, const char* other, TileCode code,
                                     const char* option) {
            return KeyEffect{key, Reach::outside_typing, [this, other] { click(other); },
                             [this, code, option] { expect_tool(code, option); }};
        };
        // Return and the keypad's Enter are separate keys in Qt, so each gets its own entry from
        // this helper. The set of three differs from the eight loaded in SetUp, so equality with
        // it proves the load.
        const auto enter_in_list = [this](Qt::Key key) {
            return KeyEffect{
                key, Reach::file_list,
                [this] {
                    // The file has to exist before the list is rebuilt by the focus, or findItems
                    // would return nothing and front() would have no element to give.
                    write_level_set(QStringLiteral("three.txt"), numbered_set(3, 7));
                    focus(editor().List1); // rebuilds the list
                    editor().List1->setCurrentItem(
                        editor()
                            .List1->findItems(QStringLiteral("three.txt"), Qt::MatchExactly)
                            .front());
                },
                [this] { EXPECT_EQ(editor().level_set(), numbered_set(3, 7)); }};
        };
        // Nothing is typed first, so the file is written under the name the field already holds.
        // The contents must be the loaded set as text, and the beep is counted from the clearing
        // just before the key.
        const auto enter_in_save_name = [this](Qt::Key key) {
            return KeyEffect{
                key, Reach::save_name, [] {},
                [this] {
                    EXPECT_EQ(read_game_file(QStringLiteral("Output File.txt")).toStdString(),
                              level_file_text(m_loaded));
                    EXPECT_EQ(host.beeps(), 1);
                }};
        };
        // The cell is painted on the canvas but the key is pressed in the Text1 field, so this
        // also shows that undo of the level works while another field has the focus.
        const auto undo_key = [this](QKeyCombination key) {
            return KeyEffect{key, Reach::anywhere, [this] { paint_a_cell(); },
                             [this] { EXPECT_EQ(editor().level_set(), m_loaded); }};
        };
        const auto redo_key = [this](QKeyCombination key) {
            return KeyEffect{key, Reach::anywhere,
                             [this] {
                                 // Paints, then undoes, and makes sure the undo worked. Otherwise
                                 // the wall looked for afterwards could be the one first painted
                                 // rather than one brought back by redo.
                                 paint_a_cell();
                                 QTest::keyClick(editor().Picture1, Qt::Key_Z, Qt::ControlModifier);
                                 ASSERT_EQ(editor().level_set(), m_loaded);
                             },
                             [this] {
                                 EXPECT_EQ(shown_cell({4, 4}), tile::wall);
                             }};
        };
        const auto overview_key = [this](QKeyCombination key) {
            return KeyEffect{key, Reach::anywhere, [] {},
                             [this] {
                                 // Stops here when there is no overview, because the next line
                                 // uses the pointer.
                                 ASSERT_NE(editor().level_overview(), nullptr);
                                 EXPECT_TRUE(editor().level_overview()->isVisible());
                             }};
        };
        // `to` is the cell next to (5, 5) in the key's direction. Rows grow downwards, so Up leads
        // to {5, 4} and Down to {5, 6}.
        const auto move_key = [this](QKeyCombination key, CellPos to) {
            return KeyEffect{key, Reach::level, [this] { cursor_at_five(); },
                             [this, to] { expect_cursor(to); }};
        };
        const auto paint_key = [this](QKeyCombination key, CellPos to) {
            return KeyEffect{key, Reach::level, [this] { cursor_at_five(); },
                             [this, to] { expect_painted_to(to); }};
        };
        return {
            {Qt::Key_PageUp, Reach::outside_typing, [] {}, [this] { expect_level(2); }},
            {Qt::Key_PageDown, Reach::outside_typing, [] {}, [this] { expect_level(4); }},
            {Qt::Key_Home, Reach::outside_typing, [] {}, [this] { expect_level(1); }},
            {Qt::Key_End, Reach::outside_typing, [] {}, [this] { expect_level(8); }},
            tool_key(Qt::Key_1, "ladder", tile::wall, "Option1"),
            tool_key(Qt::Key_2, "wall", tile::egg, "Option2"),
            tool_key(Qt::Key_3, "wall", tile::seed, "Option3"),
            tool_key(Qt::Key_4, "wall", tile::ladder, "Option4"),
            tool_key(Qt::Key_5, "wall", tile::hwall, "Option6"),
            tool_key(Qt::Key_6, "wall", tile::sladder, "Option7"),
            {Qt::CTRL | Qt::Key_C, Reach::outside_typing, [] {},
             [this] {
                 EXPECT_TRUE(editor().Command7->isEnabled());
                 EXPECT_EQ(host.messages().size(), 1u); // the copy notice
             }},
            {Qt::CTRL | Qt::Key_V, Reach::outside_typing,
             [this] {
                 // Copies level 5 and returns to level 3, so the paste must replace one level with
                 // a different one. Pasting a level over itself would look the same as doing
                 // nothing.
                 editor().show_level(5);
                 click("Command6");
                 editor().show_level(3);
             },
             [this] { EXPECT_EQ(editor().level_set().level(3), m_loaded.level(5)); }},
            {Qt::Key_G, Reach::outside_typing, [] {},
             [this] { EXPECT_TRUE(editor().Picture1->grid_shown()); }},
            {Qt::CTRL | Qt::Key_Delete, Reach::outside_typing,
             [this] { host.yes_no_answers.push_back(true); },
             [this] {
                 // With level 3 of eight gone, seven remain and the old level 4 moves up into
                 // place 3.
                 EXPECT_EQ(editor().level_set().level_count(), 7);
                 EXPECT_EQ(editor().level_set().level(3), m_loaded.level(4));
             }},
            {Qt::ALT | Qt::Key_Up, Reach::outside_typing, [] {},
             [this] {
                 // The level moves and the view goes with it: the old level 3 is now number 2 and
                 // is still the one shown.
                 expect_level(2);
                 EXPECT_EQ(editor().level_set().level(2), m_loaded.level(3));
             }},
            {Qt::ALT | Qt::Key_Down, Reach::outside_typing, [] {},
             [this] {
                 expect_level(4);
                 EXPECT_EQ(editor().level_set().level(4), m_loaded.level(3));
             }},
            {Qt::Key_Escape, Reach::rectangle,
             [this] {
                 // Starts a Shift drag at (2, 2) and leaves the button down at (6, 6), so that
                 // Escape arrives in the middle of it. QTest takes widget coordinates, hence the
                 // border added to the drawing's pixel.
                 const QPoint from =
                     middle({2, 2}) + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder);
                 QTest::mousePress(editor().Picture1, Qt::LeftButton, Qt::ShiftModifier, from);
                 move_canvas(Qt::LeftButton, middle({6, 6}).x(), middle({6, 6}).y());
             },
             [this] {
                 // The release comes after Escape. It ends the press begun in `before` and must no
                 // longer fill the rectangle.
                 QTest::mouseRelease(editor().Picture1, Qt::LeftButton, Qt::ShiftModifier,
                                     middle({6, 6}) +
                                         QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));
                 EXPECT_EQ(editor().level_set(), m_loaded) << "the rectangle was filled";
             }},
            move_key(Qt::Key_Up, {5, 4}),
            move_key(Qt::Key_Down, {5, 6}),
            move_key(Qt::Key_Left, {4, 5}),
            move_key(Qt::Key_Right, {6, 5}),
            paint_key(Qt::SHIFT | Qt::Key_Up, {5, 4}),
            paint_key(Qt::SHIFT | Qt::Key_Down, {5, 6}),
            paint_key(Qt::SHIFT | Qt::Key_Left, {4, 5}),
            paint_key(Qt::SHIFT | Qt::Key_Right, {6, 5}),
            {Qt::Key_Space, Reach::level, [this] { cursor_at_five(); },
             [this] {
                 EXPECT_EQ(shown_cell({5, 5}), tile::ladder);
                 EXPECT_EQ(editor().history()->count(), m_steps + 1);
             }},
            {Qt::Key_Delete, Reach::level,
             [this] {
                 // Paints the cell first so that Delete has something to remove, and puts the
                 // cursor there. The count is read afterwards, so the painting is not taken for
                 // the step Delete makes.
                 press_cell(Qt::LeftButton, {5, 5});
                 m_steps = editor().history()->count();
             },
             [this] {
                 EXPECT_EQ(shown_cell({5, 5}), tile::empty);
                 EXPECT_EQ(editor().history()->count(), m_steps + 1);
             }},
            {Qt::CTRL | Qt::Key_S, Reach::anywhere, [] {},
             [this] {
                 EXPECT_EQ(read_game_file(QStringLiteral("Output File.txt")).toStdString(),
                           level_file_text(m_loaded));
                 EXPECT_EQ(host.beeps(), 1);
             }},
            {Qt::Key_F1, Reach::anywhere, [] {},
             [this] {
                 // The size is asserted first because the next line reads element 0.
                 ASSERT_EQ(host.messages().size(), 1u);
                 EXPECT_EQ(host.messages()[0].title, QStringLiteral("About:"));
             }},
            undo_key(Qt::CTRL | Qt::Key_Z),
            redo_key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
            redo_key(Qt::CTRL | Qt::Key_Y),
            overview_key(Qt::Key_F2),
            overview_key(Qt::CTRL | Qt::Key_L),
            enter_in_list(Qt::Key_Return),
            enter_in_list(Qt::Key_Enter),
            enter_in_save_name(Qt::Key_Return),
            enter_in_save_name(Qt::Key_Enter),
        };
    }

    LevelSet m_loaded;
    LevelSet m_painted; // by paint_a_cell
    // The history's length before the key under test; the checks expect it to grow by a known
    // number.
    int m_steps = 0;
};

// One key of a row of the window's table.
struct TableKey {
    QKeyCombination key;
    Reach reach;
    // Index into Form1::window_keys(). It is part of the test's name, so a key found in two rows
    // still gives two different names.
    std::size_t row;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of TableKey. Failures
// then show the key as text instead of raw bytes.
void PrintTo(const TableKey& key, std::ostream* out) {
    *out << QKeySequence(key.key).toString().toStdString() << " of row " << key.row;
}

// Flattens the table: a row with two keys gives two entries with the same row number. It is called
// while the tests are being registered, before any fixture or window exists.
std::vector<TableKey> every_table_key() {
    std::vector<TableKey> keys;
    const std::vector<Form1::WindowKey>& rows = Form1::window_keys();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (const QKeyCombination key : rows[row].keys) {
            keys.push_back({key, rows[row].reach, row});
        }
    }
    return keys;
}

// One test per key, each with a new window and a newly loaded set from KeyTable, so no key sees
// what another has done.
class EveryWindowKey : public KeyTable, public ::testing::WithParamInterface<TableKey> {};

// The parameters come from the window's own table, so a key added there fails here until effects()
// has an entry with the same key and reach.
TEST_P(EveryWindowKey, DoesWhatItsRowSays) {
    const TableKey& pressed = GetParam();
    // Kept in a local because `effect` below is an iterator into it.
    const std::vector<KeyEffect> known = effects();
    const auto effect = std::find_if(known.begin(), known.end(), [&pressed](const KeyEffect& e) {
        return e.key == pressed.key && e.reach == pressed.reach;
    });
    ASSERT_NE(effect, known.end()) << "a key of the window that this test does not know";
    // The order matters: `before` may move the focus by clicking, so the target is focused after
    // it, and the host is cleared last before the key.
    effect->before();
    QWidget* pressed_in = target(pressed.reach);
    // For the rectangle the drag is already under way on the canvas, so the focus is left as
    // `before` left it.
    if (pressed.reach != Reach::rectangle) {
        focus(pressed_in);
    }
    // Forgets messages caused by `before`, such as any from the copy that precedes the paste, so
    // `check` sees only what the key caused.
    host.clear();
    QTest::keyClick(pressed_in, pressed.key.key(), pressed.key.keyboardModifiers());
    effect->check();
}

// GoogleTest allows only letters, digits and underscores in these names and wants each to be
// unique. Ctrl+Shift+Z becomes Ctrl_Shift_Z, followed by _row_ and the row number.
std::string key_name(const ::testing::TestParamInfo<TableKey>& info) {
    std::string name = QKeySequence(info.param.key).toString().toStdString();
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name + "_row_" + std::to_string(info.param.row);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryWindowKey, ::testing::ValuesIn(every_table_key()), key_name);

TEST(WindowKeys, EachBeginsAnAboutLineOrSharesTheOneAbove) {
    const std::vector<Form1::WindowKey>& keys = Form1::window_keys();
    ASSERT_FALSE(keys.empty());
    // A row without a line of its own shares the one above, so the first row must have one.
    EXPECT_NE(keys.front().about, nullptr);
    const QString about = Form1::about_keys_text();
    for (const Form1::WindowKey& key : keys) {
        if (key.about) {
            EXPECT_TRUE(about.contains(QLatin1String(key.about))) << key.about;
        }
        EXPECT_FALSE(key.keys.empty());
        // Compares two truths, so it checks both ways: a key that works anywhere must carry an
        // action, and a key with a narrower reach must not.
        EXPECT_EQ(key.reach == Reach::anywhere, key.action != nullptr)
            << (key.about ? key.about : "");
    }
}

class AboutBox : public KeyTable {};

TEST_F(AboutBox, ShowsTheKeysOfTheTableUnderItsText) {
    click("Image1");
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].detail_under_text) << "the keys are behind a button";
    EXPECT_EQ(host.messages()[0].detail, Form1::about_keys_text());
    EXPECT_TRUE(host.messages()[0].detail.contains(QStringLiteral("Space: paint the tool")));
}

// --- Painting with the keyboard ---------------------------------------------------------------

// The canvas as the screen shows it, its drawing area only.
QImage shown_drawing_area(LevelCanvas& canvas) {
    // grab() renders the widget, so it includes what is drawn over the kept image. The border is
    // cut off and the format converted because QImages of different size or format never compare
    // equal.
    return canvas.grab()
        .toImage()
        .copy(LevelCanvas::kBorder, LevelCanvas::kBorder, kDrawingWidth, kDrawingHeight)
        .convertToFormat(kDrawingFormat);
}

// These tests rely on the starting state: level 3 shown, the canvas focused, the cursor at column
// 1, row 1 and the wall as the tool.
class KeyboardPainting : public KeyTable {
  protected:
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(editor().Picture1, key, modifiers);
    }
    LevelCanvas& canvas() { return *editor().Picture1; }
};

TEST_F(KeyboardPainting, TheCursorIsADottedOutlineOnScreenOnly) {
    // A separate copy, so that later drawing on the canvas cannot change what the test compares
    // with.
    const QImage kept = canvas().image().copy();
    ASSERT_EQ(shown_drawing_area(canvas()), kept) << "no cursor before a cursor key";
    key(Qt::Key_Right); // from column 1, row 1 to column 2
    EXPECT_EQ(editor().cursor_cell(), (CellPos{2, 1}));
    const QImage shown = shown_drawing_area(canvas());
    const QRect cell = cell_rect(2, 1);
    // The cell less one pixel on each side. A pixel in the cell but not in this rectangle belongs
    // to the outline, a ring one pixel wide.
    const QRect inside = cell.adjusted(1, 1, -1, -1);
    int black = 0;
    int white = 0;
    for (int y = 0; y < kDrawingHeight; ++y) {
        for (int x = 0; x < kDrawingWidth; ++x) {
            const bool on_outline = cell.contains(x, y) && !inside.contains(x, y);
            if (!on_outline) {
                // ASSERT rather than EXPECT, so the first wrong pixel ends the test instead of
                // reporting thousands.
                ASSERT_EQ(shown.pixel(x, y), kept.pixel(x, y)) << "pixel " << x << ", " << y;
                continue;
            }
            black += shown.pixel(x, y) == qRgb(0, 0, 0);
            white += shown.pixel(x, y) == qRgb(255, 255, 255);
        }
    }
    // Dots: white and black by turns all round.
    EXPECT_GT(white, 10);
    // Both colours must appear often, which a solid outline in either colour would fail.
    EXPECT_GT(black, 10);
    // The number of pixels in the ring, with the four corners not counted twice: a cell of 4 by 3
    // would have 2 * 7 - 4 = 10. Equality means no outline pixel has a third colour.
    EXPECT_EQ(white + black, 2 * (cell.width() + cell.height()) - 4);
    EXPECT_EQ(canvas().image(), kept) << "the kept image never holds the cursor";
    EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(3)));

    focus(editor().Command4);
    EXPECT_EQ(shown_drawing_area(canvas()), canvas().image()) << "the cursor went with the focus";
}

TEST_F(KeyboardPainting, SpaceAndDeletePaintTheCursorsCellAsOneStepEach) {
    // From (1, 1), one step down and one right put the cursor on {2, 2}.
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    click("egg");
    // Choosing the tool by a click may take the focus from the level, so it is given back before
    // the next keys.
    focus(editor().Picture1);
    const int steps = editor().history()->count();
    key(Qt::Key_Space);
    EXPECT_EQ(shown_cell({2, 2}), tile::egg);
    EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(3)));
    key(Qt::Key_Delete);
    EXPECT_EQ(shown_cell({2, 2}), tile::empty);
    EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(3)));
    EXPECT_EQ(editor().history()->count(), steps + 2);
    // The first undo takes back only the Delete, so the egg returns; the second takes back the egg
    // and leaves the set as loaded.
    QTest::keyClick(editor().Picture1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown_cell({2, 2}), tile::egg);
    QTest::keyClick(editor().Picture1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor().level_set(), m_loaded);
    // A file saved now holds no trace of the cursor: it is the set as loaded.
    QTest::keyClick(editor().Picture1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read_game_file(QStringLiteral("Output File.txt")).toStdString(),
              level_file_text(m_loaded));
}

TEST_F(KeyboardPainting, ShiftArrowsPaintALineOneStepPerKey) {
    press_cell(Qt::RightButton, {3, 7}); // the cursor goes to the cell pressed
    m_steps = editor().history()->count();
    // The first key paints the cell left and the cell entered, columns 3 and 4; each later key
    // adds one more. Four keys therefore cover five cells, columns 3 to 7, in four steps.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Right, Qt::ShiftModifier);
    }
    for (int column = 3; column <= 7; ++column) {
        EXPECT_EQ(shown_cell({column, 7}), tile::wall) << column;
    }
    EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(3)));
    EXPECT_EQ(editor().history()->count(), m_steps + 4);
    QTest::keyClick(editor().Picture1, Qt::Key_Z, Qt::ControlModifier);
    // One undo restores column 7 alone; column 6 belongs to the step before and stays painted.
    EXPECT_EQ(shown_cell({7, 7}), m_loaded.level(3).cell(7, 7));
    EXPECT_EQ(shown_cell({6, 7}), tile::wall);
}

TEST_F(KeyboardPainting, TheCursorStopsAtTheEdges) {
    // The cursor already stands in the first column and row, so both keys must leave it there
    // rather than wrap round.
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    EXPECT_EQ(editor().cursor_cell(), (CellPos{1, 1}));
    // From column 1 the last column is kColumns - 1 keys away, so this loop presses four more at
    // the edge; the next does the same for the rows.
    for (int i = 0; i < kColumns + 3; ++i) {
        key(Qt::Key_Right);
    }
    for (int i = 0; i < kRows + 3; ++i) {
        key(Qt::Key_Down);
    }
    EXPECT_EQ(editor().cursor_cell(), (CellPos{kColumns, kRows}));
    EXPECT_EQ(QToolTip::text(), hover_readout(editor().level_set().level(3), kColumns, kRows));
    // At the edge Shift+arrow paints the cursor's own cell.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(shown_cell({kColumns, kRows}), tile::wall);
}

TEST_F(KeyboardPainting, TheLevelsKeysAreNotTakenElsewhere) {
    for (const char* name : {"Command4", "Option2", "Text1", "List1"}) {
        QWidget* focused = control<QWidget>(name);
        focus(focused);
        // On the level, these two keys would move the cursor and paint or empty cells. Pressed in
        // a button, an option, a field or the list, they must leave both cursor and set alone.
        QTest::keyClick(focused, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(focused, Qt::Key_Delete);
        EXPECT_EQ(editor().cursor_cell(), (CellPos{1, 1})) << name;
        EXPECT_EQ(editor().level_set(), m_loaded) << name;
    }
}

TEST_F(KeyboardPainting, TabReachesTheLevel) {
    // The policy is a set of flags, so this tests the Tab bit and allows others, such as focus by
    // click.
    EXPECT_TRUE(editor().Picture1->focusPolicy() & Qt::TabFocus);
    focus(editor().Command4);
    // The limit ends the loop if Tab never gets to the level; the assertion below then reports it
    // instead of the test running for ever.
    for (int i = 0; i < 60 && QApplication::focusWidget() != editor().Picture1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), editor().Picture1);
    key(Qt::Key_Space);
    EXPECT_EQ(shown_cell({1, 1}), tile::wall);
}

TEST_F(KeyboardPainting, BeforeASetTheKeysDoNothing) {
    // SetUp has already loaded a set, so its window is dropped and a new one started with none.
    startup.reset();
    ASSERT_NE(start_editor(), nullptr);
    focus(editor().Picture1);
    const QImage kept = canvas().image().copy();
    // Tries a key that moves and paints and one that only paints. Neither may move the cursor, and
    // the screen must still match the kept image, without even the cursor's outline.
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Space);
    EXPECT_FALSE(editor().set_loaded);
    EXPECT_EQ(editor().cursor_cell(), (CellPos{1, 1}));
    EXPECT_EQ(shown_drawing_area(canvas()), kept);
}

} // namespace
} // namespace nestwright::testing

// Deleting and moving levels, and the rectangle and flood fills of the canvas.
#include "tests/ui/editor_fixture.h"

#include "core/level_edits.h"
#include "drawing/level_drawing.h"
#include "ui/level_canvas.h"
#include "ui/level_overview.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace nestwright::testing {
namespace {

// Drives the running editor with simulated key presses and mouse events and compares the level
// set, the window and the number of undo steps with what each edit should give. SetUp starts the
// editor, then load_set or new_file gives it a set; tests that check host for what they caused
// clear it once that is done. Most expected sets are made by copying the set before the edit and
// changing the copy. The free helpers for fills take points in drawing-area pixels and add the
// canvas border, and they keep press and release apart so that moves can come between.
class ToolsTest : public EditorFixture {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an editor that
    // did not start.
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
    }
    // Passes the set through a file and the editor's own loading, then gives the canvas the focus.
    void load_set(const LevelSet& set) {
        write_level_set(QStringLiteral("set.txt"), set);
        load_game_file(QStringLiteral("set.txt"));
        // A fatal assertion in a helper leaves only the helper: the calling test would still carry
        // on.
        ASSERT_TRUE(editor().set_loaded);
        focus(editor().Picture1);
        // Comes last, so that calls made while loading are not counted by tests that look at host.
        host.clear();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(editor().Picture1, key, modifiers);
    }
    // The window shows level `number` of the set in full: labels, fields and canvas.
    void expect_showing(int number, int count) {
        // Levels count from 1 here, as in the labels.
        EXPECT_EQ(editor().current_level, number);
        EXPECT_EQ(editor().level_set().level_count(), count);
        EXPECT_EQ(editor().Label1->text(), QStringLiteral("%1 levels").arg(count));
        EXPECT_EQ(editor().Label2->text(), QStringLiteral("Level %1").arg(number));
        // Compares with a fresh drawing of the level, sprites included, so a canvas still showing
        // the level from before fails even when number and labels are right.
        EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(number)));
    }
    // Tests that also undo read this before their first undo, so it stands for the steps made so
    // far.
    int steps() { return editor().history()->count(); }
};

// ---- delete ----

TEST_F(ToolsTest, ControlDeleteAsksAndDeletesTheShownLevelAsOneStep) {
    load_set(numbered_set(5));
    const LevelSet before = editor().level_set();
    editor().show_level(3);

    key(Qt::Key_Delete, Qt::ControlModifier);

    const std::vector<HostCall> questions = host.of_kind(HostCall::Kind::question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, QStringLiteral("Really delete level 3?"));
    EXPECT_EQ(questions[0].title, QStringLiteral("Confirm Delete Level"));
    LevelSet expected = before;
    // Level numbers start at 1 and the vector at 0, so level 3 is at begin() + 2.
    expected.levels.erase(expected.levels.begin() + 2);
    EXPECT_EQ(editor().level_set(), expected);
    // The number shown stays 3, which is now the former level 4, and the set has 4 levels left.
    expect_showing(3, 4);

    editor().history()->undo();
    EXPECT_EQ(editor().level_set(), before);
    // Undoing brings the level back and shows it at its old number.
    expect_showing(3, 5);
    editor().history()->redo();
    EXPECT_EQ(editor().level_set(), expected);
    expect_showing(3, 4);
}

TEST_F(ToolsTest, DeletingTheLastLevelShowsTheOneBeforeIt) {
    load_set(numbered_set(3));
    editor().show_level(3);
    key(Qt::Key_Delete, Qt::ControlModifier);
    // No level 3 is left to show in its place, so the window falls back to level 2.
    expect_showing(2, 2);
    editor().history()->undo();
    expect_showing(3, 3);
}

TEST_F(ToolsTest, DeletingIsRefusedForTheOnlyLevelAndUndoneByNo) {
    load_set(numbered_set(2));
    const WindowSnapshot two_levels = snapshot();
    // The queued answer serves the first question only. The second delete finds none queued and
    // goes through.
    host.yes_no_answers.push_back(false);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(host.count(HostCall::Kind::question), 1);
    expect_unchanged(two_levels);
    // A refused delete must not leave an empty step in the history.
    EXPECT_EQ(steps(), 0);

    key(Qt::Key_Delete, Qt::ControlModifier); // answered yes: one level is left
    ASSERT_EQ(editor().level_set().level_count(), 1);
    // Forgets the two questions asked so far, so that the single call found below is the refusal
    // and no question came with it.
    host.clear();
    const WindowSnapshot one_level = snapshot();
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].kind, HostCall::Kind::message);
    EXPECT_EQ(host.calls[0].text, QStringLiteral("The only level of a set cannot be deleted"));
    EXPECT_EQ(host.calls[0].title, QStringLiteral("Error!"));
    expect_unchanged(one_level);
    // The one step is the accepted delete; the refused ones added nothing.
    EXPECT_EQ(steps(), 1);
}

// ---- move ----

TEST_F(ToolsTest, AltUpAndDownMoveTheShownLevelAsOneStepEach) {
    load_set(numbered_set(4));
    const LevelSet before = editor().level_set();
    editor().show_level(2);

    // The shown level goes from place 2 to place 3 and the window follows it there.
    key(Qt::Key_Down, Qt::AltModifier);
    LevelSet expected = before;
    std::swap(expected.levels[1], expected.levels[2]);
    EXPECT_EQ(editor().level_set(), expected);
    expect_showing(3, 4);

    key(Qt::Key_Up, Qt::AltModifier);
    key(Qt::Key_Up, Qt::AltModifier);
    // With the levels called A B C D: down gave A C B D, the first up gives A B C D again and the
    // second B A C D. These two swaps do the same to the expected set.
    std::swap(expected.levels[1], expected.levels[2]);
    std::swap(expected.levels[0], expected.levels[1]);
    EXPECT_EQ(editor().level_set(), expected);
    expect_showing(1, 4);
    // The first up cancels the down, yet both stay steps of their own: opposite moves are not
    // merged.
    EXPECT_EQ(steps(), 3);

    editor().history()->undo();
    // Undoing the last move puts the level back from place 1 to place 2, and the view goes with
    // it.
    expect_showing(2, 4);
    editor().history()->undo();
    editor().history()->undo();
    EXPECT_EQ(editor().level_set(), before);
    expect_showing(2, 4);
    EXPECT_EQ(host.beeps(), 0);
}

TEST_F(ToolsTest, TheFirstLevelDoesNotMoveUpNorTheLastDown) {
    load_set(numbered_set(3));
    const WindowSnapshot first = snapshot();
    // Level 1 is shown after loading, so there is no place above it.
    key(Qt::Key_Up, Qt::AltModifier);
    expect_unchanged(first);
    editor().show_level(3);
    const WindowSnapshot last = snapshot();
    key(Qt::Key_Down, Qt::AltModifier);
    expect_unchanged(last);
    // One beep for each refused move, and no step for either.
    EXPECT_EQ(host.beeps(), 2);
    EXPECT_EQ(steps(), 0);
}

TEST_F(ToolsTest, DraggingAPictureInTheOverviewMovesThatLevel) {
    load_set(numbered_set(5));
    const LevelSet before = editor().level_set();
    QTest::keyClick(editor().Picture1, Qt::Key_F2);
    LevelOverview& overview = *editor().level_overview();
    // The list's rectangles are read only once the window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
    // A Qt scroll area takes its mouse events through the viewport, so the events go there and not
    // to the list itself.
    QWidget* viewport = overview.list()->viewport();

    const QPoint from = overview.level_rect(1).center();
    const QPoint to = overview.level_rect(3).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // A move event has no button of its own; the held left button is given in the set of buttons,
    // which makes this a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);

    LevelSet expected = before;
    // Level 1 goes to place 3, so A B C D E becomes B C A D E, and the window shows it at its new
    // number.
    move_level(expected, 1, 3);
    EXPECT_EQ(editor().level_set(), expected);
    expect_showing(3, 5);
    EXPECT_EQ(steps(), 1);
    editor().history()->undo();
    EXPECT_EQ(editor().level_set(), before);
}

TEST_F(ToolsTest, PaintsDeletesAndMovesUndoAndRedoInOrder) {
    load_set(numbered_set(4));
    // states[k] is the set after k steps, with the loaded set at 0. The undo and redo loops below
    // rely on that numbering.
    std::vector<LevelSet> states{editor().level_set()};
    const auto paint_at = [this](int x, int y) { press_canvas(Qt::LeftButton, x, y); };
    editor().show_level(3);
    // Pixel (30, 30) lies in column 2, row 2; the later (70, 70) lies in column 4, row 5. The two
    // paints therefore change different cells of the same level.
    paint_at(30, 30);
    states.push_back(editor().level_set());
    key(Qt::Key_Up, Qt::AltModifier); // level 3 becomes level 2
    states.push_back(editor().level_set());
    paint_at(70, 70); // on it, now level 2
    states.push_back(editor().level_set());
    key(Qt::Key_Delete, Qt::ControlModifier);
    states.push_back(editor().level_set());
    // Showing another level is not an edit: the count below stays at five, for two paints, two
    // moves and one delete.
    editor().show_level(1);
    key(Qt::Key_Down, Qt::AltModifier);
    states.push_back(editor().level_set());
    ASSERT_EQ(steps(), 5);

    // Five steps are done, so the first undo must give states[4] and the last one states[0].
    for (int k = 4; k >= 0; --k) {
        editor().history()->undo();
        EXPECT_EQ(editor().level_set(), states[static_cast<std::size_t>(k)]) << "undo to " << k;
    }
    for (int k = 1; k <= 5; ++k) {
        editor().history()->redo();
        EXPECT_EQ(editor().level_set(), states[static_cast<std::size_t>(k)]) << "redo to " << k;
    }
    // The last redo repeats the move of level 1 to place 2, in the set of three that the delete
    // left.
    expect_showing(2, 3);
}

// ---- fills ----

void press_with(Form1& form, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
    // Points count from the corner of the drawing area, while mouse events count from the corner
    // of the widget, border included.
    QTest::mousePress(form.Picture1, button, modifiers,
                      at + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));
}
void release(Form1& form, Qt::MouseButton button, QPoint at) {
    QTest::mouseRelease(form.Picture1, button, {},
                        at + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));
}
// The middle of cell (column, row), in drawing-area pixels, as a press takes it.
QPoint cell_point(int column, int row) {
    // Cell (8, 10) gives (150, 143), inside the pixels 141 to 160 and 136 to 150 that a press
    // takes for that cell.
    return {20 * column - 10, 15 * row - 7};
}

// Grabs the widget as it paints itself, so an outline drawn over the backing image shows up here
// and not in image(). The border is cut off and the format matched so that the two can be compared
// directly.
QImage shown_canvas(LevelCanvas& canvas) {
    return canvas.grab()
        .toImage()
        .copy(LevelCanvas::kBorder, LevelCanvas::kBorder, kDrawingWidth, kDrawingHeight)
        .convertToFormat(kDrawingFormat);
}

TEST_F(ToolsTest, ShiftDragFillsTheRectangleDraggedBackwardsAsOneStep) {
    new_file();
    focus(editor().Picture1);
    host.clear();
    const LevelSet before = editor().level_set();

    // From cell (8, 10) up and to the left to cell (3, 4), through (5, 6).
    press_with(editor(), Qt::LeftButton, Qt::ShiftModifier, cell_point(8, 10));
    // A stop on the way: the rectangle is set by the press and the latest corner.
    move_canvas(Qt::LeftButton, cell_point(5, 6).x(), cell_point(5, 6).y());
    move_canvas(Qt::LeftButton, cell_point(3, 4).x(), cell_point(3, 4).y());
    EXPECT_EQ(editor().level_set(), before) << "nothing is stored while dragging";
    // The preview outlines the rectangle on screen only.
    const QImage shown = shown_canvas(*editor().Picture1);
    // For rectangles, | gives the smallest one around both: here x from 40 to 159 and y from 45 to
    // 149.
    const QRect outline = cell_rect(3, 4) | cell_rect(8, 10);
    // The left edge differs from the backing image while the middle is the same, so the preview is
    // a frame, not a fill, and the image is untouched.
    EXPECT_NE(shown.pixel(outline.left(), outline.center().y()),
              editor().Picture1->image().pixel(outline.left(), outline.center().y()));
    EXPECT_EQ(shown.pixel(outline.center()), editor().Picture1->image().pixel(outline.center()));
    move_canvas(Qt::LeftButton, 0, 0); // beyond the bounds: the corner stays
    release(editor(), Qt::LeftButton, {0, 0});

    LevelSet expected = before;
    for (const CellPos& cell : rectangle_cells({3, 4}, {8, 10})) {
        // CellPos counts rows and columns from 1, the grid arrays from 0.
        expected.level(1).grid[cell.row - 1][cell.column - 1] = tile::wall;
    }
    EXPECT_EQ(editor().level_set(), expected);
    EXPECT_EQ(shown_canvas(*editor().Picture1), editor().Picture1->image()) << "no outline left";
    expect_showing(1, 8);
    EXPECT_EQ(steps(), 1);
    editor().history()->undo();
    EXPECT_EQ(editor().level_set(), before);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ToolsTest, ARectangleWhoseReleaseNeverCameEndsWithTheNextPress) {
    new_file();
    focus(editor().Picture1);
    // Leaves a rectangle open at (2, 2), which the next press has to drop without filling it.
    press_with(editor(), Qt::LeftButton, Qt::ShiftModifier, cell_point(2, 2));
    // No release: the next plain press and its drag paint as always.
    press_with(editor(), Qt::LeftButton, {}, cell_point(5, 5));
    move_canvas(Qt::LeftButton, cell_point(6, 5).x(), cell_point(6, 5).y());
    release(editor(), Qt::LeftButton, cell_point(6, 5));
    // cell() takes the row first, the reverse of cell_point(6, 5) above.
    EXPECT_EQ(editor().level_set().level(1).cell(5, 6), tile::wall);
    EXPECT_EQ(editor().level_set().level(1).cell(2, 2), tile::empty);
    EXPECT_EQ(shown_canvas(*editor().Picture1), editor().Picture1->image()) << "no outline left";
}

TEST_F(ToolsTest, EscCancelsTheRectangleAndTheRestOfItsDrag) {
    new_file();
    focus(editor().Picture1);
    const LevelSet before = editor().level_set();
    const int steps_before = steps();
    press_with(editor(), Qt::LeftButton, Qt::ShiftModifier, cell_point(2, 2));
    move_canvas(Qt::LeftButton, cell_point(9, 9).x(), cell_point(9, 9).y());
    // Without an outline to begin with, the check after Escape would prove nothing.
    ASSERT_NE(shown_canvas(*editor().Picture1), editor().Picture1->image()) << "no outline";
    key(Qt::Key_Escape, Qt::ShiftModifier); // Shift still held from the press
    EXPECT_EQ(shown_canvas(*editor().Picture1), editor().Picture1->image()) << "outline left";
    // The button still held: the drag goes on, and neither it nor the release paints.
    move_canvas(Qt::LeftButton, cell_point(12, 12).x(), cell_point(12, 12).y());
    release(editor(), Qt::LeftButton, cell_point(12, 12));
    EXPECT_EQ(editor().level_set(), before);
    EXPECT_EQ(steps(), steps_before);
    EXPECT_EQ(shown_canvas(*editor().Picture1), editor().Picture1->image());
    EXPECT_TRUE(host.messages().empty());
    // The next press paints as always.
    press_with(editor(), Qt::LeftButton, {}, cell_point(4, 4));
    release(editor(), Qt::LeftButton, cell_point(4, 4));
    EXPECT_EQ(editor().level_set().level(1).cell(4, 4), tile::wall);
}

TEST_F(ToolsTest, ShiftRightDragErasesTheRectangle) {
    load_set(numbered_set(2));
    LevelSet expected = editor().level_set();
    // From (1, 25) to (20, 27) is the full width of the three lowest rows.
    press_with(editor(), Qt::RightButton, Qt::ShiftModifier, cell_point(1, 25));
    move_canvas(Qt::RightButton, cell_point(20, 27).x(), cell_point(20, 27).y());
    release(editor(), Qt::RightButton, cell_point(20, 27));
    for (const CellPos& cell : rectangle_cells({1, 25}, {20, 27})) {
        expected.level(1).grid[cell.row - 1][cell.column - 1] = tile::empty;
    }
    EXPECT_EQ(editor().level_set(), expected);
    expect_showing(1, 2);
}

TEST_F(ToolsTest, ControlPressFloodFillsToTheGridsEdgesAsOneStep) {
    LevelSet set = numbered_set(1);
    Level& level = set.level(1);
    // Starts from an empty level, so that the block placed next is all the fill can meet.
    level = Level{};
    for (const CellPos& cell : rectangle_cells({5, 5}, {9, 9})) {
        level.grid[cell.row - 1][cell.column - 1] = tile::wall;
    }
    level.grid[6][6] = tile::empty; // (7, 7), walled in
    load_set(set);
    const LevelSet before = editor().level_set();
    editor().current_tool = tile::ladder;

    // Starts in the far corner, so the fill must go round the block to reach the rest of the
    // level.
    press_with(editor(), Qt::LeftButton, Qt::ControlModifier, cell_point(20, 27));
    // The drag that follows paints nothing.
    move_canvas(Qt::LeftButton, cell_point(7, 7).x(), cell_point(7, 7).y());
    release(editor(), Qt::LeftButton, cell_point(7, 7));

    LevelSet expected = before;
    for (auto& row : expected.level(1).grid) {
        for (TileCode& code : row) {
            // Turns every empty cell into a ladder, the enclosed (7, 7) too, which is put back to
            // empty after the loop.
            code = code == tile::empty ? tile::ladder : code;
        }
    }
    expected.level(1).grid[6][6] = tile::empty;
    EXPECT_EQ(editor().level_set(), expected);
    expect_showing(1, 1);
    EXPECT_EQ(steps(), 1);

    // The right button fills with the empty code: the wall ring goes.
    press_with(editor(), Qt::RightButton, Qt::ControlModifier, cell_point(5, 5));
    release(editor(), Qt::RightButton, cell_point(5, 5));
    // The opposite corner of the block is gone, while the ladders around it stay: the fill keeps
    // to cells joined to the start that hold the same code.
    EXPECT_EQ(editor().level_set().level(1).cell(9, 9), tile::empty);
    EXPECT_EQ(editor().level_set().level(1).cell(7, 7), tile::empty);
    EXPECT_EQ(editor().level_set().level(1).cell(1, 1), tile::ladder);
    EXPECT_EQ(steps(), 2);
    editor().history()->undo();
    editor().history()->undo();
    EXPECT_EQ(editor().level_set(), before);
}

TEST_F(ToolsTest, FillsFollowThePaintingRules) {
    // Before a set exists nothing happens.
    const WindowSnapshot empty = snapshot();
    focus(editor().Picture1);
    press_with(editor(), Qt::LeftButton, Qt::ControlModifier, cell_point(3, 3));
    release(editor(), Qt::LeftButton, cell_point(3, 3));
    // Tries a rectangle as well as a flood fill, as both need a set to work on.
    press_with(editor(), Qt::LeftButton, Qt::ShiftModifier, cell_point(3, 3));
    release(editor(), Qt::LeftButton, cell_point(5, 5));
    expect_unchanged(empty);
    EXPECT_TRUE(host.calls.empty());

    // The hidden brick comes through the palette and its notice, once; fills add nothing.
    new_file();
    focus(editor().Picture1);
    host.clear();
    // Chooses the hidden brick by key, which brings its notice; the single call counted below is
    // that one.
    QTest::keyClick(editor().Picture1, Qt::Key_5);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, QStringLiteral("Important:"));
    press_with(editor(), Qt::LeftButton, Qt::ControlModifier, cell_point(1, 1));
    release(editor(), Qt::LeftButton, cell_point(1, 1));
    // The fill starts at (1, 1) of an empty level, so the opposite corner must hold the new code
    // too.
    EXPECT_EQ(editor().level_set().level(1).cell(27, 20), tile::hwall);
    EXPECT_EQ(host.calls.size(), 1u);

    // A flood fill with the code the region holds changes nothing and is no step.
    const int before = steps();
    // The whole level holds the hidden brick by now and it is still the chosen tool, so there is
    // nothing to change.
    press_with(editor(), Qt::LeftButton, Qt::ControlModifier, cell_point(4, 4));
    release(editor(), Qt::LeftButton, cell_point(4, 4));
    EXPECT_EQ(steps(), before);
}

} // namespace
} // namespace nestwright::testing

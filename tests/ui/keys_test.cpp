// The canvas's keys, its hover readout and dropping a level file on the window.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "core/level_lint.h"
#include "drawing/level_drawing.h"
#include "ui/hover_readout.h"
#include "ui/level_canvas.h"
#include "ui/small_widgets.h"

#include <QApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

namespace nestwright::testing {
namespace {

// Base of the suites that need a running editor. Each test begins on level 1 of a new set of eight
// levels, with the wall tool chosen and the focus on the canvas. Tests send Qt events to a widget,
// then read the result from the editor's state, from files in the game folder, or from the calls
// that host recorded.
class KeysTest : public EditorFixture {
  protected:
    // The order matters: the new file needs a running editor, and host.clear() comes last so that
    // calls recorded during the setup are not counted by a test. A failed ASSERT here keeps the
    // test body from running, so tests can use editor() without checking it again.
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
        new_file(QStringLiteral("8"));
        focus(editor().Picture1);
        host.clear();
    }
    // The click goes straight to the canvas, so these tests cover keys pressed while the canvas is
    // the target. Tests about other widgets call QTest::keyClick themselves.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(editor().Picture1, key, modifiers);
    }
};

// From level 1, two Page Downs lead to 3 and one Page Up back to 2.
TEST_F(KeysTest, PageKeysWalkTheLevels) {
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    EXPECT_EQ(editor().current_level, 3);
    key(Qt::Key_PageUp);
    EXPECT_EQ(editor().current_level, 2);
}

TEST_F(KeysTest, NumberKeysChooseTheToolsInPaletteOrder) {
    // Index i belongs to digit i + 1, so wall is on key 1 and sladder on key 6. A change in the
    // palette order has to be made here too.
    const TileCode expected[] = {tile::wall,   tile::egg,   tile::seed,
                                 tile::ladder, tile::hwall, tile::sladder};
    for (int i = 0; i < 6; ++i) {
        // Qt numbers its digit keys consecutively, so Key_1 + i runs from Key_1 to Key_6.
        key(static_cast<Qt::Key>(Qt::Key_1 + i));
        EXPECT_EQ(editor().current_tool, expected[i]) << "key " << i + 1;
    }
    // The hidden brick notice came once, with the hidden brick key.
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, QStringLiteral("Important:"));
}

TEST_F(KeysTest, ControlSSavesWithTheSaveChecks) {
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(read_game_file(QStringLiteral("Output File.txt")).toStdString(),
              level_file_text(editor().level_set()));
    // The first save finds no file of that name and ends with one beep and no question.
    EXPECT_EQ(host.beeps(), 1);
    // The answer is queued before the key press, because the question comes up while that press is
    // being handled. The file now exists from the first save, which is what brings the question
    // up.
    host.yes_no_answers.push_back(false);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(host.count(HostCall::Kind::question), 1);
    EXPECT_EQ(host.of_kind(HostCall::Kind::question)[0].text,
              QStringLiteral("Overwrite existing file"));
}

struct FocusCase {
    const char* widget;
    bool window_keys; // whether Page Down and 3 are the window's there
};

// googletest finds this overload by argument-dependent lookup and names the widget in failure
// output instead of dumping the struct's bytes.
void PrintTo(const FocusCase& focus, std::ostream* out) {
    *out << focus.widget;
}

class KeysWhereverTheFocus : public KeysTest, public ::testing::WithParamInterface<FocusCase> {};

// Sends the same two keys to each widget. Where they belong to the window, the level goes from 1
// to 2 and the tool from wall to seed. Elsewhere both must keep the values they had after SetUp.
TEST_P(KeysWhereverTheFocus, AreTheWindowsButInTextFieldsAndTheFileList) {
    QWidget* focused = control<QWidget>(GetParam().widget);
    focus(focused);
    // Without this check, a widget that refused the focus could pass the false cases for the wrong
    // reason.
    ASSERT_EQ(QApplication::focusWidget(), focused);
    QTest::keyClick(focused, Qt::Key_PageDown);
    QTest::keyClick(focused, Qt::Key_3);
    if (GetParam().window_keys) {
        EXPECT_EQ(editor().current_level, 2);
        EXPECT_EQ(editor().current_tool, tile::seed);
    } else {
        EXPECT_EQ(editor().current_level, 1);
        EXPECT_EQ(editor().current_tool, tile::wall);
    }
}

// The last argument makes the test names. googletest wants them unique and made of letters, digits
// and underscores, so a second case for the same widget would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(Widgets, KeysWhereverTheFocus,
                         ::testing::Values(FocusCase{"Picture1", true}, FocusCase{"Command6", true},
                                           FocusCase{"Command4", true}, FocusCase{"Option4", true},
                                           FocusCase{"Text1", false}, FocusCase{"Text3", false},
                                           FocusCase{"manx", false}, FocusCase{"List1", false}),
                         [](const auto& info) { return std::string(info.param.widget); });

TEST_F(KeysTest, ControlZInAFieldWithNothingOfItsOwnToUndoUndoesTheSet) {
    // A press on pixel (30, 30) falls in column 2, row 2: that column takes x from 21 to 40 and
    // that row y from 16 to 30.
    press_canvas(Qt::LeftButton, 30, 30);
    const LevelSet painted = editor().level_set();
    QLineEdit* chicken = control<QLineEdit>("Text1");
    focus(chicken);
    // The field must have no undo step of its own, or Ctrl+Z would be spent on its text and the
    // set would stay painted.
    ASSERT_FALSE(chicken->isUndoAvailable());
    QTest::keyClick(chicken, Qt::Key_Z, Qt::ControlModifier);
    // The wall painted by the press is gone again, though the key went to a text field.
    EXPECT_EQ(editor().level_set().level(1).cell(2, 2), tile::empty);
    QTest::keyClick(chicken, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor().level_set(), painted);

    // Typing of the field's own is undone first, as in any text field.
    QLineEdit* save_name = editor().Text3;
    type_into(save_name, QStringLiteral("x"));
    // The first Ctrl+Z takes back the typed x and must leave the wall. The second, with the
    // field's own steps used up, reaches the set and removes it.
    QTest::keyClick(save_name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(save_name->text(), QStringLiteral("Output File.txt"));
    EXPECT_EQ(editor().level_set(), painted);
    QTest::keyClick(save_name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor().level_set().level(1).cell(2, 2), tile::empty);
}

// --- Saving from anywhere ---------------------------------------------------------------------

struct SaveKeyCase {
    const char* widget;
    const char* typed; // typed over the field's text before the key; none for other widgets
    const char* saved; // the file Save File writes
    bool leaves;       // the focus leaves for Save File, as a click on it would move it
};

void PrintTo(const SaveKeyCase& save, std::ostream* out) {
    *out << save.widget;
}

// Runs one save for each kind of focus: the canvas, a button, fields of the level, the save name
// field and the file list.
class SaveKeyWhereverTheFocus : public KeysTest,
                                public ::testing::WithParamInterface<SaveKeyCase> {};

// The field's value is taken as a click elsewhere would take it, before the file is written:
// the saved file holds the set as the window shows it afterwards.
TEST_P(SaveKeyWhereverTheFocus, SavesAfterTheFieldTookItsValue) {
    QWidget* focused = control<QWidget>(GetParam().widget);
    focus(focused);
    // The cast gives null for the canvas, the button and the list, so nothing is typed there. In a
    // field, selecting everything first makes the typed text replace the old value instead of
    // adding to it.
    if (auto* field = qobject_cast<QLineEdit*>(focused)) {
        field->selectAll();
        QTest::keyClicks(field, QLatin1String(GetParam().typed));
    }
    // Cleared after the typing, so that the single beep expected below can only come from the
    // save.
    host.clear();
    QTest::keyClick(focused, Qt::Key_S, Qt::ControlModifier);

    const QString saved = QLatin1String(GetParam().saved);
    // The expected text is built from the set after the key press. If the file were written before
    // the field's value was taken, it would hold the old value and differ.
    EXPECT_EQ(read_game_file(saved).toStdString(), level_file_text(editor().level_set()));
    EXPECT_EQ(host.beeps(), 1);
    // Compares two truth values: the focus must be on Command3 where leaves is true, and must not
    // be there where it is false.
    EXPECT_EQ(QApplication::focusWidget() == editor().Command3, GetParam().leaves);
    // The widened frames narrowed with the focus.
    EXPECT_EQ(editor().Frame3->width(), 71);
    EXPECT_EQ(editor().Frame4->width(), 97);
}

// In the Text3 case the typed text is itself the file name, so road.txt is written only if the
// name is taken before the save uses it. The other cases keep the name Output File.txt.
INSTANTIATE_TEST_SUITE_P(Widgets, SaveKeyWhereverTheFocus,
                         ::testing::Values(SaveKeyCase{"Picture1", "", "Output File.txt", false},
                                           SaveKeyCase{"Command4", "", "Output File.txt", false},
                                           SaveKeyCase{"Text1", "5", "Output File.txt", true},
                                           SaveKeyCase{"Text2", "1.5", "Output File.txt", true},
                                           SaveKeyCase{"Text7", "4", "Output File.txt", true},
                                           SaveKeyCase{"manx", "78", "Output File.txt", true},
                                           SaveKeyCase{"Text3", "road.txt", "road.txt", true},
                                           SaveKeyCase{"List1", "", "Output File.txt", true}),
                         [](const auto& info) { return std::string(info.param.widget); });

TEST_F(KeysTest, EnterInTheSaveNameFieldPressesSaveFile) {
    // The backspaces remove the fifteen characters of "Output File.txt", so that road.txt stands
    // alone. The check after it catches a change of the default name.
    type_into(editor().Text3, QStringLiteral("\b\b\b\b\b\b\b\b\b\b\b\b\b\b\broad.txt"));
    ASSERT_EQ(editor().Text3->text(), QStringLiteral("road.txt"));
    host.clear();
    QTest::keyClick(editor().Text3, Qt::Key_Return);
    EXPECT_EQ(read_game_file(QStringLiteral("road.txt")).toStdString(),
              level_file_text(editor().level_set()));
    EXPECT_EQ(host.beeps(), 1);
    EXPECT_EQ(editor().Frame4->width(), 97) << "the frame stayed wide";
    // The chicken fields take Enter as nothing.
    host.clear();
    // No recorded call means no beep and no question, so Enter here did not start a save.
    QTest::keyClick(control<QLineEdit>("Text1"), Qt::Key_Return);
    EXPECT_TRUE(host.calls.empty());
}

// --- Habits of other programs -------------------------------------------------------------------

TEST_F(KeysTest, HomeAndEndShowTheFirstAndTheLastLevel) {
    // Leaves level 1 first, so that End is tried from the middle of the set. Each jump is checked
    // in the number, and in the label as well.
    key(Qt::Key_PageDown);
    key(Qt::Key_End);
    EXPECT_EQ(editor().current_level, 8);
    EXPECT_EQ(editor().Label2->text(), QStringLiteral("Level 8"));
    EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(8)));
    key(Qt::Key_Home);
    EXPECT_EQ(editor().current_level, 1);
    EXPECT_EQ(editor().Label2->text(), QStringLiteral("Level 1"));
    // In a text field they move the cursor.
    QLineEdit* field = control<QLineEdit>("Text1");
    focus(field);
    // The level shown is 1, so an End key that got through to the window would show up as level 8.
    QTest::keyClick(field, Qt::Key_End);
    EXPECT_EQ(editor().current_level, 1);
}

TEST_F(KeysTest, ControlCAndControlVCopyAndPasteTheLevelWithTheirNotices) {
    press_canvas(Qt::LeftButton, 30, 30);
    // A copy by value, taken before the paste, so that level 2 can be compared with it later.
    const Level copied = editor().level_set().level(1);
    key(Qt::Key_V, Qt::ControlModifier); // Paste Level cannot be pressed before a copy
    EXPECT_TRUE(host.calls.empty());
    // The copy both fills the clipboard and enables Command7, the paste button. That is why the
    // same Ctrl+V does nothing before it and works after it.
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(
        host.messages()[0].text,
        QStringLiteral("The present level has been copied to the Hatchrun Nestwright clipboard."));
    EXPECT_TRUE(editor().Command7->isEnabled());
    key(Qt::Key_PageDown);
    host.clear();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor().level_set().level(2), copied);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text,
              QStringLiteral(
                  "The Hatchrun Nestwright clipboard has been pasted over the present level."));
    host.clear();
    // The notices come with the first copy and the first paste. From the second time on, a beep
    // takes the place of each, so the order of kinds is two beeps.
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(host.kinds(), (std::vector{HostCall::Kind::beep, HostCall::Kind::beep}));

    // In a text field they copy and paste its text, and the level is not pasted over.
    QLineEdit* field = control<QLineEdit>("Text1");
    // Level 2 is still shown, so the text goes to its first chicken. With "1" copied and the
    // cursor moved to the end, pasting gives "11", and the level's x follows as 11. A level copy
    // or paste would have left a beep in host.calls.
    paste_into(field, QStringLiteral("1"));
    focus(field);
    field->selectAll();
    host.clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    field->end(false);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(field->text(), QStringLiteral("11"));
    EXPECT_EQ(editor().level_set().level(2).chickens[0].x, 11);
}

TEST_F(KeysTest, BeforeASetControlCCopiesNothing) {
    // Starts the editor afresh without the new file that SetUp made, so that no set is open. The
    // focus has to be given to the new canvas again.
    startup.reset();
    ASSERT_NE(start_editor(), nullptr);
    focus(editor().Picture1);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(host.calls.empty());
}

// The two ways to load from the list. They share one test body, so both must give the same result
// as each other.
enum class ListLoad { enter, double_click };

class FileListLoads : public KeysTest, public ::testing::WithParamInterface<ListLoad> {};

TEST_P(FileListLoads, TheSelectedFileAsLoadFile) {
    const LevelSet set = numbered_set(3);
    // The file has to exist before the list gets the focus, because the rebuild at that moment is
    // what puts it in the list.
    write_level_set(QStringLiteral("three.txt"), set);
    QListWidget* list = editor().List1;
    focus(list); // rebuilds the list
    // The items are looked up after the rebuild, since pointers taken earlier would belong to the
    // list's old contents.
    const QList<QListWidgetItem*> found =
        list->findItems(QStringLiteral("three.txt"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    host.clear();
    if (GetParam() == ListLoad::enter) {
        list->setCurrentItem(found.front());
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and
        // not to the list itself.
        const QPoint on_item = list->visualItemRect(found.front()).center();
        // A real double click begins with a single click, so one is sent first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, on_item);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, on_item);
    }
    EXPECT_EQ(editor().level_set(), set);
    EXPECT_EQ(editor().current_level, 1);
    // Exactly one beep and nothing else: a double click that loaded the file twice, or a message
    // box, would fail here.
    EXPECT_EQ(host.kinds(), std::vector{HostCall::Kind::beep});
    EXPECT_EQ(editor().Frame3->width(), 71) << "the list stayed wide";
}

INSTANTIATE_TEST_SUITE_P(Ways, FileListLoads,
                         ::testing::Values(ListLoad::enter, ListLoad::double_click),
                         [](const auto& info) {
                             return info.param == ListLoad::enter ? "Enter" : "DoubleClick";
                         });

TEST_F(KeysTest, EnterInAnEmptyFileListSaysNothingIsSelected) {
    focus(editor().List1);
    QTest::keyClick(editor().List1, Qt::Key_Return);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, QStringLiteral("You have not selected a file"));
}

// Sends one wheel event to the canvas. Qt counts wheel angles in eighths of a degree, so a usual
// notch of 15 degrees is 120, and negative values turn towards the user. sendEvent returns after
// the event was handled, so callers can check the level at once.
void turn_wheel(LevelCanvas& canvas, int eighths_of_a_degree) {
    const QPointF at(100, 100);
    QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, eighths_of_a_degree),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &wheel);
}

// The levels run 1, 2, 5, 4, 3, 1, 8. Turning towards the user goes up through the set and turning
// away goes down, and both ends stop the movement without a beep or a message.
TEST_F(KeysTest, TheWheelOverTheLevelShowsThePreviousAndTheNextLevel) {
    LevelCanvas& canvas = *editor().Picture1;
    turn_wheel(canvas, -120);
    EXPECT_EQ(editor().current_level, 2);
    EXPECT_EQ(canvas_with_sprites(), drawn_level(editor().level_set().level(2)));
    turn_wheel(canvas, -360); // three notches at once
    EXPECT_EQ(editor().current_level, 5);
    turn_wheel(canvas, 120);
    EXPECT_EQ(editor().current_level, 4);
    // A fine-grained wheel: a level per whole notch.
    for (int i = 0; i < 5; ++i) {
        // Five turns of 40 add up to 200, which holds one whole notch of 120, so the level drops
        // by one, from 4 to 3. The parts must be summed across events, as no single one reaches a
        // notch.
        turn_wheel(canvas, 40);
    }
    EXPECT_EQ(editor().current_level, 3);
    turn_wheel(canvas, 1200); // beyond the first level
    EXPECT_EQ(editor().current_level, 1);
    // Ten notches from level 1 are more than the seven steps to level 8, so the last level holds.
    turn_wheel(canvas, -1200);
    EXPECT_EQ(editor().current_level, 8);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(KeysTest, BeforeASetTheWheelDoesNothing) {
    startup.reset();
    ASSERT_NE(start_editor(), nullptr);
    turn_wheel(*editor().Picture1, -120);
    // With no set open the level number is 0 and the label is empty, and the wheel must leave both
    // so.
    EXPECT_EQ(editor().current_level, 0);
    EXPECT_EQ(editor().Label2->text(), QString());
}

class AboutKey : public KeysTest, public ::testing::WithParamInterface<const char*> {};

// Unlike Page Down and the digits, F1 works in the text fields and the file list too.
TEST_P(AboutKey, F1OpensTheAboutBoxWhereverTheFocus) {
    QWidget* focused = control<QWidget>(GetParam());
    focus(focused);
    QTest::keyClick(focused, Qt::Key_F1);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, QStringLiteral("About:"));
    EXPECT_TRUE(host.messages()[0].text.startsWith(QStringLiteral("Hatchrun Nestwright")));
}

INSTANTIATE_TEST_SUITE_P(Widgets, AboutKey,
                         ::testing::Values("Picture1", "Command1", "Text1", "Text3", "List1"),
                         [](const auto& info) { return std::string(info.param); });

// --- Tooltips ------------------------------------------------------------------------------

TEST_F(KeysTest, EveryControlThatDoesSomethingHasATooltip) {
    // findChildren searches the whole tree below the window, so controls inside frames are
    // collected as well. Push buttons and options both come in as QAbstractButton.
    QList<QWidget*> controls;
    for (QAbstractButton* button : editor().findChildren<QAbstractButton*>()) {
        controls.append(button);
    }
    for (ClickablePicture* picture : editor().findChildren<ClickablePicture*>()) {
        controls.append(picture);
    }
    for (QLineEdit* field : editor().findChildren<QLineEdit*>()) {
        controls.append(field);
    }
    controls.append(editor().List1);
    // The count makes the test notice a control that was added or has gone missing, and it keeps
    // the loop below from passing on an empty list. Adding a control means changing the matching
    // number.
    ASSERT_EQ(controls.size(), 9 + 6 + 7 + 21 + 1); // buttons, options, pictures, fields, list
    for (const QWidget* control : controls) {
        EXPECT_FALSE(control->toolTip().isEmpty()) << control->objectName().toStdString();
    }
}

struct TipCase {
    const char* control;
    const char* tip;
};

void PrintTo(const TipCase& tip, std::ostream* out) {
    *out << tip.control;
}

class TooltipTest : public KeysTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TooltipTest, ShowsWhenThePointerRestsOnTheControl) {
    // The local variable hides the fixture's function of the same name, so this-> is needed to
    // reach the function.
    QWidget* control = this->control<QWidget>(GetParam().control);
    const QPoint middle = control->rect().center();
    // The tooltip event is sent directly, which spares the test the delay Qt waits before showing
    // a tip.
    QHelpEvent rest(QEvent::ToolTip, middle, control->mapToGlobal(middle));
    QApplication::sendEvent(control, &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QLatin1String(GetParam().tip));
    // The tooltip is shared by the whole application, so it is hidden to keep it from reaching the
    // next test.
    QToolTip::hideText();
}

// The digits in the tool tips are the keys that NumberKeysChooseTheToolsInPaletteOrder presses, so
// the two tests have to change together.
INSTANTIATE_TEST_SUITE_P(
    Controls, TooltipTest,
    ::testing::Values(
        TipCase{"Image1", "About and keys (F1)"}, TipCase{"wall", "Wall (1)"},
        TipCase{"Option2", "Egg (2)"}, TipCase{"seed", "Seed (3)"},
        TipCase{"Option4", "Ladder (4)"}, TipCase{"hwall", "Hidden brick (5)"},
        TipCase{"sladder", "Solid ladder (6)"},
        TipCase{"Command1", "Load the file selected in the list"},
        TipCase{"Command2", "Show the previous level (Page Up)"},
        TipCase{"Command3", "Save the set under the name above (Ctrl+S)"},
        TipCase{"Command6", "Copy the level shown to the editor's clipboard (Ctrl+C)"},
        TipCase{"Command7", "Paste the editor's clipboard over the level shown (Ctrl+V)"},
        TipCase{"Command8", "Play the level shown in Hatchrun"},
        TipCase{"Text1", "Chicken 1: its column, 1 to 20"},
        TipCase{"Text16", "Chicken 8: its row counted from the bottom, 1 to 27"}),
    [](const auto& info) { return std::string(info.param.control); });

// Needs no window, as hover_readout works on a plain Level. The grid is indexed row first from 0,
// while the function takes column first from 1, so grid[26][19] is column 20, row 27. Chicken Y
// counts from the bottom as 28 minus the row: row 1 gives 27 and row 27 gives 1.
TEST(HoverReadout, NamesTheCornerCells) {
    Level level;
    level.grid[0][0] = tile::wall;
    level.grid[26][19] = 8;
    EXPECT_EQ(hover_readout(level, 1, 1),
              QStringLiteral("Column 1, row 1: wall\nChicken X 1, Y 27\n"
                             "Start: no values put the man's feet in row 1"));
    EXPECT_EQ(hover_readout(level, 20, 27),
              QStringLiteral("Column 20, row 27: code 8 (not drawn)\nChicken X 20, Y 1\n"
                             "Start X 156, Y 208"));
}

struct ReadoutCell {
    int column;
    int row;
};

void PrintTo(const ReadoutCell& cell, std::ostream* out) {
    *out << "column " << cell.column << ", row " << cell.row;
}

class HoverReadoutOnTheWindow : public KeysTest, public ::testing::WithParamInterface<ReadoutCell> {
  protected:
    // The readout the window shows with the pointer on pixel (x, y).
    QString readout_at(int x, int y) {
        // Moves with no button held, so nothing is painted. With no tooltip showing the result is
        // an empty string, which fails the callers' checks.
        move_canvas(Qt::NoButton, x, y);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

// The pixels a press maps to the cell, at both ends: a press on the cell's last pixel column
// and row (20c, 15r) paints it, one on its first drawn pixel (20c - 20) does not.
TEST_P(HoverReadoutOnTheWindow, NamesTheCellAPressPaints) {
    // For column 7, row 10 the two pixels are (121, 136) and (140, 150), the first and the last
    // that belong to the cell.
    const auto [column, row] = GetParam();
    for (const QPoint pixel :
         {QPoint(20 * column - 19, 15 * row - 14), QPoint(20 * column, 15 * row)}) {
        SCOPED_TRACE(pixel.x());
        const QString readout = readout_at(pixel.x(), pixel.y());
        EXPECT_TRUE(readout.startsWith(QStringLiteral("Column %1, row %2:").arg(column).arg(row)))
            << readout.toStdString();
        press_canvas(Qt::LeftButton, pixel.x(), pixel.y());
        EXPECT_EQ(editor().level_set().level(1).cell(row, column), tile::wall);
        press_canvas(Qt::RightButton, pixel.x(), pixel.y());
    }
}

// Typed into the fields, the readout's values put the hen and the man on the cell: standing
// on a floor below it, in walls everywhere else, drawn there and clear of walls for the lint.
TEST_P(HoverReadoutOnTheWindow, TypedValuesStandTheFiguresOnTheCell) {
    // Leaves two cells open, the tested one and the one above it, because a figure 30 pixels high
    // covers two rows of 15. For column 7, row 10 these are rows 9 and 10, and the wall in row 11
    // is the floor.
    const auto [column, row] = GetParam();
    LevelSet walled;
    new_level_set(walled, 1);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            if (c != column || (r != row && r != row - 1)) {
                walled.level(1).grid[r - 1][c - 1] = tile::wall;
            }
        }
    }
    write_level_set(QStringLiteral("walled.txt"), walled);
    load_game_file(QStringLiteral("walled.txt"));
    // A pixel near the middle of the cell: (130, 143) for column 7, row 10.
    const QString readout = readout_at(20 * column - 10, 15 * row - 7);
    const QRegularExpressionMatch chicken =
        QRegularExpression(QStringLiteral("Chicken X (\\d+), Y (\\d+)")).match(readout);
    const QRegularExpressionMatch start =
        QRegularExpression(QStringLiteral("Start X (\\d+), Y (\\d+)")).match(readout);
    // A readout that says there are no start values has no "Start X", so the match fails and the
    // test stops before it pastes empty text.
    ASSERT_TRUE(chicken.hasMatch() && start.hasMatch()) << readout.toStdString();
    paste_into(control<QLineEdit>("Text1"), chicken.captured(1));
    paste_into(control<QLineEdit>("Text4"), chicken.captured(2));
    paste_into(control<QLineEdit>("manx"), start.captured(1));
    paste_into(control<QLineEdit>("many"), start.captured(2));

    const Level& level = editor().level_set().level(1);
    // Confirms that the fields took the values unchanged. Otherwise the positions below would be
    // measured from numbers the readout did not give.
    ASSERT_EQ(QString::number(level.start_x), start.captured(1));
    ASSERT_EQ(QString::number(level.start_y), start.captured(2));
    const QRect cell = cell_rect(column, row);
    // Both figures are drawn with their feet, the bottom row of the 20 x 30 figure, on the
    // cell's bottom edge or at most two pixels above it, and the man's middle in its column.
    const QPoint hen = bird_position(level.chickens[0].x, level.chickens[0].y);
    EXPECT_EQ(hen.x(), cell.left());
    // QRect::bottom() is the last row inside the rectangle, so the figure's last row is its top
    // plus the height minus 1.
    EXPECT_EQ(hen.y() + kFigureHeight - 1, cell.bottom());
    const QPoint man = man_position(level.start_x, level.start_y);
    // Only the column is tested here. cell.top() merely supplies a y that lies inside the cell.
    EXPECT_TRUE(cell.contains(man.x() + kFigureWidth / 2, cell.top())) << man.x();
    EXPECT_LE(man.y() + kFigureHeight - 1, cell.bottom());
    EXPECT_GE(man.y() + kFigureHeight - 1, cell.bottom() - 2);
    // A level nearly full of walls may bring findings of other kinds, and those are let through.
    // The two kinds that would mean a figure stands in a wall are refused.
    for (const LintFinding& finding : lint_level(level, 1)) {
        EXPECT_NE(finding.kind, LintKind::man_in_wall)
            << "at " << finding.cell.column << ", " << finding.cell.row;
        EXPECT_NE(finding.kind, LintKind::chicken_in_wall);
    }
}

// The rows start at 2 because row 1 has no start values to type in and no row above it to leave
// open.
INSTANTIATE_TEST_SUITE_P(EdgesAndMiddle, HoverReadoutOnTheWindow,
                         ::testing::Values(ReadoutCell{1, 2}, ReadoutCell{20, 2},
                                           ReadoutCell{1, 27}, ReadoutCell{20, 27},
                                           ReadoutCell{7, 10}, ReadoutCell{12, 19}),
                         [](const auto& info) {
                             return "column_" + std::to_string(info.param.column) + "_row_" +
                                    std::to_string(info.param.row);
                         });

TEST_F(KeysTest, NoReadoutWherePressesPaintNothing) {
    // One pixel beyond each side: x runs from 1 to 400 (20 columns of 20) and y from 1 to 405 (27
    // rows of 15).
    for (const QPoint pixel : {QPoint(0, 20), QPoint(25, 0), QPoint(401, 20), QPoint(25, 406)}) {
        // Each round shows the readout first, so its disappearance is the work of the second move.
        move_canvas(Qt::NoButton, 25, 20);
        ASSERT_TRUE(QToolTip::isVisible());
        move_canvas(Qt::NoButton, pixel.x(), pixel.y());
        // Qt may take a moment to hide a tooltip, so the test polls for up to three seconds
        // instead of checking once.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
            << pixel.x() << ", " << pixel.y();
    }
}

TEST_F(KeysTest, HoverShowsTheReadoutAsATooltip) {
    move_canvas(Qt::NoButton, 25, 20);
    // Pixel (25, 20) lies in column 2, row 2, hence the arguments 2, 2.
    EXPECT_EQ(QToolTip::text(), hover_readout(editor().level_set().level(1), 2, 2));
}

// The canvas as the screen shows it, its drawing area only.
QImage shown_drawing_area(LevelCanvas& canvas) {
    // grab() paints the widget as on screen, grid included, while canvas.image() gives the kept
    // picture. Cutting off the border and converting the format lets the two be compared directly.
    return canvas.grab()
        .toImage()
        .copy(LevelCanvas::kBorder, LevelCanvas::kBorder, kDrawingWidth, kDrawingHeight)
        .convertToFormat(kDrawingFormat);
}

bool on_grid_line(int x, int y) {
    // A line runs along the first pixel column or row of each cell except the first, so x = 0 and
    // y = 0 have none. That makes 19 upright lines for 20 columns and 26 level ones for 27 rows.
    return (x > 0 && x % kCellWidth == 0) || (y > 0 && y % kCellHeight == 0);
}

TEST_F(KeysTest, GShowsAndHidesTheGridOnScreenOnly) {
    press_canvas(Qt::LeftButton, 30, 30); // a wall, so that lines cross a picture too
    LevelCanvas& canvas = *editor().Picture1;
    // A deep copy, so that it stays as it is now whatever is painted later.
    const QImage kept = canvas.image().copy();
    ASSERT_EQ(shown_drawing_area(canvas), kept) << "the grid starts hidden";

    key(Qt::Key_G);
    const QImage with_grid = shown_drawing_area(canvas);
    int line_pixels = 0;
    for (int y = 0; y < kDrawingHeight; ++y) {
        for (int x = 0; x < kDrawingWidth; ++x) {
            const bool differs = with_grid.pixel(x, y) != kept.pixel(x, y);
            // Checks both directions: each line pixel must differ and each other pixel must not.
            // ASSERT stops at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(differs, on_grid_line(x, y)) << "pixel " << x << ", " << y;
            line_pixels += differs;
        }
    }
    // The lines cross at 19 * 26 = 494 pixels. Both products count these, so they are taken off
    // once.
    EXPECT_EQ(line_pixels, 19 * kDrawingHeight + 26 * kDrawingWidth - 19 * 26);
    EXPECT_EQ(canvas.image(), kept) << "the kept image never holds the grid";

    // A refresh and a drag keep the grid on screen over what they paint.
    move_canvas(Qt::LeftButton, 50, 50);
    key(Qt::Key_PageDown);
    const QImage after_refresh = shown_drawing_area(canvas);
    // This pixel is on the first upright line and between level lines. It must have the same
    // colour as before and still differ from the kept image of the new level.
    EXPECT_EQ(after_refresh.pixel(kCellWidth, 3), with_grid.pixel(kCellWidth, 3));
    EXPECT_NE(after_refresh.pixel(kCellWidth, 3), canvas.image().pixel(kCellWidth, 3));

    key(Qt::Key_G);
    // Compared with the current image and not with kept, since the drag and the change of level
    // have altered the picture.
    EXPECT_EQ(shown_drawing_area(canvas), canvas.image());
}

TEST_F(KeysTest, ADroppedLevelFileLoadsLikeLoadFile) {
    LevelSet set;
    new_level_set(set, 3);
    // Three levels and a changed elevator set the dropped file apart from the open set of eight,
    // so the comparison can succeed only if the file was loaded.
    set.level(1).elevator = 9;
    write_game_file(QStringLiteral("dropped.txt"), QByteArray::fromStdString(level_file_text(set)));
    drop_file(game_path(QStringLiteral("dropped.txt")));
    EXPECT_EQ(editor().level_set(), set);
    EXPECT_EQ(editor().current_level, 1);
    EXPECT_EQ(host.beeps(), 1);
}

TEST_F(KeysTest, ADroppedRejectedFileKeepsTheSet) {
    // A copy by value, so that the comparison after the drop covers the whole set and shows any
    // part the rejected file might have changed.
    const LevelSet before = editor().level_set();
    write_game_file(QStringLiteral("bad.txt"), "[levels]\r\nNumberPresent=1\r\n[1]\r\n9000\r\n");
    drop_file(game_path(QStringLiteral("bad.txt")));
    EXPECT_EQ(editor().level_set(), before);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].title, QStringLiteral("Critical error!"));
}

} // namespace
} // namespace nestwright::testing

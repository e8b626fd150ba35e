// Undo and redo: each kind of change put back exactly, as the level file would show it.
#include "tests/ui/editor_fixture.h"

#include "core/level_file.h"
#include "ui/level_canvas.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <random>

namespace nestwright::testing {
namespace {

class HistoryTest : public EditorFixture {
  public:
    // The cases of the table below act through these.
    using EditorFixture::click;
    using EditorFixture::editor;
    using EditorFixture::host;
    using EditorFixture::move_canvas;
    using EditorFixture::paste_into;
    using EditorFixture::press_canvas;

  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_NE(start_editor(), nullptr);
        new_file(QStringLiteral("8"));
    }
    std::string file_bytes() { return level_file_text(editor().level_set()); }
    void undo() { QTest::keyClick(&editor(), Qt::Key_Z, Qt::ControlModifier); }
    void redo() { QTest::keyClick(&editor(), Qt::Key_Y, Qt::ControlModifier); }

  public:
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
};

struct ChangeCase {
    const char* name;
    std::function<void(HistoryTest&)> change;
    // Runs on level 3 before the state to come back to is taken.
    std::function<void(HistoryTest&)> prepare = [](HistoryTest&) {};
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ChangeCase& change, std::ostream* out) {
    *out << change.name;
}

class HistoryChangeTest : public HistoryTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(HistoryChangeTest, UndoRestoresAndRedoRepeatsByteForByte) {
    click("Command4"); // show level 2, so that undo has to come back to it
    click("Command4");
    focus(editor().Picture1);
    GetParam().prepare(*this);
    const std::string before = file_bytes();
    GetParam().change(*this);
    const std::string after = file_bytes();
    ASSERT_NE(after, before) << "the change changed nothing";

    click("Command2"); // move away: undo must show the level it changes
    focus(editor().Picture1);
    undo();
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(editor().current_level, 3);
    redo();
    EXPECT_EQ(file_bytes(), after);
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfChange, HistoryChangeTest,
    ::testing::Values(
        ChangeCase{"press_and_drag",
                   [](HistoryTest& t) {
                       QTest::mousePress(t.editor().Picture1, Qt::LeftButton, {}, QPoint(32, 32));
                       t.move_canvas(Qt::LeftButton, 50, 30);
                       t.move_canvas(Qt::LeftButton, 70, 30);
                       QTest::mouseRelease(t.editor().Picture1, Qt::LeftButton, {}, QPoint(72, 32));
                   }},
        ChangeCase{"chicken", [](HistoryTest& t) { t.paste_into(t.field("Text1"), "5"); }},
        ChangeCase{"elevator", [](HistoryTest& t) { t.paste_into(t.field("Text7"), "12"); }},
        ChangeCase{"start", [](HistoryTest& t) { t.paste_into(t.field("manx"), "78"); }},
        ChangeCase{"insert",
                   [](HistoryTest& t) {
                       t.host.yes_no_answers.push_back(true);
                       t.click("Command9");
                   }},
        ChangeCase{"paste", [](HistoryTest& t) { t.click("Command7"); },
                   [](HistoryTest& t) {
                       t.click("Command2");
                       t.press_canvas(Qt::LeftButton, 30, 30);
                       t.paste_into(t.field("many"), "100");
                       t.click("Command6"); // copies level 2
                       t.click("Command4");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, PressAndDragAreOneStep) {
    QTest::mousePress(editor().Picture1, Qt::LeftButton, {}, QPoint(32, 32));
    move_canvas(Qt::LeftButton, 50, 30);
    move_canvas(Qt::LeftButton, 70, 30);
    QTest::mouseRelease(editor().Picture1, Qt::LeftButton);
    press_canvas(Qt::RightButton, 30, 30);
    EXPECT_EQ(editor().history()->count(), 2);
    undo();
    EXPECT_EQ(editor().level_set().level(1).cell(2, 2), tile::wall);
    undo();
    EXPECT_EQ(editor().level_set().level(1).cell(2, 4), tile::empty);
}

TEST_F(HistoryTest, VersionIsAStepAndShowsItsText) {
    focus(field("Text2"));
    field("Text2")->setText(QStringLiteral("V1.5"));
    focus(editor().Picture1);
    ASSERT_FLOAT_EQ(editor().level_set().version_x100, 150.0f);
    undo();
    EXPECT_FLOAT_EQ(editor().level_set().version_x100, 102.0f);
    EXPECT_EQ(field("Text2")->text(), QStringLiteral("V1.02"));
}

TEST_F(HistoryTest, AThousandStepsAndOneDropTheOldest) {
    for (int i = 0; i < 1001; ++i) {
        paste_into(field("Text7"), QString::number(i % 2 ? 3 : 4));
    }
    EXPECT_EQ(editor().history()->count(), 1000);
    for (int i = 0; i < 1000; ++i) {
        editor().history()->undo();
    }
    // The first step (0 to 4) is gone: the oldest state left is after it.
    EXPECT_EQ(editor().level_set().level(1).elevator, 4);
}

TEST_F(HistoryTest, ACorrectionWhileShowingALevelIsNoStep) {
    // A start position out of range, as only a level file brings, is cleared on showing.
    write_game_file(QStringLiteral("wide.txt"),
                    "[levels]\r\nNumberPresent=2\r\n[1]\r\nStartX=200\r\n[2]\r\nStartX=300\r\n");
    click(editor().List1);
    editor().List1->setCurrentRow(0);
    click("Command1");
    ASSERT_EQ(editor().level_set().level(1).start_x, 0);
    const int steps = editor().history()->count(); // with the load's own
    click("Command4");
    EXPECT_EQ(editor().level_set().level(2).start_x, 0);
    EXPECT_EQ(editor().history()->count(), steps);
}

TEST_F(HistoryTest, ARejectedFileAddsNoStep) {
    paste_into(field("Text1"), "5");
    const WindowSnapshot before = snapshot();
    const int steps = editor().history()->count();
    write_game_file(QStringLiteral("bad.txt"), "[levels]\r\nNumberPresent=1\r\n[1]\r\n9000\r\n");
    load_game_file(QStringLiteral("bad.txt"));
    expect_unchanged(before);
    EXPECT_EQ(editor().history()->count(), steps);
    EXPECT_EQ(editor().history()->index(), steps);
    host.clear();
    undo();
    EXPECT_EQ(editor().level_set().level(1).chickens[0].x, 0) << "the chicken was the last step";
}

// Both redo keys, Ctrl+Y and Ctrl+Shift+Z, redo a step of the set wherever the focus is; in a
// text field they first redo the field's own typing, and once it has none to redo, the set's.
struct RedoKey {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
};

void PrintTo(const RedoKey& key, std::ostream* out) {
    *out << key.name;
}

class RedoKeyTest : public HistoryTest, public ::testing::WithParamInterface<RedoKey> {
  protected:
    void press_redo(QWidget* widget) {
        QTest::keyClick(widget, GetParam().key, GetParam().modifiers);
    }
    TileCode painted_cell() { return editor().level_set().level(1).cell(2, 2); }
};

TEST_P(RedoKeyTest, RedoesTheFieldsTypingFirstThenTheSet) {
    press_canvas(Qt::LeftButton, 30, 30);
    focus(editor().Picture1);
    undo();
    ASSERT_EQ(painted_cell(), tile::empty);
    press_redo(editor().Picture1);
    EXPECT_EQ(painted_cell(), tile::wall);
    undo();

    QLineEdit* save_name = editor().Text3;
    const QString before_typing = save_name->text();
    type_into(save_name, QStringLiteral("x"));
    const QString typed = save_name->text();
    QTest::keyClick(save_name, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(save_name->text(), before_typing);
    press_redo(save_name);
    EXPECT_EQ(save_name->text(), typed);
    EXPECT_EQ(painted_cell(), tile::empty) << "the field's typing comes first";
    press_redo(save_name);
    EXPECT_EQ(save_name->text(), typed);
    EXPECT_EQ(painted_cell(), tile::wall);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RedoKeyTest,
    ::testing::Values(RedoKey{"ctrl_y", Qt::ControlModifier, Qt::Key_Y},
                      RedoKey{"ctrl_shift_z", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z}),
    [](const auto& info) { return std::string(info.param.name); });

// Before the first set there is no set to bring back: Ctrl+Z stops at it.
TEST_F(EditorFixture, TheFirstSetBeginsTheHistory) {
    ASSERT_NE(start_editor(), nullptr);
    focus(editor().Text2);
    editor().Text2->setText(QStringLiteral("V2"));
    focus(editor().Picture1);
    new_file(QStringLiteral("3"));
    EXPECT_EQ(editor().history()->count(), 0);
    QTest::keyClick(&editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor().set_loaded);
    EXPECT_EQ(editor().level_set().level_count(), 3);
    EXPECT_FLOAT_EQ(editor().level_set().version_x100, 200.0f);
}

// The set a New File or Load File replaces is kept: the oldest steps go once the kept sets
// pass the budget, and the newest one always stays. The budget is counted here from the
// levels kept, not by the history's own count.
TEST_F(HistoryTest, KeptSetsStayWithinTheByteBudget) {
    EditHistory& history = *editor().history();
    new_file(QStringLiteral("100"));
    // Three replaced sets of 100 levels and the small steps between them fit, a fourth does
    // not.
    constexpr std::size_t kSetBytes = 100 * sizeof(Level);
    history.set_byte_budget(3 * kSetBytes + kSetBytes / 2);
    for (int i = 0; i < 10; ++i) {
        paste_into(field("Text7"), QString::number(i + 1)); // a small step between the sets
        new_file(QStringLiteral("100"));
        EXPECT_LE(history.bytes(), history.byte_budget());
    }
    EXPECT_EQ(history.index(), history.count());
    // The newest three New Files, each with its elevator step before it.
    EXPECT_EQ(history.count(), 6);
    while (history.index() > 0) {
        history.undo();
    }
    // The oldest state left is the fresh set the seventh New File made.
    EXPECT_EQ(editor().level_set().level_count(), 100);
    EXPECT_EQ(editor().level_set().level(1).elevator, 0);

    // Only steps done can go: with all undone, none is dropped.
    history.set_byte_budget(1);
    EXPECT_EQ(history.count(), 6);
    while (history.index() < history.count()) {
        history.redo();
    }
    // The newest step is kept all the same, alone.
    history.set_byte_budget(1);
    EXPECT_EQ(history.count(), 1);
    history.undo();
    EXPECT_EQ(editor().level_set().level(1).elevator, 10);
}

// A burst of mixed actions, strokes broken by level changes and undos among them: undoing
// every step brings back the set as it began, and redoing every step the set as it ended.
// A change made outside any step would show as a difference either way.
TEST_F(HistoryTest, AMixedSessionIsUndoneAndRedoneWhole) {
    std::mt19937 random(20261220);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    write_level_set(QStringLiteral("other.txt"), numbered_set(6, 2));
    const LevelSet first = editor().level_set();
    const char* const fields[] = {"Text1", "Text4", "Text7", "manx", "many"};
    for (int action = 0; action < 300; ++action) {
        const QPoint at(between(1, 400), between(1, 405));
        switch (between(0, 7)) {
        case 0:
            press_canvas(between(0, 1) ? Qt::LeftButton : Qt::RightButton, at.x(), at.y());
            break;
        case 1:
        case 2: {
            QTest::mousePress(editor().Picture1, Qt::LeftButton, {},
                              at + QPoint(LevelCanvas::kBorder, LevelCanvas::kBorder));
            for (int step = between(1, 6); step > 0; --step) {
                const int roll = between(0, 9);
                if (roll == 0) {
                    QTest::keyClick(editor().Picture1,
                                    between(0, 1) ? Qt::Key_PageDown : Qt::Key_PageUp);
                } else if (roll == 1) {
                    undo();
                }
                move_canvas(Qt::LeftButton, between(1, 400), between(1, 405));
            }
            QTest::mouseRelease(editor().Picture1, Qt::LeftButton);
            break;
        }
        case 3:
            paste_into(field(fields[between(0, 4)]), QString::number(between(0, 30)));
            break;
        case 4:
            click(between(0, 1) ? "Command2" : "Command4");
            break;
        case 5:
            if (between(0, 1)) {
                click("Command6");
            } else if (editor().Command7->isEnabled()) {
                click("Command7");
            }
            break;
        case 6:
            host.yes_no_answers.push_back(true);
            click("Command9");
            break;
        default:
            if (between(0, 1)) {
                new_file(QString::number(between(1, 12)));
            } else {
                load_game_file(QStringLiteral("other.txt"));
            }
            break;
        }
    }
    const LevelSet last = editor().level_set();
    EditHistory& history = *editor().history();
    ASSERT_LT(history.count(), EditHistory::kStepLimit) << "no step may have been dropped";
    while (history.index() > 0) {
        undo();
    }
    EXPECT_TRUE(editor().level_set() == first) << "undone";
    EXPECT_EQ(editor().current_level, 1);
    while (history.index() < history.count()) {
        redo();
    }
    EXPECT_TRUE(editor().level_set() == last) << "redone";
}

// --- Steps that touch more than the level shown, and whole sets -----------------------------

class WholeStepTest : public HistoryTest {
  public:
    using EditorFixture::drop_file;
    using EditorFixture::focus;
    using EditorFixture::game_path;
    using EditorFixture::load_game_file;
    using EditorFixture::new_file;
    using EditorFixture::numbered_set;
    using EditorFixture::write_level_set;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(editor().Picture1, key, modifiers);
    }
    // Drawing-area pixels, as the canvas reports them.
    void press(int x, int y) {
        QTest::mousePress(editor().Picture1, Qt::LeftButton, {},
                          QPoint(x + LevelCanvas::kBorder, y + LevelCanvas::kBorder));
    }
    void release() { QTest::mouseRelease(editor().Picture1, Qt::LeftButton); }
};

struct WholeStepCase {
    const char* name;
    std::function<void(WholeStepTest&)> change;
    int steps; // the steps the change leaves in the history
    std::function<void(WholeStepTest&)> prepare = [](WholeStepTest&) {};
};

void PrintTo(const WholeStepCase& change, std::ostream* out) {
    *out << change.name;
}

class WholeStepChangeTest : public WholeStepTest,
                            public ::testing::WithParamInterface<WholeStepCase> {};

// Undoing the change's steps brings back the window exactly as it was, every level it touched
// included; redoing them brings back the window as the change left it.
TEST_P(WholeStepChangeTest, UndoBringsBackEveryLevelItTouchedAndRedoAllOfItsResult) {
    // Something to come back to: a painted cell, a chicken, the level shown.
    press_canvas(Qt::LeftButton, 90, 90);
    paste_into(field("Text1"), "4");
    focus(editor().Picture1);
    GetParam().prepare(*this);
    const WindowSnapshot before = snapshot();
    const int steps_before = editor().history()->index();

    GetParam().change(*this);
    const WindowSnapshot after = snapshot();
    ASSERT_FALSE(after.set == before.set && after.current_level == before.current_level)
        << "the change changed nothing";
    ASSERT_EQ(editor().history()->index(), steps_before + GetParam().steps);

    for (int i = 0; i < GetParam().steps; ++i) {
        undo();
    }
    {
        SCOPED_TRACE("undone");
        expect_unchanged(before);
    }
    for (int i = 0; i < GetParam().steps; ++i) {
        redo();
    }
    SCOPED_TRACE("redone");
    expect_unchanged(after);
}

// Ctrl+Z with the button held takes back the stroke so far at once, not when the button is
// let go, and the drag goes on as a stroke of its own: undone alone, it leaves the cells the
// first part had painted empty.
TEST_F(WholeStepTest, UndoWithTheButtonHeldTakesBackTheStrokeSoFar) {
    const auto cell = [this](int column) { return editor().level_set().level(1).cell(2, column); };
    press(30, 30); // column 2, row 2
    move_canvas(Qt::LeftButton, 50, 30);
    ASSERT_EQ(cell(2), tile::wall);
    ASSERT_EQ(cell(3), tile::wall);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(2), tile::empty);
    EXPECT_EQ(cell(3), tile::empty);
    move_canvas(Qt::LeftButton, 90, 30);
    release();
    EXPECT_EQ(cell(2), tile::empty);
    EXPECT_EQ(cell(5), tile::wall);
    undo();
    EXPECT_EQ(cell(5), tile::empty);
    EXPECT_EQ(cell(2), tile::empty) << "the first part is no step of its own any more";
    redo();
    EXPECT_EQ(cell(5), tile::wall);
    EXPECT_EQ(cell(2), tile::empty);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WholeStepChangeTest,
    ::testing::Values(
        // Page Down ends the stroke; the drag on level 2 is a stroke of its own.
        WholeStepCase{"drag_across_a_level_change",
                      [](WholeStepTest& t) {
                          t.press(30, 30);
                          t.key(Qt::Key_PageDown);
                          t.move_canvas(Qt::LeftButton, 50, 30);
                          t.move_canvas(Qt::LeftButton, 70, 30);
                          t.release();
                      },
                      2},
        // A Next and a field edit run in the pause of the paste's refresh: the edit is a step
        // of its own after the paste's.
        WholeStepCase{"field_edit_in_a_refresh_pause",
                      [](WholeStepTest& t) {
                          QMetaObject::invokeMethod(
                              &t.editor(),
                              [&t] {
                                  t.click("Command4");
                                  t.paste_into(t.field("Text4"), "6");
                              },
                              Qt::QueuedConnection);
                          t.click("Command7");
                          EXPECT_EQ(t.editor().current_level, 2) << "the pause ran the edit";
                      },
                      2,
                      [](WholeStepTest& t) {
                          t.click("Command4");
                          t.press_canvas(Qt::LeftButton, 150, 150);
                          t.click("Command6"); // copies level 2
                          t.click("Command2");
                      }},
        // Ctrl+Z with the button held undoes the stroke so far; the rest of the drag is a
        // stroke of its own.
        WholeStepCase{"undo_with_the_button_held",
                      [](WholeStepTest& t) {
                          t.press(30, 30);
                          t.move_canvas(Qt::LeftButton, 50, 30);
                          t.key(Qt::Key_Z, Qt::ControlModifier);
                          t.move_canvas(Qt::LeftButton, 70, 30);
                          t.move_canvas(Qt::LeftButton, 90, 30);
                          t.release();
                      },
                      // The first part of the stroke went back with the undo.
                      1},
        WholeStepCase{"paste", [](WholeStepTest& t) { t.click("Command7"); }, 1,
                      [](WholeStepTest& t) {
                          t.click("Command4");
                          t.press_canvas(Qt::LeftButton, 150, 150);
                          t.click("Command6");
                          t.click("Command2");
                      }},
        WholeStepCase{"insert",
                      [](WholeStepTest& t) {
                          t.host.yes_no_answers.push_back(true);
                          t.click("Command9");
                      },
                      1},
        WholeStepCase{"version",
                      [](WholeStepTest& t) {
                          t.focus(t.field("Text2"));
                          t.field("Text2")->setText(QStringLiteral("V2.5"));
                          t.focus(t.editor().Picture1);
                      },
                      1},
        WholeStepCase{"new_file", [](WholeStepTest& t) { t.new_file(QStringLiteral("3")); }, 1},
        WholeStepCase{"load_file",
                      [](WholeStepTest& t) {
                          t.write_level_set(QStringLiteral("other.txt"), t.numbered_set(5));
                          t.load_game_file(QStringLiteral("other.txt"));
                      },
                      1},
        WholeStepCase{"dropped_file",
                      [](WholeStepTest& t) {
                          t.write_level_set(QStringLiteral("dropped.txt"), t.numbered_set(4, 1));
                          t.drop_file(t.game_path(QStringLiteral("dropped.txt")));
                      },
                      1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Keys sent with no delay ----------------------------------------------------------

// Every key is one action, however fast the keys come: a burst leaves the window, the set and
// the history as the same keys sent one by one do. An undo or a move that arrives while a
// change is still refreshing waits for that change to end, and a key typed into a field in a
// refresh's pause is a step of its own.
class KeyBurstTest;

struct BurstCase {
    const char* name;
    std::function<std::vector<KeySend>(KeyBurstTest&)> keys;
};

void PrintTo(const BurstCase& burst, std::ostream* out) {
    *out << burst.name;
}

class KeyBurstTest : public HistoryTest, public ::testing::WithParamInterface<BurstCase> {
  public:
    static constexpr int kLevels = 60;

    // The editor as it starts, with a set of levels that differ from each other loaded.
    void start_with_levels() {
        startup.reset();
        ASSERT_NE(start_editor(), nullptr);
        write_level_set(QStringLiteral("burst.txt"), numbered_set(kLevels));
        load_game_file(QStringLiteral("burst.txt"));
        ASSERT_EQ(editor().level_set().level_count(), kLevels);
        // The ticks of Timer1 come only from the test: a tick between the keys would make
        // no difference to the set, but would to the canvas compared.
        editor().Timer1->setInterval(24 * 60 * 60 * 1000);
        focus(editor().Picture1);
    }

    // Keys for the cases: each goes to the canvas, where the window's own keys are taken.
    KeySend canvas_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return key_to(editor().Picture1, key, modifiers);
    }
    KeySend move_down() { return canvas_key(Qt::Key_Down, Qt::AltModifier); }
    KeySend move_up() { return canvas_key(Qt::Key_Up, Qt::AltModifier); }
    KeySend undo_key() { return canvas_key(Qt::Key_Z, Qt::ControlModifier); }
    KeySend redo_key() { return canvas_key(Qt::Key_Y, Qt::ControlModifier); }
    std::vector<KeySend> typed(const char* field_name, const QString& text) {
        return typed_into(field(field_name), text);
    }

    struct Outcome {
        WindowSnapshot window;
        int steps = 0;
        int done = 0;
    };
    Outcome outcome() {
        return {snapshot(), editor().history()->count(), editor().history()->index()};
    }
};

std::vector<KeySend> repeated(int times, const std::vector<KeySend>& keys) {
    std::vector<KeySend> all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), keys.begin(), keys.end());
    }
    return all;
}

std::vector<KeySend> joined(std::vector<std::vector<KeySend>> parts) {
    std::vector<KeySend> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST_P(KeyBurstTest, LeavesWhatTheSameKeysOneByOneLeave) {
    start_with_levels();
    const std::vector<KeySend> one_by_one = GetParam().keys(*this);
    for (const KeySend& key : one_by_one) {
        key();
    }
    const Outcome expected = outcome();

    start_with_levels();
    send_in_pauses(GetParam().keys(*this));

    expect_unchanged(expected.window);
    EXPECT_EQ(editor().history()->count(), expected.steps);
    EXPECT_EQ(editor().history()->index(), expected.done);
    EXPECT_EQ(editor().refreshing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, KeyBurstTest,
    ::testing::Values(
        BurstCase{"twenty_rounds_of_move_and_undo",
                  [](KeyBurstTest& t) {
                      return repeated(20, {t.move_down(), t.undo_key()});
                  }},
        BurstCase{"fifty_moves_and_one_undo",
                  [](KeyBurstTest& t) {
                      return joined({repeated(50, {t.move_down()}), {t.undo_key()}});
                  }},
        BurstCase{"moves_undone_and_redone",
                  [](KeyBurstTest& t) {
                      return std::vector{t.move_down(), t.move_down(), t.move_down(),
                                         t.undo_key(),  t.undo_key(),  t.redo_key(),
                                         t.move_up(),   t.undo_key(),  t.redo_key()};
                  }},
        BurstCase{"page_keys_among_moves_and_undos",
                  [](KeyBurstTest& t) {
                      return std::vector{t.move_down(), t.canvas_key(Qt::Key_PageDown),
                                         t.undo_key(),  t.canvas_key(Qt::Key_PageDown),
                                         t.move_down(), t.canvas_key(Qt::Key_PageUp),
                                         t.undo_key(),  t.redo_key()};
                  }},
        BurstCase{"deleted_levels_and_undos",
                  [](KeyBurstTest& t) {
                      const KeySend cut = t.canvas_key(Qt::Key_Delete, Qt::ControlModifier);
                      return std::vector{cut, t.undo_key(), t.move_down(), cut,
                                         cut, t.undo_key(), t.undo_key(),  t.redo_key()};
                  }},
        // Each key typed is a step of its own: the undo takes back the 2 alone.
        BurstCase{"typing_then_undo",
                  [](KeyBurstTest& t) {
                      return joined({t.typed("Text7", QStringLiteral("\b12")), {t.undo_key()}});
                  }},
        BurstCase{"typing_between_moves_and_undos",
                  [](KeyBurstTest& t) {
                      return joined({{t.move_down()},
                                     t.typed("Text1", QStringLiteral("\b\b9")),
                                     {t.undo_key(), t.move_down(), t.undo_key(), t.undo_key()}});
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// An undo that arrives while a field's refresh, run in the pause of another field's refresh,
// pauses: it waits until both changes are over, and then takes back the last one alone.
TEST_F(HistoryTest, AnUndoInANestedRefreshWaitsForTheChangesAndTakesBackTheLast) {
    QLineEdit* elevator = field("Text7");
    paste_into(elevator, QString());
    focus(elevator);
    const int done = editor().history()->index();
    int undone_while_refreshing = 0;
    std::vector<KeySend> keys = typed_into(elevator, QStringLiteral("12"));
    keys.push_back([&] {
        const int before = editor().history()->index();
        QTest::keyClick(editor().Picture1, Qt::Key_Z, Qt::ControlModifier);
        undone_while_refreshing = before - editor().history()->index();
    });
    send_in_pauses(keys);
    EXPECT_EQ(undone_while_refreshing, 0) << "the undo ran inside the changes";
    EXPECT_EQ(editor().level_set().level(1).elevator, 1);
    EXPECT_EQ(elevator->text(), QStringLiteral("1"));
    EXPECT_EQ(editor().history()->index(), done + 1);
    undo();
    EXPECT_EQ(editor().level_set().level(1).elevator, 0);
}

} // namespace
} // namespace nestwright::testing

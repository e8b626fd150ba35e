// Undo and redo: each kind of change put back exactly, as the level file would show it.
#include "editor_fixture.h"

#include "level_canvas.h"
#include "level_file.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QUndoStack>
#include <functional>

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

TEST_F(HistoryTest, NewFileBeginsANewHistory) {
    paste_into(field("Text1"), "5");
    new_file(QStringLiteral("3"));
    EXPECT_EQ(editor().history()->count(), 0);
}

TEST_F(HistoryTest, ACorrectionWhileShowingALevelIsNoStep) {
    // A start position out of range, as only a level file brings, is cleared on showing.
    write_game_file(QStringLiteral("wide.txt"),
                    "[levels]\r\nNumberPresent=2\r\n[1]\r\nStartX=200\r\n[2]\r\nStartX=300\r\n");
    click(editor().List1);
    editor().List1->setCurrentRow(0);
    click("Command1");
    ASSERT_EQ(editor().level_set().level(1).start_x, 0);
    click("Command4");
    EXPECT_EQ(editor().level_set().level(2).start_x, 0);
    EXPECT_EQ(editor().history()->count(), 0);
}

} // namespace
} // namespace nestwright::testing
